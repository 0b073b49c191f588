"""Displays that change while the watermark stands: a monitor switched off and
on, a resolution that changes, a game's temporary mode, several changes in a
row. The watermark keeps running, on top and click-through, and comes back to
its place once a monitor shows it again."""

import time
import unittest

from harness import wait_for
from monitors import Monitor
from process_usage import status
from monitors_layouts import PRIMARY, RIGHT, MonitorTest

SECOND = RIGHT[1]
PLACE = (2100, 300)  # on the second monitor
PLACE_RECT = f"{PLACE[0]},{PLACE[1]},1920,1080"
SW_MINIMIZE = 6
# Windows' names of the two monitors, as the probe lists them.
SECOND_DEVICE = r"\\.\DISPLAY2"


class DisplayChanges(MonitorTest):
    layout = RIGHT

    def second_off(self):
        self.session.set_layout([PRIMARY, None], keep_root=True)

    def assert_back(self, program, overlay):
        """The watermark stands at its place again, as it was, and the text shows there."""
        self.assertEqual(wait_for(lambda: self.x.settled_rect(overlay["hwnd"], 5) == PLACE_RECT,
                                  60), True, "the watermark comes back to its place")
        self.assert_standing(program, overlay, PLACE_RECT)
        self.assertTrue(self.text_shows(*PLACE))

    def assert_elsewhere(self, program, overlay):
        """While no monitor shows its place the system decides where the overlay
        goes; it runs on, and Wine and the X server agree on where it is."""
        self.assertTrue(program.running())
        self.assertIsNotNone(self.x.settled_rect(overlay["hwnd"]),
                             "Wine and the X server agree on where the overlay is")
        self.assertEqual(len(wait_for(self.tray_icons, 30) or []), 1, "the icon stays")

    def test_the_monitor_switched_off_and_on_again_at_the_x_server(self):
        program, _, overlay = self.watermark_at(*PLACE)
        self.second_off()
        self.assert_elsewhere(program, overlay)
        self.lay_out(RIGHT)
        self.assert_back(program, overlay)
        self.end_by_icon(program)

    def test_the_monitor_switched_off_and_on_again_in_the_display_settings(self):
        program, _, overlay = self.watermark_at(*PLACE)
        code, out = self.probe.run("display", SECOND_DEVICE, "off")
        self.assertEqual(code, 0, out)
        self.session.layout = [PRIMARY, None]
        self.assertTrue(wait_for(lambda: self.session.listed_monitors() ==
                                 [("DUMMY0", 1920, 1080, 0, 0)], 30))
        self.assert_elsewhere(program, overlay)
        code, out = self.probe.run("display", SECOND_DEVICE, SECOND.width, SECOND.height,
                                   SECOND.x, SECOND.y)
        self.assertEqual(code, 0, out)
        self.session.layout = list(RIGHT)
        self.assert_back(program, overlay)

    def test_a_resolution_change_of_the_primary_leaves_the_watermark_standing(self):
        program, _, overlay = self.watermark_at(1405, 770)
        for primary in (Monitor(1600, 900), PRIMARY):
            self.session.set_layout([primary, SECOND], keep_root=True)
            self.assert_standing(program, overlay, "1405,770,1920,1080")
            self.assertTrue(self.text_shows(1405, 770))

    def test_several_changes_in_a_row_settle_once(self):
        program, _, overlay = self.watermark_at(*PLACE)
        xid = self.probe.fields("prop", overlay["hwnd"], "__wine_x11_whole_window")["prop"]
        # A monitor that sleeps and wakes twice, as fast as the X server takes it.
        for layout in ([PRIMARY, None], RIGHT, [PRIMARY, None], RIGHT):
            self.session.set_layout(layout, keep_root=True)
        places = []
        deadline = time.monotonic() + 8
        while time.monotonic() < deadline:
            shown = self.x.shown(xid)
            if shown and (not places or places[-1] != shown["rect"]):
                places.append(shown["rect"])
        self.assertEqual(places[-1], PLACE_RECT, places)
        self.assertLessEqual(places.count(PLACE_RECT), 1,
                             f"the watermark comes back once and stays: {places}")
        self.assert_back(program, overlay)

    def test_a_minimised_watermark_comes_back_without_taking_the_focus(self):
        program, _, overlay = self.watermark_at(*PLACE)
        cover = self.cover(100, 100, 300, 200)  # the user's program, in the foreground
        self.assertTrue(wait_for(lambda: self.foreground() == cover, 30))
        self.probe.run("show", overlay["hwnd"], SW_MINIMIZE)
        self.second_off()
        self.lay_out(RIGHT)
        self.assert_back(program, overlay)
        self.assertEqual(wait_for(lambda: self.foreground() == cover, 30), True,
                         "the user's program keeps the focus")

    def foreground(self):
        return (self.probe.fields("foreground") or {}).get("foreground")


class TemporaryChange(MonitorTest):
    layout = [PRIMARY]

    def test_a_games_full_screen_mode_moves_nothing_for_good(self):
        program, _, overlay = self.watermark_at(1405, 770)
        game = self.probe.full_screen(800, 600)
        self.assertIsNotNone(game, "the game's mode was refused")
        self.addCleanup(self.close_input, game)
        self.assertTrue(wait_for(lambda: self.session.listed_monitors()[0][1:3] == (800, 600), 30))
        self.assertTrue(program.running())
        self.close_input(game)
        self.assertTrue(wait_for(lambda: self.session.listed_monitors()[0][1:3] == (1920, 1080),
                                 30))
        self.assertEqual(wait_for(lambda: self.x.settled_rect(overlay["hwnd"], 5) ==
                                  "1405,770,1920,1080", 60), True)
        self.assert_standing(program, overlay, "1405,770,1920,1080")


class FiftyChanges(MonitorTest):
    layout = RIGHT

    def test_fifty_display_changes_leave_nothing_behind(self):
        program, window, overlay = self.watermark_at(*PLACE)
        pid = window["pid"]

        def held():
            self.assertEqual(wait_for(lambda: self.x.settled_rect(overlay["hwnd"], 5) ==
                                      PLACE_RECT, 60), True)
            resources = self.probe.fields("resources", pid)
            memory = int(status(program.process.pid)["VmRSS"].split()[0])
            return resources, memory

        for _ in range(2):  # the first changes fill Wine's own caches
            self.change_second_monitor()
        before, memory_before = held()
        for _ in range(25):
            self.change_second_monitor()
        after, memory_after = held()
        self.assertEqual(after, before, "GUI objects (where the system counts them) and windows")
        self.assertLess(memory_after - memory_before, 1024, "kB of memory")
        self.assert_standing(program, overlay, PLACE_RECT)

    def change_second_monitor(self):
        """Two changes, made as the display settings make them: the second
        monitor at another resolution, then at its own again."""
        for width, height in ((1024, 768), (SECOND.width, SECOND.height)):
            code, out = self.probe.run("display", SECOND_DEVICE, width, height, SECOND.x, SECOND.y)
            self.assertEqual(code, 0, out)


if __name__ == "__main__":
    unittest.main()
