#!/usr/bin/env python3
"""Measures the program against the reference, the least Win32 program that
does the same visible job, under Wine on private X displays of several sizes,
and writes docs/PERFORMANCE.md and docs/performance.png.

    python3 bench/run.py [--sizes 1366x768,1920x1080] [--dpis 96,144] [--repeat 5] [--idle 30]
                         [--no-build]
    python3 bench/run.py --report-only

The figures of the last run are kept in build/bench/bench-results.json.

Every figure is the median of --repeat runs; the runs of the two programs
alternate, so that a disturbance of the machine falls on both.
"""

import argparse
import datetime
import json
import os
import platform
import re
import statistics
import subprocess
import sys
import time
from dataclasses import dataclass
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
BUILD = ROOT / "build" / "bench"
DOC = ROOT / "docs" / "PERFORMANCE.md"
PLOT = ROOT / "docs" / "performance.png"
RESULTS = BUILD / "bench-results.json"
SHIPPED = ROOT / "build" / "bench-i686" / "Veltrani.exe"
SIZES = "1366x768,1920x1080,3840x2160,7680x4320"
DPIS = "96,144"  # 100 % and 150 %: the pictures are physical pixels at both

TEXT_COLOUR = (0x16, 0xAF, 0xF1)  # COLORREF 0x00F1AF16 as the screen shows it
TEXT_AREA = (0, 0, 240, 48)  # where both programs draw the text
KEYSYM_SPACE = 0x20
# The buttons that Add is pressed with: the pointer rests on the one of the
# program under test through Add and the idle span, where a user who clicked
# it leaves it.
ADD_CAPTIONS = ("添加", "Add")
SETTLE = 2.0  # seconds after the watermark shows before "settled" is read
MB = 1e6
KIB = 1024
EXE_LIMIT = 400 * KIB


@dataclass
class Subject:
    name: str
    exe: Path
    title: str
    # Keys typed into the settings window before Add, outside every clock.
    preparation: tuple
    # Whether its idle cost is measured: the bare reference only shows what the
    # texts and themes cost at start and after Add.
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
]


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--sizes", default=SIZES, help="comma-separated WxH screen sizes")
    parser.add_argument("--dpis", default=DPIS, help="comma-separated display scales, 96 = 100 %%")
    parser.add_argument("--repeat", type=int, default=5, help="runs per program and size")
    parser.add_argument("--idle", type=float, default=30.0, help="idle seconds with the overlay up")
    parser.add_argument("--starts", type=int, default=15,
                        help="start-only runs per program and size, besides the whole runs")
    parser.add_argument("--no-build", action="store_true", help="use the executables as built")
    parser.add_argument("--report-only", action="store_true",
                        help="rewrite the page and the plot from the last run's figures")
    parser.add_argument("--prefix", default=str(ROOT / "build" / "bench-prefix"),
                        help="Wine prefix of its own, so that no other Wine user is disturbed")
    return parser.parse_args()


ARGS = arguments() if __name__ == "__main__" else None
# session.py reads the prefix when it is imported.
os.environ["WATERMARK_WINEPREFIX"] = ARGS.prefix if ARGS else str(ROOT / "build" / "bench-prefix")
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
from session import PREFIX, WINE, Session, set_display_scale, wine_environment  # noqa: E402
from harness import unescape  # noqa: E402
from process_usage import cpu_ms, status, wakeups  # noqa: E402
from xdisplay import Display  # noqa: E402
import plot  # noqa: E402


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


def build_tree(tree, toolchain, *targets):
    if not (tree / "build.ninja").exists():
        subprocess.run(["cmake", "-S", ROOT, "-B", tree, "-G", "Ninja", "--toolchain",
                        ROOT / "cmake" / toolchain, "-DCMAKE_BUILD_TYPE=MinSizeRel"],
                       check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", tree, "--target", *targets], check=True,
                   stdout=subprocess.DEVNULL)


def build():
    # The programs run under 64-bit Wine; the shipped 32-bit exe is built only
    # to be weighed.
    build_tree(BUILD, "mingw-x86_64.cmake", "Veltrani", "reference", "bare-reference", "probe")
    build_tree(SHIPPED.parent, "mingw-i686.cmake", "Veltrani")


