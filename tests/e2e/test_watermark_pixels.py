"""What the watermark puts on the screen, pixel for pixel, held against
screens recorded from the program (tests/e2e/screens/, written by
record_screens.py, whose manifest names the commit, build and Wine that drew
each): at every place, size and line count that draws it differently, at
100 % and 150 %.

Without a compositor the X server shows the text at full colour and the key
colour as a hole to the root window, which is painted a colour of its own,
neither black, nor the key colour, nor the text's: a see-through pixel reads
the root's colour and any paint, black included, reads otherwise. So a
recorded screen is the root's colour but for the text, and where nothing is
to be seen the test asks for the root's colour alone, which no screen but a
see-through one shows. The tray host's corner is left out, in the root's
colour."""

import json
import re
import subprocess
import tempfile
import unittest
from dataclasses import dataclass
from pathlib import Path

from harness import PROGRAM, ROOT, wait_for
from session import I386, pe_machine, wine_version
from test_overlay import OverlayDriver

SCREENS = Path(__file__).resolve().parent / "screens"
RECORDED_WINE = 8  # the Wine whose screens the others differ from
SEEN = ROOT / "build" / "screens-seen"  # what a failing case showed instead
MANIFEST = "manifest.json"  # in each folder: what drew each of its screens
ROOT_COLOUR = (0x6A, 0x4C, 0x2E)
LONG_LINE = "水印" * 40  # wider than the screen at every scale


@dataclass
class Case:
    name: str
    # What the text, font size, X and Y boxes are given; None leaves a box
    # as it starts (K7MQ:Qorvath, 25, 1405, 770).
    text: str = None
    font: str = None
    x: str = None
    y: str = None
    # Nothing of the watermark is to be seen: every pixel is the root's.
    bare: bool = False


CASES = [
    Case("default"),
    Case("origin", x="0", y="0"),
    Case("negative", x="-100", y="-20"),
    Case("clamped", x="40000", y="-20", bare=True),  # wholly off the screen
    # The overlay's right and bottom edges lie on the screen here, so the
    # text must stop at them; the long line passes below the tray host.
    Case("past-the-edges", "\n".join(LONG_LINE if n == 3 else f"line {n} of the watermark"
                                     for n in range(1, 41)), x="-100", y="-20"),
    Case("empty", "", x="0", y="0", bare=True),
    Case("20-lines", "\n".join(f"line {n}" for n in range(1, 21)), x="0", y="0"),
    Case("200-pt", font="200", x="100", y="100"),
]


def recorded_screens():
    """The folders that may hold a case's recorded screen, the first that
    holds it being the one. tests/e2e/screens/ holds the shipped i686
    build's screens under Wine 8; a sub-folder holds what another Wine
    (wine-10/) or the x86_64 build (x86_64/) draws differently: their font
    rasterisers draw some edge pixels of large text otherwise."""
    wine = wine_version()[0]
    wines = [SCREENS] if wine == RECORDED_WINE else [SCREENS / f"wine-{wine}", SCREENS]
    if pe_machine(PROGRAM) == I386:
        return wines
    return [f for folder in wines for f in (folder / "x86_64", folder)]


def recorded(folders, name):
    """The first of the folders' screens of that name, or None."""
    return next((f / name for f in folders if (f / name).exists()), None)


def manifest(folder):
    """What drew each of the folder's screens, by file name."""
    path = folder / MANIFEST
    return json.loads(path.read_text()) if path.exists() else {}


def without_tray(session, rgb):
    """The screen's RGB bytes with the tray host's corner in the root's colour."""
    width = session.width
    rgb = bytearray(rgb)
    tx, ty, tw, th = session.tray_area()
    for row in range(ty, ty + th):
        start = (row * width + tx) * 3
        rgb[start:start + tw * 3] = bytes(ROOT_COLOUR) * tw
    return bytes(rgb)


def screen(session):
    """The screen's pixels as RGB bytes, row by row, bar the tray host's corner."""
    return without_tray(session, session.root_pixels())


def bare_screen(session):
    """A screen that shows the root alone."""
    return bytes(ROOT_COLOUR) * (session.width * session.height)


def png_pixels(path):
    return subprocess.run(["convert", str(path), "-depth", "8", "rgb:-"], stdin=subprocess.DEVNULL,
                          capture_output=True, check=True, timeout=60).stdout


def write_png(path, session, pixels):
    path.parent.mkdir(parents=True, exist_ok=True)
    subprocess.run(["convert", "-size", f"{session.width}x{session.height}", "-depth", "8",
                    "rgb:-", str(path)], input=pixels, capture_output=True, check=True,
                   timeout=60)


