"""Runs the program and the references under Wine on a private X display and
reads what each costs: start-up and Add on the clock, memory and CPU time from
/proc."""

import os
import re
import statistics
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
BUILD = ROOT / "build" / "bench"
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
import prefix  # noqa: E402

# The Wine that runs the programs: this machine's own, or Wine 10 when this
# runs in its chroot (scripts/wine10). The benchmark has a Wine prefix of its
# own for each, so that it can run beside the tests and no Wine boots again a
# prefix that the other made, and its own build, whose probe the harness
# runs; session.py and harness.py read both when they are imported.
WINE_MAJOR = int(re.match(r"wine-(\d+)", prefix.wine_build())[1])
PREFIX_BASE = os.environ.get("WATERMARK_WINEPREFIX", str(ROOT / "build" / "bench-prefix"))
os.environ["WATERMARK_WINEPREFIX"] = f"{PREFIX_BASE}-wine{WINE_MAJOR}"
os.environ["WATERMARK_BUILD"] = str(BUILD)
from harness import Probe, origin, tray_icons  # noqa: E402
from process_memory import (KIB, MB, big_blocks, kilobytes, mappings, memory_groups,  # noqa: E402
                            reset_peak, surface_bytes, usage)
from process_usage import cpu_ms, run_time_ms, wakeups  # noqa: E402
from session import PREFIX, WINE, Session  # noqa: E402
from xdisplay import Display  # noqa: E402

TEXT_COLOUR = (0x16, 0xAF, 0xF1)  # COLORREF 0x00F1AF16 as the screen shows it
TEXT_AREA = (0, 0, 240, 48)  # where both programs draw the text
KEYSYM_SPACE = 0x20
# The buttons that Add is pressed with: the pointer rests on the one of the
# program under test through Add and the idle span, where a user who clicked
# it leaves it.
ADD_CAPTIONS = ("添加", "Add")
SETTLE = 2.0  # seconds after the watermark shows before "settled" is read


@dataclass
class Subject:
    name: str
    exe: Path
    title: str
    # Keys typed into the settings window before Add, outside every clock.
    preparation: tuple
    # Whether its idle cost is measured: the bare reference only shows what the
    # texts and themes cost at start and after Add, the pictureless one what a
    # screen-sized colour-keyed window costs at Add without any picture.
    idles: bool = True


SUBJECTS = [
    # The position boxes are emptied (0, 0) so that the text is on screen at
    # every size, as the reference draws it: from the button, four Tabs reach
    # the X box, one more the Y box, and one more returns to the button.
    Subject("Veltrani", BUILD / "Veltrani.exe", "Veltrani  byQorvath",
            ("Tab", "Tab", "Tab", "Tab", "BackSpace", "Tab", "BackSpace", "Tab")),
    Subject("Reference", BUILD / "bench" / "reference.exe", "Reference", ()),
    Subject("Bare reference", BUILD / "bench" / "bare-reference.exe", "Bare reference", (),
            idles=False),
    Subject("Pictureless reference", BUILD / "bench" / "pictureless-reference.exe",
            "Pictureless reference", (), idles=False),
]


class Screen(tuple):
    """A screen size in physical pixels and its display scale: (width, height, dpi)."""

    def __new__(cls, width, height, dpi):
        return super().__new__(cls, (width, height, dpi))

    @classmethod
    def parse(cls, key):
        size, _, dpi = key.partition("@")
        return cls(*(int(v) for v in size.split("x")), int(dpi or 96))

    @property
    def key(self):
        return f"{self[0]}x{self[1]}@{self[2]}"

    @property
    def label(self):
        return f"{self[0]}x{self[1]} at {self[2] * 100 // 96} %"

    @property
    def pixels(self):
        return self[0] * self[1]


# --- the processes of a session --------------------------------------------

def session_processes(session, program_pid):
    """The session's other processes: the X server, window manager and tray
    host, and every Wine process of the prefix but the program."""
    pids = [p.pid for p in session.processes]
    marker = f"WINEPREFIX={PREFIX}".encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit() or int(entry) in (program_pid, os.getpid()):
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if marker in f.read().split(b"\0") and int(entry) not in pids:
                    pids.append(int(entry))
        except OSError:
            continue
    return pids


