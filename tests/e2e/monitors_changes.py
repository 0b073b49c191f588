"""Displays that change while the watermark stands: a monitor switched off and
on, a resolution that changes, a game's temporary mode, several changes in a
row. The watermark keeps running, on top and click-through; while no monitor
shows its text at its place the text stands in view on another, and it comes
back to its place once a monitor shows it again, then rests."""

import unittest

from harness import wait_for
from monitors import Monitor, wait_until_wine_sees
from monitors_layouts import ABOVE, LEFT, PRIMARY, RIGHT, MonitorTest
from process_usage import own_memory_kb
from test_overlay import TEXT_COLOUR
from xwatch import Places

SW_MINIMIZE = 6
WS_MINIMIZE = 0x20000000
# A layout and where the text stands on its second monitor.
RIGHT_PLACE = (2100, 300)
SECONDS = [(RIGHT, RIGHT_PLACE), (LEFT, (-1000, 200)), (ABOVE, (300, -800))]
# After a change that Wine does not announce, the program looks at the
# monitors every second for half a minute, then at doubling waits of up to a
# minute (64 s): a monitor that comes back just after a look is seen at the
# next. A wait for the watermark's return covers that gap, the 5 s for which
# it must then stand still, and a busy machine's delays.
BACK_IN = 64 + 5 + 30


def rect_text(x, y):
    return f"{x},{y},1920,1080"


class MonitorChanges(MonitorTest):
    """Switches monitors off and on as the display settings or the X server
    do, and follows the watermark."""

    def device(self, monitor):
        """Windows' name of the monitor, as the probe lists it (read raw: a
        device name is all backslashes)."""
        code, out = self.probe.run("monitors")
        self.assertEqual(code, 0, out)
        for row in (line[len("monitor="):] for line in out.splitlines()
                    if line.startswith("monitor=")):
            x, y, w, h, _, name = row.split(",", 5)
            if (int(x), int(y), int(w), int(h)) == monitor.rect:
                return name
        self.fail(f"Windows lists no monitor at {monitor.rect}")

    def in_settings(self, device, layout, monitor=None):
        """Switches the device off (no monitor) or on at the monitor's mode
        and place, as the display settings do, which Windows announces, and
        waits until the X server and Windows show the new layout."""
        args = [monitor.width, monitor.height, monitor.x, monitor.y] if monitor else ["off"]
        code, out = self.probe.run("display", device, *args)
        self.assertEqual(code, 0, out)
        self.session.adopt(layout)
        self.assertTrue(wait_for(lambda: self.session.listed_monitors() ==
                                 self.session.expected_listing(), 30))
        self.assertTrue(wait_until_wine_sees(self.probe, self.session),
                        f"Windows does not list the monitors {layout}")

    def assert_left(self, overlay, place):
        """The watermark has left its place, and its text shows on a monitor
        that is there, as Windows reads the screen and as the X server shows
        it. The window system may move it first and the program after, so
        the text is looked for where it stands, until it stands still."""
        def text_elsewhere():
            rect = self.x.settled_rect(overlay["hwnd"], 5)
            if not rect or rect == rect_text(*place):
                return None
            left, top = (int(v) for v in rect.split(",")[:2])
            rows = self.probe.pixels(left, top, 240, 48)
            shown = (TEXT_COLOUR in {p for row in rows for p in row}
                     and TEXT_COLOUR in self.x_pixels(left, top, 240, 48))
            return rect if shown and self.x.settled_rect(overlay["hwnd"], 5) == rect else None

        self.assertIsNotNone(wait_for(text_elsewhere, 60),
                             "the watermark never left a place that no monitor shows, "
                             "or its text shows nowhere")

    def minimise(self, overlay):
        """Minimises the overlay from outside, as Windows does to a window
        whose monitor goes; the probe tells that it was minimised, which the
        program undoes within moments."""
        code, out = self.probe.run("show", overlay["hwnd"], SW_MINIMIZE)
        self.assertEqual(code, 0, out)
        self.assertIn("iconic=1", out.split(), f"not minimised: {self.where(overlay)}")

    def minimised(self, overlay):
        described = self.probe.fields("describe", overlay["hwnd"]) or {}
        return bool(int(described.get("style", "0"), 16) & WS_MINIMIZE)

    def where(self, overlay):
        """What Windows and the X server say of the overlay and the monitors,
        for a failure's message."""
        described = self.probe.fields("describe", overlay["hwnd"]) or {}
        xid = (self.probe.fields("prop", overlay["hwnd"], "__wine_x11_whole_window") or {}).get("prop")
        return (f"Windows: {described.get('rect')}, style {described.get('style')}, "
                f"visible {described.get('visible')}; X: {xid and self.x.shown(xid)}; "
                f"monitors: {(self.probe.fields('monitors') or {}).get('monitor')}")

    def assert_at(self, overlay, place):
        """The watermark comes to stand at its place, as Windows and the X
        server show it."""
        self.assertEqual(wait_for(lambda: self.x.settled_rect(overlay["hwnd"], 5) ==
                                  rect_text(*place), BACK_IN), True,
                         f"the watermark comes back to its place: {self.where(overlay)}")

    def assert_back(self, program, overlay, place):
        """The watermark stands at its place again, as it was, the text shows
        there, and the program rests."""
        self.assert_at(overlay, place)
        self.assert_standing(program, overlay, rect_text(*place))
        self.assertTrue(self.text_shows(*place))
        self.assert_ends_idle(program)