def differing_area(seen, expected, width):
    """How many pixels two screens differ in, and the smallest (x, y, width,
    height) that holds them."""
    stride = width * 3
    points = set()
    for start in range(0, len(expected), stride):
        a, b = seen[start:start + stride], expected[start:start + stride]
        if a != b:
            points.update((i // 3, start // stride) for i in range(stride) if a[i] != b[i])
    if not points:
        return 0, None
    xs, ys = [x for x, _ in points], [y for _, y in points]
    return len(points), (min(xs), min(ys), max(xs) + 1 - min(xs), max(ys) + 1 - min(ys))


def case_file(case, dpi):
    return f"{case.name}@{dpi}.png"


class PixelDriver(OverlayDriver):
    """Puts a case's watermark up, over a root of its own colour, and reads
    the screen once it stands."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.session.paint_root(ROOT_COLOUR)

    def show(self, case):
        """Starts the program, enters the case and presses 添加; returns the
        program and its overlay once the overlay stands where the window
        system puts it."""
        program, window, _ = self.open_settings()
        overlay = self.enter_and_add(window, case.text, case.font, case.x, case.y)
        self.assertTrue(overlay, "Add put no overlay up")
        self.placed(overlay)
        return program, overlay

    def answered(self, overlay):
        """Waits until the program has handled a message sent after this
        call; it paints, and hands its paint to the X server, before it
        waits for the next one."""
        self.assertTrue(wait_for(lambda: self.probe.run("ping", overlay["hwnd"])[0] == 0, 60),
                        "the program answers")

    def screen_once_it_shows(self, overlay, expected, timeout):
        """What the screen shows once it shows `expected`, else at the end
        of the timeout; read once more after the program has answered
        again, so that a paint still to come does not go unseen."""
        last = [None]

        def shows():
            last[0] = screen(self.session)
            return last[0] == expected

        self.answered(overlay)
        wait_for(shows, timeout, 0.5)
        self.answered(overlay)
        shows()
        return last[0]


class WatermarkPixels(PixelDriver):
    def expected(self, case):
        """The screen the case must show, and where it comes from, in words."""
        name = case_file(case, self.dpi)
        if case.bare:
            return bare_screen(self.session), "the root's colour alone", SEEN / name
        path = recorded(recorded_screens(), name)
        self.assertIsNotNone(path, f"no recorded screen {name}")
        drew = manifest(path.parent).get(name)
        self.assertIsNotNone(drew, f"{path.relative_to(ROOT)} is not in its folder's {MANIFEST}: "
                             "record_screens.py records every screen with what drew it")
        return (png_pixels(path), f"{path.relative_to(ROOT)} (drawn by {drew})",
                SEEN / path.relative_to(SCREENS))

    def test_every_case_shows_the_recorded_screen(self):
        for case in CASES:
            with self.subTest(case=case_file(case, self.dpi)):
                expected, source, seen_path = self.expected(case)
                program, overlay = self.show(case)
                try:
                    seen = self.screen_once_it_shows(overlay, expected, 30)
                    count, area = differing_area(seen, expected, self.session.width)
                    if count:
                        write_png(seen_path, self.session, seen)
                    self.assertEqual(count, 0, f"{count} pixels differ from {source} within "
                                     f"(x, y, width, height) {area}; what the screen showed is "
                                     f"in {seen_path.relative_to(ROOT)}")
                finally:
                    program.kill()


    def test_add_fills_the_whole_screen_once(self):
        """The canvas fills the screen-sized overlay with the key colour as it
        first shows; the paint that follows Add draws the text's part alone,
        the rest being that colour already. Wine's GDI trace tells each fill
        and where it reaches."""
        case = next(c for c in CASES if c.name == "origin")
        expected, source, _ = self.expected(case)
        with tempfile.TemporaryFile("w+") as trace:
            program, window, _ = self.open_settings(winedebug="+bitblt", trace=trace)
            try:
                overlay = self.enter_and_add(window, case.text, case.font, case.x, case.y)
                self.assertTrue(overlay, "Add put no overlay up")
                self.placed(overlay)
                seen = self.screen_once_it_shows(overlay, expected, 30)
                self.assertEqual(differing_area(seen, expected, self.session.width)[0], 0,
                                 f"the screen differs from {source}")
            finally:
                program.kill()
            trace.seek(0)
            whole = re.compile(r"NtGdiPatBlt .* vis=\(0,0\)-\(%d,%d\) " % self.size)
            fills = sum(1 for line in trace if whole.search(line))
        self.assertEqual(fills, 1, "fills of the whole screen")


class WatermarkPixelsAt150Percent(WatermarkPixels):
    dpi = 144


if __name__ == "__main__":
    unittest.main()
