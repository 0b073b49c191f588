"""The watermark on a desktop of several monitors, on a real X server whose
monitors the tests lay out (monitors.py)."""

import time
import unittest

from harness import X, Probe, wait_for
from monitors import Monitor, MonitorSession, wait_until_wine_sees
from process_usage import still, wakeups
from test_overlay import KEY_COLOUR, TEXT_COLOUR, OverlayDriver

WS_EX_TOPMOST, WS_EX_TRANSPARENT, WS_EX_LAYERED = 0x8, 0x20, 0x80000
PRIMARY = Monitor(1920, 1080)
# A 1280 x 1024 monitor right of the primary, left of it, and a second
# 1920 x 1080 one above it.
RIGHT = [PRIMARY, Monitor(1280, 1024, 1920, 0)]
LEFT = [PRIMARY, Monitor(1280, 1024, -1280, 0)]
ABOVE = [PRIMARY, Monitor(1920, 1080, 0, -1080)]
# Once the program has not run for this long after it settled, it is idle:
# looks at the monitors come at least every second at first.
SETTLED_SECONDS = 3
# The span measured once it is idle, long enough to catch any look that
# comes at intervals of up to ten seconds.
IDLE_SECONDS = 10


class MonitorTest(OverlayDriver):
    """A test case whose class shares one session with the monitors of
    `layout`; every test starts with that layout."""

    layout = RIGHT

    @classmethod
    def setUpClass(cls):
        cls.session = MonitorSession(cls.layout, tray=True, dpi=cls.dpi)
        cls.session.start()
        cls.probe = Probe(cls.session)
        cls.x = X(cls.session, cls.probe)

    def setUp(self):
        if self.session.layout != self.layout:
            self.lay_out(self.layout)

    def lay_out(self, layout):
        """Changes the monitors and waits until Windows lists them so."""
        self.session.set_layout(layout)
        self.assertTrue(wait_until_wine_sees(self.probe, self.session),
                        f"Windows does not list the monitors {layout}")

    def watermark_at(self, x, y):
        """Starts the program and puts the watermark at (x, y)."""
        program, window, _ = self.open_settings()
        return program, window, self.add(window, [(4, str(x)), (1, str(y))])

    def text_shows(self, x, y):
        """Whether the text colour shows where the text starts, at (x, y) of the
        virtual screen, as Windows reads the screen and as the X server shows it."""
        def seen():
            rows = self.probe.pixels(x, y, 240, 48)
            return TEXT_COLOUR in {p for row in rows for p in row}
        return wait_for(seen, 20) and TEXT_COLOUR in self.x_pixels(x, y, 240, 48)

    def x_pixels(self, x, y, w, h):
        """The colours the X server shows in a rectangle of the virtual screen."""
        out = self.session.root_pixels(*self.session.to_root(x, y), w, h)
        return {tuple(out[i:i + 3]) for i in range(0, len(out), 3)}

    def assert_standing(self, program, overlay, rect):
        """The watermark stands at rect, topmost, click-through and layered, and the
        program runs with its icon."""
        self.assertEqual(self.x.settled_rect(overlay["hwnd"]), rect)
        described = self.probe.fields("describe", overlay["hwnd"])
        exstyle = int(described["exstyle"], 16)
        for bit in (WS_EX_TOPMOST, WS_EX_LAYERED, WS_EX_TRANSPARENT):
            self.assertTrue(exstyle & bit, hex(bit))
        self.assertEqual(described["layered"], "0xff8800,100,3")
        self.assertEqual(described["visible"], "1")
        self.assertTrue(program.running())
        self.assertEqual(len(wait_for(self.tray_icons, 30) or []), 1, "one notification icon")

    def at_rest(self, program):
        """Waits until the program has stopped running for a while."""
        pid = program.process.pid
        self.assertTrue(wait_for(lambda: still(pid, SETTLED_SECONDS), 60, 0),
                        "the program never comes to rest")

    def assert_ends_idle(self, program):
        """The program comes to rest and then does not run at all: no look at
        the monitors, no timer, no move."""
        self.at_rest(program)
        pid = program.process.pid
        runs = wakeups(pid)
        time.sleep(IDLE_SECONDS)
        self.assertEqual(wakeups(pid) - runs, 0, f"woken in {IDLE_SECONDS} s once at rest")

    def end_by_icon(self, program):
        icons = wait_for(self.tray_icons, 30)
        self.assertEqual(len(icons or []), 1, "one notification icon")
        self.x.click(*icons[0], repeat=2)
        self.assertEqual(program.wait(60), 0, "a left double-click ends the program")


class SeveralMonitors(MonitorTest):
    """The watermark on a monitor beside or above the primary: its place is in
    virtual-screen coordinates, and the text stands there at its size."""

    cases = [(RIGHT, 2100, 300), (LEFT, -1000, 200), (ABOVE, 300, -800)]

    def test_the_watermark_stands_on_the_monitor_its_place_is_on(self):
        for layout, x, y in self.cases:
            with self.subTest(layout=layout):
                self.lay_out(layout)
                program, window, _ = self.open_settings()
                left, top, width, height = (int(v) for v in window["rect"].split(","))
                self.assertEqual((left, top), ((PRIMARY.width - width) // 2,
                                               (PRIMARY.height - height) // 2),
                                 "the settings window is centred on the primary monitor")
                overlay = self.add(window, [(4, str(x)), (1, str(y))])
                self.assert_standing(program, overlay, f"{x},{y},1920,1080")
                self.assertTrue(self.text_shows(x, y), "the text stands at its place")
                self.assertNotIn(KEY_COLOUR, self.x_pixels(x, y, 240, 48), "the key is a hole")
                self.end_by_icon(program)


class SeveralMonitorsAt150Percent(SeveralMonitors):
    dpi = 144
    cases = [(RIGHT, 2100, 300)]


class NearTheEdges(MonitorTest):
    """A watermark near an edge of the desktop, where a window manager pulls
    a window back onto the screen, ends where it is let stand and idle."""

    layout = RIGHT
    places = [(3100, 1000), (3150, 400), (1000, 1060), (-1850, 500), (500, -1050),
              (-1850, -1050), (-1850, 1050), (3150, -1050)]

    def test_a_watermark_near_every_edge_comes_to_rest(self):
        for x, y in self.places:
            with self.subTest(place=(x, y)):
                program, window, _ = self.open_settings()
                try:
                    overlay = self.add(window, [(4, str(x)), (1, str(y))])
                    self.assert_ends_idle(program)
                    self.assertIsNotNone(self.x.settled_rect(overlay["hwnd"]),
                                         "Wine and the X server agree on where it stands")
                    self.assertTrue(program.running())
                finally:
                    program.kill()


if __name__ == "__main__":
    unittest.main()