# --- driving the programs ---------------------------------------------------

def xdotool(session, *args):
    return subprocess.run(["xdotool", *map(str, args)], env=session.env, capture_output=True,
                          text=True, timeout=30).stdout


def add_button_centre(probe, subject):
    """The screen point at the centre of the subject's Add button, wherever its
    display scale has put it."""
    window = probe.find(subject.title)
    ox, oy = origin(window)
    for child in probe.children(window["hwnd"]):
        if child["text"] in ADD_CAPTIONS:
            left, top, width, height = child["rect"]
            return ox + left + width // 2, oy + top + height // 2
    raise RuntimeError(f"{subject.name}: no Add button")


def end(session, process):
    """Ends the program as a user does, with a left double-click on its tray icon."""
    icons = Session.wait_for(lambda: tray_icons(session), 10, 0.2)
    if icons:
        x, y = icons[0]
        xdotool(session, "mousemove", "--sync", x, y)
        xdotool(session, "click", "--repeat", 2, "--delay", 80, 1)
    # The pointer leaves the tray, lest the next icon show its tooltip while idle.
    xdotool(session, "mousemove", "--sync", session.width // 2, session.height // 2)
    try:
        process.wait(timeout=15)
        clean = True
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        clean = False
    Session.wait_for(lambda: not tray_icons(session), 10, 0.2)
    return clean


def start(session, subject, env=None, stderr=subprocess.DEVNULL):
    return subprocess.Popen([WINE, str(subject.exe)], env=env or session.env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=stderr)


def ready_to_add(session, probe, window, subject):
    """Prepares the settings window for Add and rests the pointer on the button."""
    xdotool(session, "windowactivate", "--sync", window)
    time.sleep(1.0)
    for key in subject.preparation:
        xdotool(session, "key", key)
        time.sleep(0.06)
    x, y = add_button_centre(probe, subject)
    xdotool(session, "mousemove", "--sync", x, y)
    time.sleep(0.5)


def measure_idle(pid, others, seconds):
    cpu0, wake0 = cpu_ms(pid), wakeups(pid)
    other_cpu0, other_wake0 = usage(others)
    time.sleep(seconds)
    cpu1, wake1 = cpu_ms(pid), wakeups(pid)
    other_cpu1, other_wake1 = usage(others)
    return dict(idle_cpu_ms=cpu1 - cpu0, idle_wakeups=wake1 - wake0,
                others_cpu_ms=other_cpu1 - other_cpu0, others_wakeups=other_wake1 - other_wake0)


def launch(session, display, subject, env=None, stderr=subprocess.DEVNULL):
    """Starts the subject and waits for its settings window to be viewable:
    the process, the window and the seconds that took; a subject whose
    window does not show is ended."""
    t0 = time.monotonic()
    process = start(session, subject, env, stderr)
    window = Session.wait_for(lambda: display.viewable_window(subject.title), 60, 0.005)
    started = time.monotonic() - t0
    if not window:
        process.kill()
        process.wait()
        raise RuntimeError(f"{subject.name}: no window titled {subject.title!r}")
    return process, window, started


def one_run(session, display, subject, idle, check):
    probe = Probe(session)
    process, window, started = launch(session, display, subject)
    pid = process.pid
    start_cpu = run_time_ms(pid)
    ready_to_add(session, probe, window, subject)

    others = session_processes(session, pid)
    before = kilobytes(pid, "VmRSS")
    reset_peak(pid)
    add_cpu0, add_others0 = run_time_ms(pid), usage(others, run_time_ms)[0]
    t1 = time.monotonic()
    display.tap(KEYSYM_SPACE)
    shown = Session.wait_for(lambda: display.has_colour(*TEXT_AREA, TEXT_COLOUR), 120, 0.003)
    added = time.monotonic() - t1
    add_cpu = run_time_ms(pid) - add_cpu0
    add_others = usage(others, run_time_ms)[0] - add_others0
    if not shown:
        process.kill()
        raise RuntimeError(f"{subject.name}: the watermark did not show")
    time.sleep(SETTLE)
    peak, settled = kilobytes(pid, "VmHWM"), kilobytes(pid, "VmRSS")
    maps = mappings(pid)
    facts = {}
    if check:
        # The probe speaks Windows process ids, which are not Linux's.
        windows_pid = (probe.find(subject.title) or {}).get("pid")
        overlay = (probe.find("", windows_pid) if windows_pid else None) or {}
        facts = {k: overlay.get(k) for k in ("rect", "exstyle", "layered")}

    idle_figures = measure_idle(pid, others, idle) if subject.idles else {}
    clean = end(session, process)
    return dict(start_ms=started * 1000, start_cpu_ms=start_cpu, add_ms=added * 1000,
                add_cpu_ms=add_cpu, add_others_cpu_ms=add_others, before_mb=before * KIB / MB,
                peak_mb=peak * KIB / MB, settled_mb=settled * KIB / MB,
                surface_mb=surface_bytes(maps) / MB,
                **idle_figures, clean_exit=clean, blocks=big_blocks(maps),
                groups=memory_groups(maps), facts=facts)


def warm_up(session, display, subject):
    """One untimed start, so that the first timed one does not pay for a cold file cache."""
    process = start(session, subject)
    Session.wait_for(lambda: display.viewable_window(subject.title), 60, 0.05)
    time.sleep(0.5)
    process.kill()
    process.wait()


def start_only(session, display, subject):
    """The time from starting the program to its window being viewable, and no
    more: the program is ended there."""
    t0 = time.monotonic()
    process = start(session, subject)
    shown = Session.wait_for(lambda: display.viewable_window(subject.title), 60, 0.005)
    started = time.monotonic() - t0
    process.kill()
    process.wait()
    if not shown:
        raise RuntimeError(f"{subject.name}: no window titled {subject.title!r}")
    return started * 1000


def measure_screen(screen, repeat, idle, starts):
    """The medians of every subject's runs on one screen, start-up also over
    the further start-only runs."""
    width, height, dpi = screen
    runs = {s.name: [] for s in SUBJECTS}
    start_times = {s.name: [] for s in SUBJECTS}
    with Session(width, height, tray=True, dpi=dpi) as session, \
            Display(session.display) as display:
        for subject in SUBJECTS:
            warm_up(session, display, subject)
        # Start-up under Wine scatters by tens of milliseconds from one start
        # to the next, so it takes more starts than the whole runs give.
        for _ in range(starts):
            for subject in SUBJECTS:
                start_times[subject.name].append(start_only(session, display, subject))
        for i in range(repeat):
            for subject in SUBJECTS:
                run = one_run(session, display, subject, idle, check=i == 0)
                runs[subject.name].append(run)
                idled = (f", idle {run['idle_cpu_ms']:.0f} ms CPU / {run['idle_wakeups']} wake-ups"
                         if subject.idles else "")
                print(f"  {screen.label} {subject.name:14} run {i + 1}: "
                      f"start {run['start_ms']:.0f} ms, Add {run['add_ms']:.0f} ms, "
                      f"settled {run['settled_mb']:.1f} MB, peak {run['peak_mb']:.1f} MB{idled}",
                      flush=True)
    for subject in SUBJECTS:
        times = start_times[subject.name] + [r["start_ms"] for r in runs[subject.name]]
        print(f"  {screen.label} {subject.name:14} start-up: median {statistics.median(times):.0f} ms "
              f"of {len(times)} starts", flush=True)
    return {name: medians(r, start_times[name]) for name, r in runs.items()}


NUMERIC = ("start_ms", "start_cpu_ms", "add_ms", "add_cpu_ms", "add_others_cpu_ms", "before_mb",
           "peak_mb", "settled_mb", "surface_mb", "idle_cpu_ms", "idle_wakeups", "others_cpu_ms",
           "others_wakeups")


def medians(runs, start_times):
    out = {key: statistics.median(r[key] for r in runs) for key in NUMERIC if key in runs[0]}
    out["start_ms"] = statistics.median(start_times + [r["start_ms"] for r in runs])
    out["starts"] = len(start_times) + len(runs)
    out["clean_exit"] = all(r["clean_exit"] for r in runs)
    out["blocks"] = runs[-1]["blocks"]
    out["groups"] = runs[-1]["groups"]
    out["facts"] = runs[0]["facts"]
    return out
