"""The settings window as a screen reader reads it, from another process,
through the same accessible objects that Narrator and NVDA get."""

import unittest

from harness import SessionTest, wait_for

ROLE_SYSTEM_TEXT, ROLE_SYSTEM_PUSHBUTTON, ROLE_SYSTEM_BUTTONDROPDOWN = 42, 43, 56

# Each control, found by its place, with the name and role a listener hears.
# The stacking order puts another label before the font size box and none
# before the colour picker: a proxy left alone names them wrongly.
CONTROLS = [
    ((8, 72, 72, 32), "颜色：", ROLE_SYSTEM_BUTTONDROPDOWN),
    ((88, 72, 56, 32), "字号：", ROLE_SYSTEM_TEXT),
    ((152, 72, 80, 32), "横向坐标 X：", ROLE_SYSTEM_TEXT),
    ((240, 72, 80, 32), "纵向坐标 y：", ROLE_SYSTEM_TEXT),
    ((11, 152, 308, 88), "内容：", ROLE_SYSTEM_TEXT),
    ((117, 262, 96, 40), "添加", ROLE_SYSTEM_PUSHBUTTON),
]
PICKER = CONTROLS[0][0]
BUTTON = CONTROLS[-1][0]
NO_FOCUS = "0x0"


class SettingsWindowToAScreenReader(SessionTest):
    tray = False

    def accessible(self, window, rect):
        child = next(c for c in self.probe.children(window["hwnd"]) if c["rect"] == rect)
        return self.probe.answered("accessible", child["hwnd"]) or {}

    def test_each_control_is_named_by_its_own_caption(self):
        _, window, _ = self.open_settings()
        for rect, name, role in CONTROLS:
            with self.subTest(name=name):
                read = self.accessible(window, rect)
                self.assertEqual(read.get("name"), name)
                self.assertEqual(read.get("role"), str(role))

    def test_the_colour_picker_says_its_colour_and_follows_a_keyboard_pick(self):
        _, window, _ = self.open_settings()
        self.assertEqual(self.accessible(window, PICKER).get("value"), "红 22，绿 175，蓝 241")
        children = self.probe.children(window["hwnd"])
        picker = next(c for c in children if c["rect"] == PICKER)
        button = next(c for c in children if c["rect"] == BUTTON)
        self.assertTrue(wait_for(lambda: self.focused(window) == button["hwnd"]))
        self.x.key("Tab", "Tab")  # from 添加 over the text box to the picker
        self.assertTrue(wait_for(lambda: self.focused(window) == picker["hwnd"]))
        # The colour is in no cell, so the palette opens on the entry below the
        # grid; Up goes to the first cell of the last row, Right to the next.
        # While the activation passes to the palette no window has the focus.
        self.x.key("space")
        self.assertTrue(wait_for(
            lambda: self.focused(window) not in (None, NO_FOCUS, picker["hwnd"])))
        self.x.key("Up", "Right", "Return")
        self.assertTrue(wait_for(lambda: self.focused(window) == picker["hwnd"]))
        value = lambda: self.accessible(window, PICKER).get("value")
        self.assertTrue(wait_for(lambda: value() == "红 255，绿 204，蓝 153"), value())

    def test_the_accessibility_libraries_load_only_when_a_client_asks(self):
        _, window, _ = self.open_settings()

        def modules():
            return {m.lower() for m in self.probe.fields("modules", window["pid"])["module"]}

        before = modules()
        self.assertIn("veltrani.exe", before)
        self.assertFalse({"oleacc.dll", "oleaut32.dll"} & before, "loaded at start-up")
        self.accessible(window, PICKER)
        self.assertLessEqual({"oleacc.dll", "oleaut32.dll"}, modules())


if __name__ == "__main__":
    unittest.main()
