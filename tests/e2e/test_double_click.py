"""The tests' own double-click: its clicks are timed by the X server's clock,
and one that the machine's load kept apart for longer than the double-click
time, which the system takes for two single clicks, is sent again, counted
and said, never hidden."""

import contextlib
import io
import unittest
from unittest import mock

import xtest
from harness import DOUBLE_CLICK_MS, MINIMAL_TRAY, SessionTest, tray_icons, wait_for


class DoubleClick(SessionTest):
    def test_clicks_are_spaced_by_the_servers_clock(self):
        for gap in (0, 80, 300):
            with self.subTest(gap=gap):
                measured = xtest.click(self.session.display, 1, 2, gap)
                self.assertEqual(len(measured), 1)
                self.assertGreaterEqual(measured[0], gap)

    def test_a_double_click_that_load_kept_apart_is_sent_again_and_counted(self):
        program = self.start_program(MINIMAL_TRAY)
        icons = wait_for(lambda: tray_icons(self.session), 60)
        self.assertEqual(len(icons), 1, "the least tray program shows its icon")
        # The first double-click as a stall of the machine leaves it: its
        # clicks further apart than the double-click time.
        gaps = iter([DOUBLE_CLICK_MS + 200])
        click = xtest.click

        def stalled_once(display, button, count, gap_ms):
            return click(display, button, count, next(gaps, gap_ms))

        sent_again = self.x.clicks_sent_again
        said = io.StringIO()
        with mock.patch("xtest.click", stalled_once), contextlib.redirect_stderr(said):
            self.x.click(*icons[0], repeat=2)
        self.assertEqual(self.x.clicks_sent_again - sent_again, 1)
        self.assertIn("sent again", said.getvalue())
        self.assertEqual(program.wait(60), 0, "the double-click sent again ends it")


if __name__ == "__main__":
    unittest.main()
