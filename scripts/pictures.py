#!/usr/bin/env python3
"""Runs the program on a private X display with a compositor, as a desktop
would show it, and saves two pictures: build/screenshot.png, the settings
window, and build/watermark.png, the watermark after Add, over a Notepad
window. scripts/run calls it when there is no DISPLAY.

    WATERMARK_BUILD=build/win32 python3 scripts/pictures.py [--dpi 144]
"""

import argparse
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[1] / "tests" / "e2e"))
from harness import PROGRAM, SETTINGS_TITLE, Probe, Program, X, wait_for  # noqa: E402
from session import ROOT, WINE, Session  # noqa: E402

WIDTH, HEIGHT = 1920, 1080
# The watermark's default place; Notepad is put where the text lies over it.
TEXT_AT = (1405, 770)
NOTEPAD_AT, NOTEPAD_SIZE = (1180, 600), (700, 360)


def frame(session):
    """The screen's pixels, as raw RGB bytes."""
    return subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"], env=session.env,
                          stdin=subprocess.DEVNULL, capture_output=True, check=True,
                          timeout=60).stdout


def save_settled(session, path, shows=lambda pixels: True):
    """Saves the screen once it shows what is wanted and two captures in a
    row agree, so that no window is caught half drawn."""
    previous = None
    current = frame(session)
    settled = lambda: current == previous and shows(current)
    for _ in range(100):
        if settled():
            break
        previous, current = current, frame(session)
    if not settled():
        sys.exit(f"the screen did not settle for {path}")
    subprocess.run(["convert", "-size", f"{WIDTH}x{HEIGHT}", "-depth", "8", "rgb:-", str(path)],
                   input=current, check=True, timeout=60)


def watermark_shows(pixels):
    """The default text colour (22, 175, 241), blended or not, somewhere in
    the watermark's first line: blue well above red, over Notepad's white."""
    x0, y0 = TEXT_AT
    for y in range(y0, y0 + 48):
        row = pixels[(y * WIDTH + x0) * 3:(y * WIDTH + x0 + 240) * 3]
        for i in range(0, len(row), 3):
            r, g, b = row[i:i + 3]
            if b > r + 60 and g > r + 40:
                return True
    return False


def open_notepad(session, x):
    """An ordinary window for the watermark to stand over."""
    notes = Path(session.scratch) / "notes.txt"
    notes.write_text("Meeting notes: the watermark stays on top and lets clicks through.\r\n")
    notepad = subprocess.Popen([WINE, "notepad", "Z:" + str(notes).replace("/", "\\")],
                               env=session.env, stdin=subprocess.DEVNULL,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    editor = x.window("notes.txt - Notepad")
    if editor is None:
        sys.exit("Notepad did not appear")
    x.run("windowsize", "--sync", editor, *NOTEPAD_SIZE)
    x.run("windowmove", "--sync", editor, *NOTEPAD_AT)
    return notepad


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--dpi", type=int, default=96, help="the display scale, 96 being 100 %%")
    args = parser.parse_args()
    with Session(WIDTH, HEIGHT, compositor=True, dpi=args.dpi) as session:
        probe = Probe(session)
        x = X(session, probe)
        notepad = open_notepad(session, x)

        program = Program(session, PROGRAM)
        window = wait_for(lambda: probe.find(SETTINGS_TITLE))
        settings = x.window(SETTINGS_TITLE)
        if window is None or settings is None:
            sys.exit("the settings window did not appear")
        x.activate(settings)
        add = next(c for c in probe.children(window["hwnd"]) if c["text"] == "添加")
        if not wait_for(lambda: (probe.focus(window["hwnd"]) or {}).get("focus") == add["hwnd"], 10):
            sys.exit("the focus is not on 添加")
        save_settled(session, ROOT / "build" / "screenshot.png")

        # Space presses the focused 添加; the settings window hides and the
        # overlay comes up with its text, see-through background and opacity.
        x.key("space")
        hidden = wait_for(lambda: (probe.find(SETTINGS_TITLE) or {}).get("visible") == "0", 15)
        overlay = wait_for(lambda: (probe.find("", window["pid"]) or {}).get("layered")
                           == "0xff8800,100,3", 15)
        if not hidden or not overlay:
            sys.exit("Add did not put the watermark up")
        save_settled(session, ROOT / "build" / "watermark.png", watermark_shows)
        program.kill()
        notepad.kill()
        notepad.wait()


if __name__ == "__main__":
    main()
