"""Whatever is typed or pasted, Add still puts an overlay up, the program keeps
answering, and the tray icon still ends it."""

import unittest

from harness import wait_for
from test_overlay import OverlayDriver


class BadInput(OverlayDriver):
    def run_case(self, text=None, font=None, x=None, y=None, end_by_tray=False):
        program, window, _ = self.open_settings()
        # A case that fails leaves no program behind for the next one to find.
        try:
            overlay = self.enter_and_add(window, text, font, x, y)
            self.assertTrue(overlay, "Add put no overlay up")
            self.assertEqual(overlay["visible"], "1")
            overlay = dict(overlay, rect=self.placed(overlay))
            self.assertTrue(wait_for(lambda: self.probe.run("ping", overlay["hwnd"])[0] == 0, 60),
                            "the program answers")
            if end_by_tray:
                icons = wait_for(self.tray_icons, 30)
                self.assertTrue(icons)
                self.x.click(*icons[0], repeat=2)
                self.assertEqual(program.wait(60), 0)
            else:
                self.assertTrue(program.running())
        finally:
            program.kill()
        return overlay

    def test_a_very_long_text(self):
        # Wine's multi-line edit control lays out a long paragraph in
        # quadratic time: a million characters take it many minutes where
        # Windows takes moments, so the length here is what Wine manages.
        self.run_case(text="水印" * 10000, end_by_tray=True)

    def test_ten_thousand_lines(self):
        self.run_case(text="\n".join(f"line {i}" for i in range(10000)))

    def test_font_sizes_at_and_past_the_extremes(self):
        for font in ("0", "-1", "2147483647", "100000"):
            with self.subTest(font=font):
                self.run_case(font=font)

    def test_positions_at_and_past_the_clamps(self):
        cases = [("32627", "-32627", "32627,-32627"), ("99999999999", "-99999999999", "32627,-32627"),
                 ("-32628", "32628", "-32627,32627")]
        for x, y, rect in cases:
            with self.subTest(x=x, y=y):
                overlay = self.run_case(x=x, y=y)
                self.assertTrue(overlay["rect"].startswith(rect + ","), overlay["rect"])

    def test_junk_pasted_into_every_number_box(self):
        overlay = self.run_case(font="abc\u6c34", x="\uff11\uff12\uff13", y="1e9x", end_by_tray=True)
        self.assertTrue(overlay["rect"].startswith("0,1,"), overlay["rect"])


if __name__ == "__main__":
    unittest.main()