class GoneAndBack(MonitorChanges):
    layout = RIGHT

    def test_a_monitor_right_left_or_above_switched_off_and_on_in_the_display_settings(self):
        for layout, place in SECONDS:
            with self.subTest(second=layout[1]):
                self.lay_out(layout)
                program, _, overlay = self.watermark_at(*place)
                try:
                    device = self.device(layout[1])
                    self.in_settings(device, [PRIMARY, None])
                    self.assert_left(overlay, place)
                    self.in_settings(device, layout, layout[1])
                    self.assert_back(program, overlay, place)
                    self.end_by_icon(program)
                finally:
                    program.kill()

    def test_the_monitor_switched_off_and_on_again_at_the_x_server(self):
        # Wine announces no change made at the X server: the window
        # manager's move of the overlay off the monitor that went is all
        # that tells the program, so only a monitor whose going leaves the
        # overlay on no monitor at all can be followed there.
        place = RIGHT_PLACE
        program, _, overlay = self.watermark_at(*place)
        self.session.set_layout([PRIMARY, None], keep_root=True)
        self.assert_left(overlay, place)
        self.lay_out(RIGHT)
        self.assert_back(program, overlay, place)
        self.end_by_icon(program)

    def test_a_minimised_watermark_comes_back_without_taking_the_focus(self):
        place = RIGHT_PLACE
        program, _, overlay = self.watermark_at(*place)
        cover = self.cover(100, 100, 300, 200)  # the user's program, in the foreground
        self.assertTrue(wait_for(lambda: self.foreground() == cover, 30))
        self.minimise(overlay)
        device = self.device(RIGHT[1])
        self.in_settings(device, [PRIMARY, None])
        self.in_settings(device, RIGHT, RIGHT[1])
        self.assert_back(program, overlay, place)
        self.assertFalse(self.minimised(overlay))
        self.assertEqual(wait_for(lambda: self.foreground() == cover, 30), True,
                         "the user's program keeps the focus")

    def test_a_burst_of_changes_settles_once(self):
        place = RIGHT_PLACE
        program, _, overlay = self.watermark_at(*place)
        xid = self.probe.fields("prop", overlay["hwnd"], "__wine_x11_whole_window")["prop"]
        second = RIGHT[1]
        # A monitor that sleeps and wakes twice, as fast as the display
        # settings take it, from one process; each time it goes, the overlay
        # is moved off it.
        with Places(self.session.display, xid) as seen:
            code, out = self.probe.run("flicker", self.device(second), second.width,
                                       second.height, second.x, second.y, 2)
            self.assertEqual(code, 0, out)
            self.session.adopt(RIGHT)
            self.assert_back(program, overlay, place)
        root_place = self.session.to_root(*place)
        self.assertGreater(len(seen.places), 1, f"the watermark never left: {seen.places}")
        self.assertEqual(seen.arrivals(root_place), 1,
                         f"the watermark comes back once and stays: {seen.places}; each change "
                         f"took {out.split()} ms")

    def test_a_resolution_change_of_the_primary_leaves_the_watermark_standing(self):
        program, _, overlay = self.watermark_at(1405, 770)
        for primary in (Monitor(1600, 900), PRIMARY):
            self.session.set_layout([primary, RIGHT[1]], keep_root=True)
            self.assert_standing(program, overlay, "1405,770,1920,1080")
            self.assertTrue(self.text_shows(1405, 770))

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


class FiftyChanges(MonitorChanges):
    layout = RIGHT
    cycles = 50

    def test_fifty_times_gone_and_back_leave_nothing_behind(self):
        place = RIGHT_PLACE
        program, window, overlay = self.watermark_at(*place)
        pid = window["pid"]
        device = self.device(RIGHT[1])

        def held():
            """What the program holds once it is back and at rest: the window
            system's surfaces come and go while it moves."""
            self.assert_at(overlay, place)
            self.at_rest(program)
            resources = self.probe.fields("resources", pid)
            memory = own_memory_kb(program.process.pid)
            return resources, memory

        def gone_and_back():
            """Minimised, as Windows does to a window whose monitor goes, and
            the monitor off and on: the watermark is shown again and put back."""
            self.minimise(overlay)
            self.in_settings(device, [PRIMARY, None])
            self.in_settings(device, RIGHT, RIGHT[1])
            self.assert_at(overlay, place)

        for _ in range(2):  # the first changes fill Wine's own caches
            gone_and_back()
        before, memory_before = held()
        for _ in range(self.cycles):
            gone_and_back()
        after, memory_after = held()
        self.assertEqual(after, before, "GUI objects (where the system counts them) and windows")
        self.assertLess(memory_after - memory_before, 1024, "kB of memory")
        self.assert_standing(program, overlay, rect_text(*place))


if __name__ == "__main__":
    unittest.main()
