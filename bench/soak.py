#!/usr/bin/env python3
"""Runs the program the way a user does, over and over: start, 添加 (Add),
the notification icon docks, a left double-click on it, the program ends
with exit code 0 and leaves no icon behind. Every other cycle empties the
position boxes first, as the benchmark does, so that the watermark covers
the whole screen and the notification area with it. After Add the icon is the only
way out, so a cycle in which any step fails is counted with its cause and
the evidence: where the icon was docked, which X window lay under the
pointer, and which mouse messages Wine's notification area relayed to the
program (its systray trace). A screen of two monitors, WxH+WxH, is a primary
monitor with a second one right of it, on Xorg's dummy driver; there every
cycle puts the watermark on the second monitor. A double-click whose clicks
the machine's load kept apart for longer than the double-click time is sent
again, and the count of those is printed with each cycle and in the summary.

    python3 bench/soak.py --cycles 100 [--screens 1920x1080@96,1366x768+1280x1024@144]
                          [--build build/win32]

--cycles is the number of cycles on each screen (WxH@dpi or WxH+WxH@dpi, 96
being 100 %).
Exits non-zero when a cycle failed. It uses a Wine prefix of its own
(build/soak-prefix, or the one WATERMARK_WINEPREFIX names), so it can run
beside the tests.
"""

import argparse
import os
import subprocess
import sys
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
# 100 % last, so that the prefix is left at the scale every other user of it
# expects.
SCREENS = "1920x1080@144,1366x768@144,1920x1080@96,1366x768@96"
TITLE = "Veltrani  byQorvath"
TEXT_COLOUR = (0x16, 0xAF, 0xF1)  # the default colour, COLORREF 0x00F1AF16
# The systray channel of Wine's explorer names each mouse message it relays
# to the icon's owner (see TRAY_MESSAGES); kept per session in this file.
TRACE_NAME = "systray-trace.txt"
# How many times the place is typed into the position boxes before the
# cycle fails.
ENTRY_TRIES = 3
TRAY_MESSAGES = {0x200: "WM_MOUSEMOVE", 0x201: "WM_LBUTTONDOWN", 0x202: "WM_LBUTTONUP",
                 0x203: "WM_LBUTTONDBLCLK", 0x204: "WM_RBUTTONDOWN", 0x205: "WM_RBUTTONUP",
                 0x7B: "WM_CONTEXTMENU", 0x400: "NIN_SELECT", 0x401: "NIN_KEYSELECT"}


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--cycles", type=int, default=50, help="cycles on each screen")
    parser.add_argument("--screens", default=SCREENS, help="comma-separated WxH@dpi")
    parser.add_argument("--build", default="build/win32", help="the build whose program runs")
    return parser.parse_args()


# session.py reads the prefix when it is imported.
os.environ.setdefault("WATERMARK_WINEPREFIX", str(ROOT / "build" / "soak-prefix"))
sys.path.insert(0, str(ROOT / "tests" / "e2e"))
sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import X, Probe, docked_icons, origin  # noqa: E402
from monitors import Monitor, MonitorSession  # noqa: E402
from session import Session, wine_command  # noqa: E402
from xdisplay import Display  # noqa: E402


class CycleFailed(Exception):
    pass


