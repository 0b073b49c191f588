"""The settings window as the user meets it: its place, its controls, the
keyboard, the number boxes and the ways to close it."""

import unittest

from harness import SETTINGS_TITLE, SessionTest, wait_for

WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX, WS_MAXIMIZEBOX, WS_THICKFRAME = (
    0x00C00000, 0x00080000, 0x00020000, 0x00010000, 0x00040000)
ES_MULTILINE = 0x4
VK_RETURN = 0x0D
WM_IME_CHAR = 0x0286
PICKER_CLASS = "rt.ColorPicker"
CONTROL_COUNT = 16
# The focus starts on the button; Tab goes on in this order and back to it.
TAB_ORDER = ["添加", "K7MQ:Qorvath", "picker", "25", "1405", "770"]

# Each caption and what the user finds directly below it: the colour picker,
# or a box by the text it starts with.
CAPTIONS = {
    "颜色：": "picker",
    "字号：": "25",
    "横向坐标 X：": "1405",
    "纵向坐标 y：": "770",
    "内容：": "K7MQ:Qorvath",
}

# What the user sees at 100 %: every control, from the top of the stacking
# order down, by what it shows (the colour picker: "picker"), and its place
# in the window's client area as left, top, width and height.
LAYOUT_AT_100_PERCENT = [
    ("4、快乐分享，快乐交流", (8, 447, 144, 24)),
    ("3、软件就是个工具，有用就行", (8, 423, 304, 16)),
    ("2、工具不是给您写的，不是所有人都像您一样厉害，您觉得    垃圾自己写一个出来给大家用。",
     (8, 391, 320, 32)),
    ("1、喜欢就用，不喜欢就不用，有能力自行DIY，说的很清楚", (8, 367, 320, 16)),
    ("纵向坐标 y：", (240, 48, 72, 24)),
    ("770", (240, 72, 80, 32)),
    ("版本:v3.0", (272, 472, 64, 32)),
    ("横向坐标 X：", (152, 48, 72, 24)),
    ("1405", (152, 72, 80, 32)),
    ("25", (88, 72, 56, 32)),
    ("字号：", (90, 48, 96, 24)),
    ("颜色：", (16, 48, 96, 24)),
    ("picker", (8, 72, 72, 32)),
    ("内容：", (16, 128, 192, 24)),
    ("K7MQ:Qorvath", (11, 152, 308, 88)),
    ("添加", (117, 262, 96, 40)),
]


def inside(inner, outer):
    (il, it, iw, ih), (ol, ot, ow, oh) = inner, outer
    return ol <= il and ot <= it and il + iw <= ol + ow and it + ih <= ot + oh


def name(child):
    return "picker" if child["cls"] == PICKER_CLASS else child["text"]