# --- what /proc says about a process ----------------------------------------

def kilobytes(pid, field):
    return int(status(pid)[field].split()[0])


def reset_peak(pid):
    # Writing 5 sets the VmHWM high-water mark back to the present VmRSS.
    with open(f"/proc/{pid}/clear_refs", "w") as f:
        f.write("5")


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


def usage(pids):
    cpu, wake = 0.0, 0
    for pid in pids:
        try:
            cpu += cpu_ms(pid)
            wake += wakeups(pid)
        except (FileNotFoundError, ProcessLookupError):
            continue
    return cpu, wake


def memory_map(pid):
    """Resident kilobytes by what is mapped: a file by its name, shared memory,
    and anonymous memory in blocks of at least 1 MB apart from the rest."""
    groups = {}
    name, anonymous_size = None, 0
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                start, end = (int(v, 16) for v in head[0].split("-"))
                path = head[5] if len(head) > 5 else ""
                anonymous_size = end - start
                if path.startswith("/SYSV"):
                    name = "shared memory (X images of window surfaces)"
                elif path.startswith("/"):
                    name = Path(path).name
                elif path:
                    name = path
                else:
                    name = None
            elif head[0] == "Rss:":
                kb = int(head[1])
                key = name
                if key is None:
                    key = ("anonymous blocks >= 1 MB" if anonymous_size >= MB
                           else "anonymous, small")
                groups[key] = groups.get(key, 0) + kb
    return groups


def big_blocks(pid):
    """Sizes in bytes of the anonymous mappings of at least 1 MB that are resident."""
    out, size, path = [], 0, ""
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split()
            if re.match(r"^[0-9a-f]+-[0-9a-f]+ ", line):
                start, end = (int(v, 16) for v in head[0].split("-"))
                size, path = end - start, head[5] if len(head) > 5 else ""
            elif head[0] == "Rss:" and not path and size >= MB and int(head[1]) * KIB >= MB:
                out.append((size, int(head[1]) * KIB))
    return sorted(out, reverse=True)


# --- driving the programs ---------------------------------------------------

def xdotool(session, *args):
    return subprocess.run(["xdotool", *map(str, args)], env=session.env, capture_output=True,
                          text=True, timeout=30).stdout


