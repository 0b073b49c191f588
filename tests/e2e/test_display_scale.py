"""The settings window and the watermark at the display scales that laptops
and 4K screens run at: 125, 150 and 200 %, each held against the same
program at 100 %."""

import unittest

from harness import SETTINGS_TITLE, Probe, Program, X, SessionTest, wait_for
from session import Session

SCREEN = (1920, 1080)
TEXT_AT = (1405, 770)  # the watermark's default place, in physical pixels
TEXT_AREA = (800, 200)  # enough for the default text's first line at 200 %
TABS = 6  # the tab stops, from 添加 round to 添加


def rect(text):
    return tuple(int(v) for v in text.split(","))


def inked_rows(session):
    """The rows of the text area that show anything of the watermark: without
    a compositor its see-through background is a hole to the black root."""
    x, y = TEXT_AT
    w, h = TEXT_AREA
    pixels = session.root_pixels(x, y, w, h)
    return [row for row in range(h) if any(pixels[row * w * 3:(row + 1) * w * 3])]


def measure(session):
    """What the user sees of the program at the session's scale: the settings
    window, its controls and labels, the Tab order, and after Space on 添加
    the overlay and the height of its text."""
    probe = Probe(session)
    x = X(session, probe)
    program = Program(session)
    try:
        window = wait_for(lambda: probe.find(SETTINGS_TITLE), 60)
        xid = x.window(SETTINGS_TITLE)
        assert window and xid, "the settings window did not appear"
        x.activate(xid)
        children = probe.children(window["hwnd"])
        index = {c["hwnd"]: c["index"] for c in children}
        focus = lambda: index.get((probe.focus(window["hwnd"]) or {}).get("focus"))

        def moved_on():
            # A read that a loaded machine lets fail finds no control; only a
            # control other than the last one is a step of the Tab order.
            now = focus()
            return [now] if now not in (None, tab_order[-1]) else []

        tab_order = [wait_for(focus)]
        for _ in range(TABS):
            x.key("Tab")
            tab_order += wait_for(moved_on) or [None]
        labels = probe.labels(window["hwnd"])
        x.key("space")
        overlay = wait_for(lambda: (probe.find(SETTINGS_TITLE) or {}).get("visible") == "0"
                           and probe.find("", window["pid"]), 60)
        assert overlay, "Space on 添加 put no overlay up"
        placed = x.settled_rect(overlay["hwnd"])
        assert placed, "Wine and the X server do not agree on the overlay's place"
        rows = wait_for(lambda: inked_rows(session), 20)
        return dict(window=rect(window["rect"]), client=rect(window["client"]),
                    controls=[c["rect"] for c in children], labels=labels, tab_order=tab_order,
                    overlay=rect(placed), text_height=rows[-1] - rows[0] + 1 if rows else 0)
    finally:
        program.kill()


AT_100 = {}


def setUpModule():
    with Session(*SCREEN, dpi=96) as session:
        AT_100.update(measure(session))




class ScaledSession(SessionTest):
    dpi = 96

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.seen = measure(cls.session)

    def scaled(self, pixels):
        return pixels * self.dpi // 96

    def test_window_is_the_scaled_size_centred(self):
        left, top, width, height = self.seen["window"]
        self.assertEqual((width, height), tuple(self.scaled(v) for v in AT_100["window"][2:]))
        self.assertEqual((left, top), ((SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2))

    def test_every_control_is_scaled_in_place(self):
        self.assertEqual(len(self.seen["controls"]), len(AT_100["controls"]))
        for index, (seen, base) in enumerate(zip(self.seen["controls"], AT_100["controls"])):
            with self.subTest(control=index):
                for got, want in zip(seen, base):
                    self.assertAlmostEqual(got, self.scaled(want), delta=2, msg=f"{seen} {base}")

    def test_every_label_shows_its_whole_text_in_as_many_lines(self):
        line = min(label["shown"][3] for label in self.seen["labels"])
        line_100 = min(label["shown"][3] for label in AT_100["labels"])
        client = (0, 0, *self.seen["client"])
        for label, base in zip(self.seen["labels"], AT_100["labels"]):
            with self.subTest(label=label["text"]):
                self.assertEqual(label["text"], base["text"])
                l, t, w, h = label["shown"]
                cl, ct, cw, ch = label["client"]
                self.assertTrue(cl <= l and ct <= t and l + w <= cl + cw and t + h <= ct + ch,
                                f"text {label['shown']} cut off by its label {label['client']}")
                self.assertTrue(l + w <= client[2] and t + h <= client[3], "cut off by the window")
                self.assertEqual(round(h / line), round(base["shown"][3] / line_100),
                                 "wraps into as many lines as at 100 %")

    def test_tab_order_is_the_same(self):
        self.assertEqual(self.seen["tab_order"], AT_100["tab_order"])

    def test_watermark_stands_at_the_physical_place_in_a_scaled_font(self):
        self.assertEqual(self.seen["overlay"], (*TEXT_AT, *SCREEN))
        self.assertGreater(AT_100["text_height"], 10)
        self.assertAlmostEqual(self.seen["text_height"], self.scaled(AT_100["text_height"]),
                               delta=2)


class At125Percent(ScaledSession):
    dpi = 120


class At150Percent(ScaledSession):
    dpi = 144


class At200Percent(ScaledSession):
    dpi = 192


del ScaledSession  # a base, not a test of its own

if __name__ == "__main__":
    unittest.main()