class SettingsWindowOnFullHd(SessionTest):
    size = (1920, 1080)

    def fields_below_captions(self, window):
        """For each caption, the nearest control below its text whose left and
        right edges span the text's start, and the gap between the two."""
        children = self.probe.children(window["hwnd"])
        shown = {label["text"]: label["shown"] for label in self.probe.labels(window["hwnd"])}
        fields = [c for c in children if c["cls"].lower() != "static"]
        found = {}
        for caption in CAPTIONS:
            self.assertIn(caption, shown, "a caption is missing")
            left, top, _, height = shown[caption]
            below = [f for f in fields if f["rect"][0] <= left < f["rect"][0] + f["rect"][2]
                     and f["rect"][1] >= top + height]
            self.assertTrue(below, f"nothing lies below {caption}")
            nearest = min(below, key=lambda f: f["rect"][1])
            found[caption] = nearest, nearest["rect"][1] - (top + height), height
        return found

    def test_window_is_centred_with_its_title_frame_and_controls(self):
        program, window, _ = self.open_settings()
        self.assertEqual(window["title"], SETTINGS_TITLE)
        self.assertEqual(window["rect"], "791,274,337,531")
        style = int(window["style"], 16)
        for bit in (WS_CAPTION, WS_SYSMENU, WS_MINIMIZEBOX):
            self.assertTrue(style & bit, hex(bit))
        self.assertFalse(style & WS_MAXIMIZEBOX)
        self.assertFalse(style & WS_THICKFRAME, "the window must not be resizable")
        self.assertEqual(window["owner"], "0x0", "an unowned window has a taskbar button")
        children = self.probe.children(window["hwnd"])
        self.assertEqual(len(children), CONTROL_COUNT)
        multiline = [c for c in children if c["cls"].lower() == "edit" and c["style"] & ES_MULTILINE]
        self.assertEqual([c["text"] for c in multiline], ["K7MQ:Qorvath"])

    def test_every_control_sits_at_its_place(self):
        _, window, _ = self.open_settings()
        children = self.probe.children(window["hwnd"])
        self.assertEqual([name(c) for c in children], [shown for shown, _ in LAYOUT_AT_100_PERCENT])
        for child, (shown, rect) in zip(children, LAYOUT_AT_100_PERCENT):
            with self.subTest(control=shown):
                self.assertEqual(child["rect"], rect)

    def test_every_label_shows_its_whole_text(self):
        # Measured in each label's own font: a text wider or taller than its
        # label, or running past the window's edge, is cut off on the screen.
        _, window, _ = self.open_settings()
        client = (0, 0, *(int(v) for v in window["client"].split(",")))
        labels = self.probe.labels(window["hwnd"])
        statics = [c for c in self.probe.children(window["hwnd"]) if c["cls"].lower() == "static"]
        self.assertEqual(len(labels), len(statics))
        self.assertGreaterEqual(len(labels), len(CAPTIONS))
        for label in labels:
            with self.subTest(label=label["text"]):
                self.assertTrue(label["text"])
                self.assertTrue(inside(label["shown"], label["client"]),
                                f"text {label['shown']} cut off by its label {label['client']}")
                self.assertTrue(inside(label["shown"], client),
                                f"text {label['shown']} cut off by the window {client}")

    def test_each_box_lies_directly_below_its_caption(self):
        _, window, _ = self.open_settings()
        for caption, (field, gap, line) in self.fields_below_captions(window).items():
            with self.subTest(caption=caption):
                self.assertEqual(name(field), CAPTIONS[caption])
                self.assertLessEqual(gap, line, "no more than a line's height between them")

    def test_chinese_labels_show_glyphs_not_boxes(self):
        # "纵向坐标 y：" and "横向坐标 X：" differ in their first character only.
        # Missing glyphs would draw the same box for both; real glyphs differ.
        _, window, _ = self.open_settings()
        origin_x, origin_y = (int(v) for v in window["origin"].split(","))
        shown = {label["text"]: label["shown"] for label in self.probe.labels(window["hwnd"])}

        def first_character(caption):
            left, top, _, height = shown[caption]
            return self.probe.pixels(origin_x + left, origin_y + top, height, height)

        y_caption, x_caption = first_character("纵向坐标 y："), first_character("横向坐标 X：")
        face = tuple(y_caption[0][0])
        ink = lambda cell: sum(p != face for row in cell for p in row)
        self.assertGreater(ink(y_caption), 10, "the label draws something")
        self.assertNotEqual(y_caption, x_caption, "two different characters must look different")

    def test_focus_starts_on_the_button_and_tab_cycles_both_ways(self):
        _, window, _ = self.open_settings()
        children = {c["hwnd"]: c for c in self.probe.children(window["hwnd"])}
        order = TAB_ORDER + TAB_ORDER[:1]

        def focused_name():
            child = children.get(self.focused(window))
            return None if child is None else name(child)

        self.assertEqual(wait_for(lambda: focused_name() == "添加"), True)
        for expected in order[1:]:
            self.x.key("Tab")
            self.assertTrue(wait_for(lambda: focused_name() == expected),
                            f"Tab should reach {expected}, focus is on {focused_name()}")
        for expected in reversed(order[:-1]):
            self.x.key("shift+Tab")
            self.assertTrue(wait_for(lambda: focused_name() == expected),
                            f"Shift+Tab should reach {expected}, focus is on {focused_name()}")

    def tab_to(self, window, field):
        """Tabs from the button to the field, and waits until it has the focus."""
        for _ in range(TAB_ORDER.index(name(field))):
            self.x.key("Tab")
        self.assertTrue(wait_for(lambda: self.focused(window) == field["hwnd"]))

    def text_of(self, window, field):
        for child in self.probe.children(window["hwnd"]):
            if child["hwnd"] == field["hwnd"]:
                return child["text"]
        return None

    def boxes(self, window):
        return {caption: field for caption, (field, _, _) in self.fields_below_captions(window).items()}

    def test_number_boxes_drop_letters_and_normalise_on_leaving(self):
        _, window, _ = self.open_settings()
        boxes = self.boxes(window)
        size_box, x_box, y_box = boxes["字号："], boxes["横向坐标 X："], boxes["纵向坐标 y："]
        self.tab_to(window, size_box)
        self.x.type("0")
        self.x.key("Tab")  # to X
        self.assertTrue(wait_for(lambda: self.text_of(window, size_box) == ""),
                        "a lone 0 becomes the empty text")
        self.x.type("12a3")
        self.assertTrue(wait_for(lambda: self.text_of(window, x_box) == "123"),
                        self.text_of(window, x_box))
        self.x.key("Tab")  # to Y
        cases = [("99999999999", "2147483647"), ("-99999999999", "-2147483648"),
                 ("  42abc", "42"), ("--5", ""), ("-", "")]
        for pasted, shown in cases:
            self.x.key("ctrl+a")
            self.x.paste(pasted)
            self.assertTrue(wait_for(lambda: self.text_of(window, y_box) == pasted),
                            f"paste {pasted!r} gave {self.text_of(window, y_box)!r}")
            self.x.key("shift+Tab")
            self.assertTrue(wait_for(lambda: self.text_of(window, y_box) == shown),
                            f"{pasted!r} should show {shown!r}, not {self.text_of(window, y_box)!r}")
            self.x.key("Tab")

    def test_characters_from_an_input_method_reach_the_text_box_only(self):
        _, window, _ = self.open_settings()
        boxes = self.boxes(window)
        text_box, size_box = boxes["内容："], boxes["字号："]
        # Posted in this order, the number box's characters are handled before
        # the text box shows its own.
        for char in ("a", "水"):
            for box in (size_box, text_box):
                self.probe.run("post", box["hwnd"], WM_IME_CHAR, ord(char), 1)
        self.assertTrue(wait_for(lambda: "a水" in (self.text_of(window, text_box) or "")),
                        repr(self.text_of(window, text_box)))
        self.assertEqual(self.text_of(window, size_box), "25")

    def test_enter_breaks_lines_only_in_the_text_box(self):
        _, window, _ = self.open_settings()
        boxes = self.boxes(window)
        size_box, text_box = boxes["字号："], boxes["内容："]
        self.tab_to(window, size_box)
        self.press_handled(window, VK_RETURN, "Return")
        self.assertEqual(self.text_of(window, size_box), "25")
        self.assertEqual(self.focused(window), size_box["hwnd"])
        self.assertEqual(self.probe.find(SETTINGS_TITLE)["visible"], "1", "Enter must not run Add")
        for _ in range(2):
            self.x.key("shift+Tab")
        self.x.key("End", "Return")
        self.x.type("x")
        self.assertTrue(wait_for(lambda: self.text_of(window, text_box) == "K7MQ:Qorvath\r\nx"),
                        repr(self.text_of(window, text_box)))

    def test_escape_closes_and_ends_with_code_0(self):
        program, _, _ = self.open_settings()
        self.x.key("Escape")
        self.assertEqual(program.wait(), 0)

    def test_alt_f4_closes_and_ends_with_code_0(self):
        program, _, _ = self.open_settings()
        self.x.key("alt+F4")
        self.assertEqual(program.wait(), 0)


class SettingsWindowOnSmallScreen(SessionTest):
    size = (1366, 768)
    tray = False

    def test_window_is_centred_on_a_1366_by_768_screen(self):
        program, window, _ = self.open_settings()
        self.assertEqual(window["rect"], "514,118,337,531")
        self.probe.run("close", window["hwnd"])
        self.assertEqual(program.wait(), 0)


if __name__ == "__main__":
    unittest.main()