def tray_icons(session):
    """Centres of the docked notification icons: small viewable windows of Wine's explorer."""
    icons = []
    for xid in xdotool(session, "search", "--onlyvisible", "--class", "explorer.exe").split():
        values = dict(line.split("=", 1) for line in
                      xdotool(session, "getwindowgeometry", "--shell", xid).split())
        if values and 8 <= int(values["WIDTH"]) <= 64 and 8 <= int(values["HEIGHT"]) <= 64:
            icons.append((int(values["X"]) + int(values["WIDTH"]) // 2,
                          int(values["Y"]) + int(values["HEIGHT"]) // 2))
    return icons


def probe(session, *args):
    result = subprocess.run([WINE, str(BUILD / "tests" / "e2e" / "probe.exe"), *map(str, args)],
                            env=session.env, capture_output=True, text=True, timeout=60)
    return dict(line.split("=", 1) for line in result.stdout.splitlines() if "=" in line)


def add_button_centre(session, subject):
    """The screen point at the centre of the subject's Add button, wherever its
    display scale has put it."""
    window = probe(session, "find", subject.title)
    ox, oy = (int(v) for v in window["origin"].split(","))
    result = subprocess.run([WINE, str(BUILD / "tests" / "e2e" / "probe.exe"), "children",
                             window["hwnd"]], env=session.env, capture_output=True, text=True,
                            timeout=60)
    for line in result.stdout.splitlines():
        _, _, _, rect, _, _, text = line.partition("=")[2].split("|", 6)
        if unescape(text) in ADD_CAPTIONS:
            left, top, width, height = (int(v) for v in rect.split(","))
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


def start(session, subject):
    return subprocess.Popen([WINE, str(subject.exe)], env=session.env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def measure_idle(pid, others, seconds):
    cpu0, wake0 = cpu_ms(pid), wakeups(pid)
    other_cpu0, other_wake0 = usage(others)
    time.sleep(seconds)
    cpu1, wake1 = cpu_ms(pid), wakeups(pid)
    other_cpu1, other_wake1 = usage(others)
    return dict(idle_cpu_ms=cpu1 - cpu0, idle_wakeups=wake1 - wake0,
                others_cpu_ms=other_cpu1 - other_cpu0, others_wakeups=other_wake1 - other_wake0)


def one_run(session, display, subject, idle, check):
    t0 = time.monotonic()
    process = start(session, subject)
    window = Session.wait_for(lambda: display.viewable_window(subject.title), 60, 0.005)
    started = time.monotonic() - t0
    if not window:
        process.kill()
        raise RuntimeError(f"{subject.name}: no window titled {subject.title!r}")
    pid = process.pid
    start_cpu = cpu_ms(pid)
    xdotool(session, "windowactivate", "--sync", window)
    time.sleep(1.0)
    for key in subject.preparation:
        xdotool(session, "key", key)
        time.sleep(0.06)
    x, y = add_button_centre(session, subject)
    xdotool(session, "mousemove", "--sync", x, y)
    time.sleep(0.5)

    others = session_processes(session, pid)
    before = kilobytes(pid, "VmRSS")
    reset_peak(pid)
    add_cpu0, add_others0 = cpu_ms(pid), usage(others)[0]
    t1 = time.monotonic()
    display.tap(KEYSYM_SPACE)
    shown = Session.wait_for(lambda: display.has_colour(*TEXT_AREA, TEXT_COLOUR), 120, 0.003)
    added = time.monotonic() - t1
    add_cpu, add_others = cpu_ms(pid) - add_cpu0, usage(others)[0] - add_others0
    if not shown:
        process.kill()
        raise RuntimeError(f"{subject.name}: the watermark did not show")
    time.sleep(SETTLE)
    peak, settled = kilobytes(pid, "VmHWM"), kilobytes(pid, "VmRSS")
    blocks = big_blocks(pid)
    groups = memory_map(pid)
    facts = {}
    if check:
        # The probe speaks Windows process ids, which are not Linux's.
        windows_pid = probe(session, "find", subject.title).get("pid")
        overlay = probe(session, "find", "", windows_pid) if windows_pid else {}
        facts = {k: overlay.get(k) for k in ("rect", "exstyle", "layered")}

    idle_figures = measure_idle(pid, others, idle) if subject.idles else {}
    clean = end(session, process)
    return dict(start_ms=started * 1000, start_cpu_ms=start_cpu, add_ms=added * 1000,
                add_cpu_ms=add_cpu, add_others_cpu_ms=add_others, before_mb=before * KIB / MB,
                peak_mb=peak * KIB / MB, settled_mb=settled * KIB / MB,
                **idle_figures, clean_exit=clean, blocks=blocks, groups=groups, facts=facts)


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
    return runs, start_times


NUMERIC = ("start_ms", "start_cpu_ms", "add_ms", "add_cpu_ms", "add_others_cpu_ms", "before_mb",
           "peak_mb", "settled_mb", "idle_cpu_ms", "idle_wakeups", "others_cpu_ms",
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


# --- the report --------------------------------------------------------------

def picture_mb(screen):
    """One screen-sized 24-bit picture: physical pixels at every display scale."""
    return screen.pixels * 3 / MB


def linear_fit(xs, ys):
    """Least squares line: (intercept, slope, R squared)."""
    mx, my = statistics.fmean(xs), statistics.fmean(ys)
    sxx = sum((x - mx) ** 2 for x in xs)
    slope = sum((x - mx) * (y - my) for x, y in zip(xs, ys)) / sxx
    intercept = my - slope * mx
    total = sum((y - my) ** 2 for y in ys)
    residual = sum((y - intercept - slope * x) ** 2 for x, y in zip(xs, ys))
    return intercept, slope, 1 - residual / total if total else 1.0


def verdict(ok):
    return "pass" if ok else "**fail**"


def file_size(path):
    return path.stat().st_size if path.exists() else None


def machine_facts():
    cpu = "unknown"
    with open("/proc/cpuinfo") as f:
        for line in f:
            if line.startswith("model name"):
                cpu = line.split(":", 1)[1].strip()
                break
    wine = subprocess.run([WINE, "--version"], capture_output=True, text=True).stdout.strip()
    with open("/proc/loadavg") as f:
        load = " ".join(f.read().split()[:3])
    return dict(date=datetime.datetime.now().strftime("%Y-%m-%d %H:%M"), nproc=os.cpu_count(),
                cpu=cpu, wine=wine, kernel=platform.release(), load=load,
                memory=f"{os.sysconf('SC_PAGE_SIZE') * os.sysconf('SC_PHYS_PAGES') / 2**30:.0f} GiB")


def by_scale(screens):
    """The screens grouped by display scale, each group smallest first."""
    groups = {}
    for screen in sorted(screens, key=lambda s: (s[2], s.pixels)):
        groups.setdefault(screen[2], []).append(screen)
    return groups


def targets(results, screens, exes):
    rows = []
    program, reference = SUBJECTS[0].name, SUBJECTS[1].name
    for screen in screens:
        p, r = results[screen][program], results[screen][reference]
        ratio = p["start_ms"] / r["start_ms"]
        rows.append((f"start-up within 1.2x the reference, {screen.label}", f"{ratio:.2f}x",
                     verdict(ratio <= 1.2)))
    for screen in screens:
        if screen[:2] == (3840, 2160):
            ratio = results[screen][program]["add_ms"] / results[screen][reference]["add_ms"]
            rows.append((f"Add to watermark within 1.5x the reference, {screen.label}",
                         f"{ratio:.2f}x", verdict(ratio <= 1.5)))
    for screen in screens:
        p, r = results[screen][program], results[screen][reference]
        ratio = p["settled_mb"] / r["settled_mb"]
        rows.append((f"settled memory within 1.1x the reference, {screen.label}",
                     f"{ratio:.2f}x ({p['settled_mb'] - r['settled_mb']:+.1f} MB)",
                     verdict(ratio <= 1.1)))
    for screen in screens:
        p = results[screen][program]
        above = (p["peak_mb"] - p["settled_mb"]) / picture_mb(screen)
        rows.append((f"peak at most 2 pictures above settled, {screen.label}",
                     f"{above:.2f} pictures of {picture_mb(screen):.1f} MB", verdict(above <= 2)))
    for dpi, group in by_scale(screens).items():
        if len(group) < 3:
            continue
        # The Add cost is the program's CPU time: its wall-clock time moves with
        # whatever else the machine runs, and its R² is shown beside.
        scale = f"{dpi * 100 // 96} %"
        xs = [s.pixels / 1e6 for s in group]
        _, slope, r2 = linear_fit(xs, [results[s][program]["add_cpu_ms"] for s in group])
        wall = linear_fit(xs, [results[s][program]["add_ms"] for s in group])[2]
        rows.append((f"Add CPU time linear in pixels (R² ≥ 0.99), {scale}",
                     f"R² = {r2:.4f}, {slope:.1f} ms per Mpx (wall clock: R² = {wall:.4f})",
                     verdict(r2 >= 0.99)))
        _, slope, r2 = linear_fit(xs, [results[s][program]["settled_mb"] for s in group])
        rows.append((f"settled memory linear in pixels (R² ≥ 0.99), {scale}",
                     f"R² = {r2:.4f}, {slope:.1f} MB per Mpx", verdict(r2 >= 0.99)))
    for screen in screens:
        p = results[screen][program]
        rows.append((f"zero CPU and wake-ups while idle, {screen.label}",
                     f"{p['idle_cpu_ms']:.0f} ms, {p['idle_wakeups']:.0f} wake-ups",
                     verdict(p["idle_cpu_ms"] == 0 and p["idle_wakeups"] == 0)))
    for name, size in exes.items():
        if name.startswith("Veltrani.exe") and size:
            rows.append((f"{name}, icon included, under 400 KB (409,600 bytes)",
                         f"{size:,} bytes", verdict(size < EXE_LIMIT)))
    return rows


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


def idle_cells(m):
    if "idle_cpu_ms" not in m:
        return "–", "–", "–"
    return (f"{m['idle_cpu_ms']:.0f}", f"{m['idle_wakeups']:.0f}",
            f"{m['others_cpu_ms']:.0f} / {m['others_wakeups']:.0f}")


def figures_rows(results, sizes):
    rows = []
    for size in sizes:
        pic = picture_mb(size)
        ref = results[size][SUBJECTS[1].name]
        for subject in SUBJECTS:
            m = results[size][subject.name]
            ratio = "" if subject is SUBJECTS[1] else (
                f"{m['start_ms'] / ref['start_ms']:.2f}x / {m['add_ms'] / ref['add_ms']:.2f}x / "
                f"{m['settled_mb'] / ref['settled_mb']:.2f}x")
            rows.append((size.label, subject.name,
                         f"{m['start_ms']:.0f} ({m['start_cpu_ms']:.0f})",
                         f"{m['add_ms']:.0f} ({m['add_cpu_ms']:.0f} / {m['add_others_cpu_ms']:.0f})",
                         f"{m['before_mb']:.1f}",
                         f"{m['peak_mb']:.1f} ({m['peak_mb'] / pic:.1f})",
                         f"{m['settled_mb']:.1f} ({m['settled_mb'] / pic:.1f})",
                         f"{(m['settled_mb'] - m['before_mb']) * MB / size.pixels:.1f}",
                         *idle_cells(m), ratio))
    return rows


FIGURE_HEADER = ("screen (scale)", "program", "start ms (CPU)", "Add ms (CPU: own / rest)", "before MB",
                 "peak MB (pictures)", "settled MB (pictures)", "Add bytes/pixel",
                 "idle CPU ms", "idle wake-ups", "rest of session idle CPU ms / wake-ups",
                 "vs reference: start / Add / settled")


def memory_rows(results, size):
    groups = {s.name: results[size][s.name]["groups"] for s in SUBJECTS}
    names = sorted(set().union(*groups.values()),
                   key=lambda n: -max(g.get(n, 0) for g in groups.values()))
    rows = []
    for name in names:
        values = [groups[s.name].get(name, 0) * KIB / MB for s in SUBJECTS]
        if max(values) - min(values) >= 0.1 or max(values) >= 1:
            rows.append((name, *(f"{v:.1f}" for v in values), f"{values[0] - values[1]:+.1f}"))
    return rows


def report(results, sizes, idle, repeat, exes, facts):
    program, reference = SUBJECTS[0].name, SUBJECTS[1].name
    largest = max(sizes, key=lambda s: (s.pixels, -s[2]))
    smallest = min(sizes, key=lambda s: (s.pixels, s[2]))
    blocks = {s.name: results[largest][s.name]["blocks"] for s in SUBJECTS}
    overlay = {s.name: results[sizes[0]][s.name]["facts"] for s in SUBJECTS}
    exe_rows = [(name, f"{size:,}", f"{size / KIB:.0f} KiB") for name, size in exes.items() if size]
    clean = all(results[size][s.name]["clean_exit"] for size in sizes for s in SUBJECTS)
    starts = results[sizes[0]][program].get("starts", repeat)
    text = f"""# Performance

The program against a reference: `bench/reference/reference.cpp`, the least
Win32 program that does the same visible job. Its window has one focused,
themed button captioned "添加" and shows the settings window's texts (the
labels and the boxes' first contents, in the default GUI font, in one static
control); Add hides it and shows a screen-sized, topmost, click-through
layered window with colour key 0x00FF8800 and opacity 100, painted from a
screen-sized 24-bit DIB with the line of text at its top-left; a tray icon's
double-click ends it.

The texts and the themes are costs of the job rather than of how it is done:
under Wine each distinct Chinese glyph on the screen maps 64 KB of the font
file into the process and adds to the glyph caches, and themed controls load
version 6 of the common controls. So the reference pays them too, and the
*bare reference*, the same source built with `BARE_REFERENCE` (caption "Add",
no texts, no manifest), shows what they cost. All three are built the same
way (MinSizeRel, x86_64, `-static`) and run under Wine on a private Xvfb
display with openbox and trayer, without a compositor, at display scales of
100 % and 150 % (Wine's LogPixels 96 and 144). The screen sizes are physical
pixels at both: the watermark's picture is the physical screen's, so it costs
the same bytes at every scale, and the references draw their text at the
scale's font size too.

Regenerate this page and `docs/performance.png` with

```sh
python3 bench/run.py --repeat {repeat} --idle {idle:g}   # as here: every size at 100 % and 150 %
python3 bench/run.py --sizes 1920x1080 --dpis 144 --repeat 3 --idle 10   # a quick look
python3 bench/run.py --report-only    # rewrite both from the last run's figures
```

It builds the programs in `build/bench` (and the shipped 32-bit exe, to weigh
it, in `build/bench-i686`) and uses its own Wine prefix, `build/bench-prefix`,
so it can run beside the tests.

Measured {facts['date']} on {facts['nproc']} × {facts['cpu']}, {facts['memory']},
Linux {facts['kernel']}, {facts['wine']}; load average at the end {facts['load']}
(other work may share the machine: times are medians of {repeat} runs, the
programs' runs alternating). Every exit was {'by the tray icon' if clean else
'by the tray icon, except runs that had to be killed'}.

## Targets

{table(("target", "measured", "verdict"), targets(results, sizes, exes))}

## Figures

Medians of {repeat} runs. A *picture* is one screen-sized 24-bit image,
width × height × 3 bytes of physical pixels at every scale; MB are 10⁶ bytes.

{table(FIGURE_HEADER, figures_rows(results, sizes))}

![Add latency and settled memory against screen pixels](performance.png)

## Executables

{table(("file", "bytes", "size"), exe_rows)}

## Where the memory goes at {smallest.label}

Resident MB after Add has settled, by mapping (`/proc/PID/smaps`), last run;
the difference is the program's less the reference's:

{table(("mapping", *(s.name for s in SUBJECTS), "difference"), memory_rows(results, smallest))}

At {largest.label}, the anonymous blocks of at least 1 MB (size,
resident), in bytes; a picture is {largest[0] * largest[1] * 3:,} bytes,
Wine's window surface (32 bits a pixel) {largest[0] * largest[1] * 4:,}:

- {program}: {", ".join(f"{s:,} ({r:,})" for s, r in blocks[program]) or "none"}
- {reference}: {", ".join(f"{s:,} ({r:,})" for s, r in blocks[reference]) or "none"}
- {SUBJECTS[2].name}: {", ".join(f"{s:,} ({r:,})" for s, r in blocks[SUBJECTS[2].name]) or "none"}

The overlays as the window system sees them ({sizes[0].label}, first
run): {"; ".join(f"{s.name} {overlay[s.name]}" for s in SUBJECTS)}.

## What each figure is

- **start**: from starting `wine64 EXE` to the first window, titled as the
  program titles it, being viewable on the X display (polled every 5 ms
  through libX11): the median of {starts} starts, {starts - repeat} of them
  ended right there, since one start scatters from the next by tens of
  milliseconds under Wine. In brackets the CPU time the process had used by
  then, in the whole runs.
- **Add**: from the XTEST press and release of Space on the focused Add
  button to the text colour 0x00F1AF16 showing in the screen area
  {TEXT_AREA[2]}x{TEXT_AREA[3]} at the top-left corner (the root window read
  every 3 ms). The program's position boxes are emptied beforehand so that
  both draw at (0, 0). In brackets the CPU time spent meanwhile by the
  program and by the rest of the session (mostly the X server). CPU times
  move far less than wall-clock times when other work shares the machine.
- **before / peak / settled**: VmRSS of the program's process just before Add;
  VmHWM, reset just before Add (`clear_refs`), read {SETTLE:g} s after the
  watermark showed; VmRSS at that moment. Under Wine 8 the `wine64 EXE`
  process is the Windows process itself (one Linux thread here).
- **Add bytes/pixel**: (settled − before) / screen pixels: what the overlay
  costs for each pixel of the screen.
- **idle CPU / wake-ups**: utime + stime (`/proc/PID/stat`, 10 ms ticks) and
  voluntary + involuntary context switches summed over `/proc/PID/task/*`
  during {idle:g} s with the overlay up and nothing happening, the pointer
  still where Add was pressed, on the spot of 添加 (not measured for the
  bare reference). *Rest of
  session* is the same for Xvfb, openbox, trayer and the prefix's other Wine
  processes (wineserver, explorer with the tray, services): the share of
  the floor that is not the program's own.

## The targets

- Start-up within 1.2 times the reference's at every size.
- Add to watermark within 1.5 times the reference's at 3840x2160.
- Settled memory after Add within 1.1 times the reference's at every size.
- The peak during Add at most two pictures above the settled memory.
- Cost growing linearly with the pixels: a straight line through the sizes
  explains the program's CPU time for Add and its settled memory (R² ≥ 0.99).
- No CPU time and no wake-ups while idle, the pointer resting on 添加.
  The reference hides its button without ending the button's mouse
  tracking, so its figures show what Wine then spends hit-testing it.
- The shipped executable, icon included, under 400 KB (409,600 bytes).
"""
    DOC.write_text(text)


def draw(results, sizes):
    """The figures against the screen's pixels, at the smallest display scale measured."""
    group = next(iter(by_scale(sizes).values()))
    series = {key: [(s.name, [(screen.pixels / 1e6, results[screen][s.name][key])
                              for screen in group])
                    for s in SUBJECTS] for key in ("add_ms", "settled_mb")}
    plot.draw(PLOT, [("Add to watermark", "ms", series["add_ms"]),
                     ("Settled memory after Add", "MB", series["settled_mb"])])


def print_summary(results, sizes, exes):
    print()
    for row in [FIGURE_HEADER] + figures_rows(results, sizes):
        print("  ".join(f"{c:>10}" if i > 1 else f"{c:10}" for i, c in enumerate(row)))
    print()
    for name, value, ok in targets(results, sizes, exes):
        print(f"{ok.strip('*'):5} {name}: {value}")


def measure(screens):
    exes = {"Veltrani.exe (i686, shipped)": file_size(SHIPPED),
            "Veltrani.exe (x86_64, measured)": file_size(BUILD / "Veltrani.exe"),
            "reference.exe (x86_64)": file_size(SUBJECTS[1].exe),
            "bare-reference.exe (x86_64)": file_size(SUBJECTS[2].exe)}
    results = {}
    for screen in screens:
        print(f"{screen.label}:", flush=True)
        runs, start_times = measure_screen(screen, ARGS.repeat, ARGS.idle, ARGS.starts)
        results[screen.key] = {name: medians(r, start_times[name]) for name, r in runs.items()}
    # The prefix keeps the last scale; it is left at 100 %, where Wine starts.
    set_display_scale(96, wine_environment())
    return dict(repeat=ARGS.repeat, idle=ARGS.idle, exes=exes, facts=machine_facts(),
                results=results)


def main():
    if ARGS.report_only:
        saved = json.loads(RESULTS.read_text())
    else:
        if not ARGS.no_build:
            build()
        saved = measure([Screen.parse(f"{size}@{dpi}") for dpi in ARGS.dpis.split(",")
                         for size in ARGS.sizes.split(",")])
        RESULTS.write_text(json.dumps(saved, indent=1))
    sizes = [Screen.parse(key) for key in saved["results"]]
    results = {screen: saved["results"][screen.key] for screen in sizes}
    exes = saved["exes"]
    report(results, sizes, saved["idle"], saved["repeat"], exes, saved["facts"])
    written = [DOC]
    if len(next(iter(by_scale(sizes).values()))) >= 2:
        draw(results, sizes)
        written.append(PLOT)
    print_summary(results, sizes, exes)
    print("\nwrote " + " and ".join(str(p.relative_to(ROOT)) for p in written))


if __name__ == "__main__":
    main()