class Soak:
    def __init__(self, session, display, exe):
        self.session, self.display, self.exe = session, display, exe
        self.probe = Probe(session, exe.parent / "tests" / "e2e" / "probe.exe")
        self.x = X(session, self.probe)
        self.trace = Path(session.scratch) / TRACE_NAME

    def icons(self):
        """The docked notification icons, as (X window, x, y, width, height,
        parent)."""
        return [(*icon, self.parent(icon[0])) for icon in docked_icons(self.session)]

    def parent(self, xid):
        out = subprocess.run(["xwininfo", "-children", "-id", xid], env=self.session.env,
                             capture_output=True, text=True, timeout=30).stdout
        for line in out.splitlines():
            if line.strip().startswith("Parent window id:"):
                return line.split(":", 1)[1].strip()
        return "?"

    def window_origin(self):
        """Where the settings window's client area starts on the screen; None
        when the probe finds no window."""
        window = self.probe.find(TITLE)
        return origin(window) if window and "origin" in window else None

    def centres(self):
        """The settings window's controls as (text, centre from where its
        client area starts), wherever the display scale put them; none when
        the probe finds no window. They hold wherever the window stands: a
        window manager may move it after it shows, as one taller than the
        screen may be."""
        window = self.probe.find(TITLE)
        if not window:
            return []
        return [(child["text"], (left + width // 2, top + height // 2))
                for child in self.probe.children(window["hwnd"])
                for left, top, width, height in [child["rect"]]]

    def controls(self):
        """The centres of the settings window's controls from where its
        client area starts, by their texts; {} when the probe could not read
        them all, as when a control did not tell its text in time."""
        points = {}
        for text, point in self.centres():
            points.setdefault(text, point)
        return points

    def click(self, point):
        """Clicks a point of the settings window, where the window stands now;
        nowhere when the probe does not find it."""
        if at := self.window_origin():
            self.x.click(at[0] + point[0], at[1] + point[1])

    def trace_size(self):
        return self.trace.stat().st_size if self.trace.exists() else 0

    def relayed(self, since):
        """The mouse messages the notification area relayed since the offset."""
        if not self.trace.exists():
            return []
        with open(self.trace, "rb") as f:
            f.seek(since)
            lines = f.read().decode("utf-8", "replace").splitlines()
        out = []
        for line in lines:
            if "relaying 0x" in line:
                code = int(line.rsplit("relaying ", 1)[1].split()[0], 16)
                out.append(TRAY_MESSAGES.get(code, hex(code)))
        return out

    def cycle(self, place):
        since = self.trace_size()
        facts = {}
        # Traced too: a desktop that ended with the last program is started
        # again by the next one, and inherits its streams.
        with open(self.trace, "ab") as trace:
            program = subprocess.Popen(wine_command(self.exe), env=self.session.traced_env(),
                                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                       stderr=trace)
        try:
            self.run_cycle(program, facts, place)
            self.last_relayed = " ".join(self.relayed(since)) or "nothing"
        except CycleFailed as failure:
            relayed = self.relayed(since)
            facts["relayed"] = " ".join(relayed) or "nothing"
            if relayed.count("WM_LBUTTONDOWN") >= 2 and "WM_LBUTTONDBLCLK" not in relayed:
                facts["reading"] = ("two single clicks: the second came later than the "
                                    "double-click time after the first")
            facts["running"] = program.poll() is None
            facts["icons after"] = self.icons()
            return f"{failure}; " + "; ".join(f"{k}: {v}" for k, v in facts.items())
        finally:
            if program.poll() is None:
                program.kill()
                program.wait()
            # The next cycle starts with an empty notification area.
            Session.wait_for(lambda: not self.icons(), 30, 0.2)
        return None

    def enter_place(self, points, place, facts):
        """Empties the position boxes, as the benchmark does, and types the
        place, if it is not (0, 0), which empty boxes give; types it again
        where the boxes do not read it, as when load let a click on a box
        arrive after the keys meant for it."""
        wanted = [str(value) if value else "" for value in place]
        for _ in range(ENTRY_TRIES):
            for point, value in zip((points["1405"], points["770"]), wanted):
                self.click(point)
                self.x.run("key", "--delay", 20, "End", *["BackSpace"] * 5, check=False)
                if value:
                    self.x.type(value)
            if Session.wait_for(lambda: self.box_texts(points) == wanted, 10, 0.2):
                return
        facts["boxes read"] = self.box_texts(points)
        # Whether the probe finds the settings window at all tells a probe or
        # a Wine that fails from a program that does not answer.
        window = self.probe.find(TITLE)
        facts["settings window"] = (f"{window.get('rect')}, visible {window.get('visible')}"
                                    if window else "not found by the probe")
        raise CycleFailed(f"the position boxes do not read {place} after {ENTRY_TRIES} tries")

    def box_texts(self, points):
        """What the X and Y boxes read, found by where they are in the window."""
        at = {point: text for text, point in self.centres()}
        return [at.get(points["1405"]), at.get(points["770"])]

    def run_cycle(self, program, facts, place):
        """place: where the watermark goes, (x, y) of the virtual screen, or
        None for the default place."""
        window = Session.wait_for(lambda: self.display.viewable_window(TITLE), 60, 0.05)
        if not window:
            raise CycleFailed("the settings window did not appear")
        needed = ("添加", "1405", "770") if place else ("添加",)

        def read():
            points = self.controls()
            return points if all(name in points for name in needed) else None

        points = Session.wait_for(read, 60, 0.1)
        if not points:
            raise CycleFailed(f"the probe does not read the settings window's {', '.join(needed)}")
        if place:
            self.enter_place(points, place, facts)
        self.click(points["添加"])
        if place and not Session.wait_for(
                lambda: self.display.has_colour(*self.session.to_root(*place), 240, 48,
                                                TEXT_COLOUR), 60, 0.05):
            settings = self.probe.find(TITLE) or {}
            overlay = self.probe.find("", settings["pid"]) if "pid" in settings else None
            facts["overlay"] = overlay.get("rect") if overlay else "not found"
            raise CycleFailed(f"the watermark did not show at {place}")
        icons = Session.wait_for(self.icons, 60, 0.1)
        facts["icons"] = icons
        if not icons:
            raise CycleFailed("no icon docked after Add")
        if len(icons) != 1:
            raise CycleFailed("more than one icon")
        _, left, top, width, height, _ = icons[0]
        centre = (left + width // 2, top + height // 2)
        self.x.move(*centre)
        facts["under pointer"] = self.x.run("getmouselocation", "--shell", check=False).split()
        self.x.click(*centre, repeat=2)
        try:
            code = program.wait(timeout=60)
        except subprocess.TimeoutExpired:
            raise CycleFailed("the double-click did not end the program") from None
        finally:
            # The pointer leaves the tray, lest the next icon show a tooltip under it.
            self.x.move(self.session.width // 2, self.session.height // 2)
        if code != 0:
            raise CycleFailed(f"exit code {code}")
        if not Session.wait_for(lambda: not self.icons(), 30, 0.2):
            raise CycleFailed("an icon was left behind")


def screen_session(screen):
    """The session of a screen, WxH@dpi, or WxH+WxH@dpi for a primary monitor
    and a second one right of it, and the places of the watermark that its
    cycles take in turn: on one screen at the default place and at (0, 0)
    over the whole screen, on two monitors on the second monitor."""
    sizes, _, dpi = screen.partition("@")
    monitors = [Monitor(*(int(v) for v in size.split("x"))) for size in sizes.split("+")]
    options = dict(tray=True, dpi=int(dpi or 96), trace_systray=TRACE_NAME)
    if len(monitors) == 1:
        return Session(monitors[0].width, monitors[0].height, **options), [None, (0, 0)]
    primary, second = monitors
    layout = [primary, Monitor(second.width, second.height, primary.width, 0)]
    return MonitorSession(layout, **options), [(primary.width + 180, 300)]


def soak(screen, cycles, exe):
    """The failed cycles, as (number, cause), and how many double-clicks load
    kept apart and the harness sent again."""
    failures = []
    session, places = screen_session(screen)
    with session, Display(session.display) as display:
        runner = Soak(session, display, exe)
        for n in range(1, cycles + 1):
            started = time.monotonic()
            place = places[(n - 1) % len(places)]
            sent_again = runner.x.clicks_sent_again
            failure = runner.cycle(place)
            took = time.monotonic() - started
            outcome = (f"FAILED: {failure}" if failure
                       else f"ok, relayed to the program: {runner.last_relayed}")
            if runner.x.clicks_sent_again > sent_again:
                outcome += ("; the double-click was sent again "
                            f"{runner.x.clicks_sent_again - sent_again} times")
            where = f"at {place}" if place else "at the default place"
            print(f"{screen} cycle {n}, {where}: {outcome} ({took:.1f} s)", flush=True)
            if failure:
                failures.append((n, f"{where}: {failure}"))
        return failures, runner.x.clicks_sent_again


def main():
    args = arguments()
    exe = ROOT / args.build / "Veltrani.exe"
    if not exe.exists():
        sys.exit(f"{exe} is not built")
    results = {}
    for screen in args.screens.split(","):
        results[screen] = soak(screen, args.cycles, exe)
    print("== summary")
    total_failed = 0
    total_sent_again = 0
    for screen, (failures, sent_again) in results.items():
        total_failed += len(failures)
        total_sent_again += sent_again
        print(f"{screen}: {args.cycles} cycles run, {len(failures)} failed, "
              f"{sent_again} double-clicks sent again")
        for n, cause in failures:
            print(f"  cycle {n}: {cause}")
    print(f"all: {args.cycles * len(results)} cycles run, {total_failed} failed, "
          f"{total_sent_again} double-clicks sent again")
    return 1 if total_failed else 0


if __name__ == "__main__":
    sys.exit(main())
