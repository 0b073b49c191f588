#!/usr/bin/env python3
"""Records what the watermark puts on the screen in each case of
test_watermark_pixels.py, under the running Wine, as the screens that test
holds the program against. Run it on a program whose screens are known to
be right, under Wine 8 with the shipped i686 build first: another Wine or
the x86_64 build then keeps only the screens that it draws differently.

    python3 tests/e2e/record_screens.py
    WATERMARK_BUILD=build/win64 python3 tests/e2e/record_screens.py
    scripts/wine10 run env WATERMARK_WINEPREFIX=$PWD/build/wineprefix-wine10 \\
        python3 tests/e2e/record_screens.py
"""

import sys
import unittest

from test_watermark_pixels import (CASES, PixelDriver, case_file, png_pixels, recorded,
                                   recorded_screens, screen, write_png)


class Recorder(PixelDriver):
    def record(self):
        own, *shared = recorded_screens()
        for case in CASES:
            program, overlay = self.show(case)
            try:
                # Recorded once two reads, the program answering between
                # them, agree.
                seen = screen(self.session)
                while (now := self.screen_once_it_shows(overlay, seen, 0)) != seen:
                    seen = now
            finally:
                program.kill()
            path = own / case_file(case, self.dpi)
            base = recorded(shared, path.name)
            if base and png_pixels(base) == seen:
                path.unlink(missing_ok=True)
            else:
                write_png(path, self.session, seen)
                print(f"recorded {path}", flush=True)


class At100Percent(Recorder):
    def test_record(self):
        self.record()


class At150Percent(Recorder):
    dpi = 144

    def test_record(self):
        self.record()


if __name__ == "__main__":
    sys.exit(not unittest.main(exit=False, argv=sys.argv[:1]).result.wasSuccessful())
