"""Counts how often Add makes Wine flush the overlay's whole surface to the X
server. Each such flush costs work for every pixel of the screen: Wine puts
the whole surface into the X window and shapes the window from all of it,
leaving out the key colour's pixels. So the count is what a program can
still cut of the Add's cost on a large screen, where the clock and the CPU
time of a shared machine scatter too far to show one flush more or less.

Wine traces each flush on a debug channel (bench/flush_lines.py). The trace
costs time of its own, so the programs run once per screen with the channel
on, apart from the timed runs, and the lines from the press of Add until the
overlay has settled are counted.

    python3 bench/flushes.py [WxH@dpi]    counts on one screen
"""

import sys
import time

import measure
from harness import Probe
from flush_lines import CHANNELS, whole_flushes
from measure import SUBJECTS
from session import Session
from xdisplay import Display

# From the press of Add: the overlay has shown and painted by then at every
# size measured, traced or not; on a machine so loaded that it has not, the
# count goes on for AFTER once the watermark shows.
SPAN, AFTER = 1.5, 0.5
# The programs whose flushes are counted: the program and the least that any
# screen-sized colour-keyed window costs.
COUNTED = (SUBJECTS[0], SUBJECTS[3])


def traced_add(session, display, subject, channel, log_path):
    """The trace lines from the press of Add until the overlay has settled."""
    env = dict(session.env, WINEDEBUG=channel)
    with open(log_path, "w") as log:
        process, window, _ = measure.launch(session, display, subject, env, log)
        measure.ready_to_add(session, Probe(session), window, subject)
        log.flush()
        start = log_path.stat().st_size
        pressed = time.monotonic()
        display.tap(measure.KEYSYM_SPACE)
        shown = Session.wait_for(
            lambda: display.has_colour(*measure.TEXT_AREA, measure.TEXT_COLOUR), 120, 0.01)
        time.sleep(max(AFTER, pressed + SPAN - time.monotonic()))
        end = log_path.stat().st_size
        if not shown:
            process.kill()
            process.wait()
            raise RuntimeError(f"{subject.name}: the watermark did not show")
        measure.end(session, process)
    with open(log_path, "rb") as log:
        log.seek(start)
        return log.read(end - start).decode("utf-8", "replace").splitlines()


def count_screen(screen):
    """The whole-surface flushes at Add of each counted program on the screen."""
    width, height, dpi = screen
    channel = CHANNELS[measure.WINE_MAJOR]
    counts = {}
    with Session(width, height, tray=True, dpi=dpi) as session, \
            Display(session.display) as display:
        for subject in COUNTED:
            log = measure.BUILD / f"flushes-wine{measure.WINE_MAJOR}-{subject.exe.stem}.log"
            lines = traced_add(session, display, subject, channel, log)
            counts[subject.name] = whole_flushes(lines, width, height)
            print(f"  {screen.label} {subject.name:14} whole-surface flushes at Add "
                  f"({channel}): {counts[subject.name]}", flush=True)
    return counts


if __name__ == "__main__":
    print(count_screen(measure.Screen.parse(sys.argv[1] if len(sys.argv) > 1 else "1920x1080")))
