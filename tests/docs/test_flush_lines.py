"""The flushes that docs/PERFORMANCE.md counts at Add are read from Wine's
traces by bench/flush_lines.py; a line miscounted there would show a
flush that never happened, or hide one, in every table of the page."""

import sys
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "bench"))
from flush_lines import flushed_whole  # noqa: E402

WINE8 = ("00e0:trace:bitblt:x11drv_surface_flush flushing 0x82672210 {size} bounds {rect} "
         "bits 0x7fdc29e08000")
WINE10 = ("00fc:trace:win:window_surface_flush Flushing hwnd 0x2009a, surface 0x55d075d06fb0 "
          "{surface}, bounds (0,0)-(1920,1080), dirty {rect}")


class FlushLines(unittest.TestCase):
    def test_a_flush_counts_when_it_covers_the_whole_window(self):
        # As Wine 8 and Wine 10 trace them for a window of 1920x1080, whose
        # surfaces have rows to spare.
        cases = [
            (WINE8.format(size="1920x1088", rect="(0,0)-(1920,1080)"), True),
            (WINE8.format(size="1920x1088", rect="(0,0)-(258,78)"), False),
            (WINE8.format(size="1920x1088", rect="(0,1)-(1920,1080)"), False),
            (WINE8.format(size="400x304", rect="(0,0)-(400,300)"), False),
            (WINE10.format(surface="(0,0)-(1920,1152)", rect="(0,0)-(1920,1152)"), True),
            (WINE10.format(surface="(0,0)-(1920,1152)", rect="(0,0)-(1920,1081)"), True),
            (WINE10.format(surface="(0,0)-(1920,1152)", rect="(0,5)-(224,39)"), False),
            (WINE10.format(surface="(100,50)-(500,350)", rect="(0,0)-(400,300)"), False),
            ("00fc:trace:win:NtUserSetLayeredWindowAttributes (0,0)-(1920,1080)", False),
        ]
        for line, whole in cases:
            with self.subTest(line=line):
                self.assertEqual(flushed_whole(line, 1920, 1080), whole)


if __name__ == "__main__":
    unittest.main()
