"""Add puts the watermark on the desktop; the tray icon is the only way out."""

import time
import unittest

from harness import SETTINGS_TITLE, SessionTest, origin, tray_icons, wait_for
from process_usage import cpu_ms, still, wakeups

WS_EX_TOPMOST, WS_EX_TRANSPARENT, WS_EX_TOOLWINDOW, WS_EX_LAYERED = 0x8, 0x20, 0x80, 0x80000
VK_F4 = 0x73
PALETTE_CLASS = "rt.ColorPalette"
WM_DISPLAYCHANGE = 0x7E
TEXT_COLOUR = (0x16, 0xAF, 0xF1)
KEY_COLOUR = (0x00, 0x88, 0xFF)
COVER_COLOUR = (0x00, 0xFF, 0x00)  # the probe's covering window
TEXT_AREA = (1405, 770, 240, 48)  # where the default values put the text
PICKER_CLASS = "rt.ColorPicker"
# The red cell, third row, first column, in the palette's client area: 4-pixel
# margins and 20-pixel cells at 100 %.
RED_CELL = (4 + 10, 4 + 2 * 20 + 10)
# Once the icon is in, the program runs only when something happens to it:
# no timer, no polling. A span this long catches any timer that fires more
# often; the Windows-side tests check that the tray's retry timer is gone.
IDLE_SECONDS = 30
# What the pointer's arrival at a place makes the program do is over once it
# has not run for this long.
SETTLED_SECONDS = 2
TRAY_CALLBACK, TRAY_ICON_ID = 0x8064, 100
WM_CONTEXTMENU, WM_LBUTTONUP, WM_RBUTTONUP = 0x7B, 0x202, 0x205
NIN_SELECT, NIN_KEYSELECT = 0x400, 0x401


class OverlayDriver(SessionTest):
    """Presses Add and finds the overlay and the tray icon."""

    size = (1920, 1080)

    def add(self, program_window, edits=()):
        """Fills the boxes through the keyboard, as (Tab count, text) steps ending in the Y
        box, then presses Add with Space on the focused button."""
        for tabs, text in edits:
            for _ in range(tabs):
                self.x.key("Tab")
            if text:
                self.x.type(text)
            else:
                self.x.key("BackSpace")
        if edits:
            self.x.key("Tab")  # from the Y box round to the button
        button = self.control(program_window, text="添加")
        self.assertTrue(wait_for(lambda: self.focused(program_window) == button["hwnd"]),
                        "the focus is on 添加 before Space")
        self.x.key("space")
        settings = wait_for(lambda: (self.probe.find(SETTINGS_TITLE) or {}).get("visible") == "0", 60)
        self.assertTrue(settings, "Add hides the settings window")
        overlay = wait_for(lambda: self.probe.find("", program_window["pid"]), 60)
        self.assertIsNotNone(overlay, "no overlay window")
        return dict(overlay, rect=self.placed(overlay))

    def enter_and_add(self, window, text=None, font=None, x=None, y=None):
        """Replaces what the text, font size, X and Y boxes hold through the
        clipboard (None leaves a box as it starts, "" empties it), clicks 添加
        and returns the overlay once Add has hidden the settings window, or
        None."""
        # Each control by the text it starts with, found before anything is
        # pasted: while the program lays out a long text it answers nobody,
        # and the probe would read no control's text.
        controls = {c["text"]: c for c in self.probe.children(window["hwnd"])}
        for shown, value in [("K7MQ:Qorvath", text), ("25", font), ("1405", x), ("770", y)]:
            if value is not None:
                self.click_middle(window, controls[shown])
                self.x.key("ctrl+Home", "shift+ctrl+End", "Delete")
                if value:
                    self.x.paste(value)
        self.click_middle(window, controls["添加"])
        return wait_for(lambda: (self.probe.find(SETTINGS_TITLE) or {}).get("visible") == "0"
                        and self.probe.find("", window["pid"]), 60)

    def placed(self, overlay):
        """The overlay's rectangle once the window manager has had its say, if any."""
        rect = self.x.settled_rect(overlay["hwnd"])
        self.assertIsNotNone(rect, "Wine and the X server do not agree on the overlay's place")
        return rect

    def shows(self, area, *colours):
        """Whether the screen shows every one of the colours in the area; None when the
        probe read no pixels, which tells neither."""
        rows = self.probe.pixels(*area)
        if not rows:
            return None
        seen = {p for row in rows for p in row}
        return all(colour in seen for colour in colours)

    def tray_icons(self):
        return tray_icons(self.session)


class OverlayTest(OverlayDriver):
    def test_default_values_put_the_watermark_at_1405_770(self):
        program, window, _ = self.open_settings()
        overlay = self.add(window)
        self.assertEqual(overlay["rect"], "1405,770,1920,1080")
        self.assertEqual(overlay["client"], "1920,1080", "no frame, no caption")
        exstyle = int(overlay["exstyle"], 16)
        for bit in (WS_EX_TOPMOST, WS_EX_LAYERED, WS_EX_TRANSPARENT):
            self.assertTrue(exstyle & bit, hex(bit))
        self.assertEqual(overlay["layered"], "0xff8800,100,3")
        self.assertEqual(overlay["visible"], "1")
        self.assertNotEqual(overlay["owner"], "0x0", "owned, so it has no taskbar button")
        self.assertEqual(overlay["owner_visible"], "0")
        self.assertTrue(int(overlay["owner_exstyle"], 16) & WS_EX_TOOLWINDOW)
        self.assertEqual(self.probe.answered("children", overlay["hwnd"]), {}, "the canvas is gone")
        self.assertTrue(program.running())

        # Without a compositor the X server shows the text at full colour, and
        # the key colour is a hole through to the black root window. The
        # overlay paints once it stands, and the screen shows it a moment later.
        def drawn():
            flat = [p for row in self.probe.pixels(*TEXT_AREA) for p in row]
            return flat if TEXT_COLOUR in flat else None

        flat = wait_for(drawn, 20) or []
        self.assertIn(TEXT_COLOUR, flat, "the text is drawn in the chosen colour")
        self.assertNotIn(KEY_COLOUR, flat, "the key colour is see-through")
        self.assertEqual(self.probe.pixels(1405 + 400, 770 + 200, 1, 1), [[(0, 0, 0)]])

    def watermark_icon(self):
        """Puts the watermark up and returns the program and its notification icon."""
        program, window, _ = self.open_settings()
        self.add(window)
        icons = wait_for(self.tray_icons, 30)
        self.assertEqual(len(icons), 1, "one notification icon")
        return program, icons[0]

    def end_by_double_click(self, program, icon):
        self.x.click(*icon, repeat=2)
        self.assertEqual(program.wait(60), 0, "a left double-click ends the program")
        self.assertTrue(wait_for(lambda: not self.tray_icons(), 30), "no icon is left behind")

    def test_only_a_double_click_on_the_icon_ends_the_program(self):
        program, icon = self.watermark_icon()
        self.x.click(*icon)
        self.x.click(*icon, button=3)
        self.assertIsNone(program.wait(2), "single and right clicks leave it running")
        self.x.key("Escape")  # closes a menu, if any appeared
        self.end_by_double_click(program, icon)

    def test_a_keyboard_selection_of_the_icon_ends_the_program_and_nothing_else_but_a_double_click(self):
        # What the shell sends under version 4: the message in lParam's low
        # word, the icon's identifier in its high word. A send returns once
        # the program has handled the message; one that ended it fails.
        program, window, _ = self.open_settings()
        overlay = self.add(window)
        for message in (WM_LBUTTONUP, NIN_SELECT, WM_RBUTTONUP, WM_CONTEXTMENU):
            code, _ = self.probe.run("send", overlay["hwnd"], TRAY_CALLBACK, 0,
                                     TRAY_ICON_ID << 16 | message)
            self.assertEqual(code, 0, hex(message))
            self.assertTrue(program.running(), hex(message))
        self.probe.run("send", overlay["hwnd"], TRAY_CALLBACK, 0, TRAY_ICON_ID << 16 | NIN_KEYSELECT)
        self.assertEqual(program.wait(60), 0, "Enter or Space on the icon ends the program")
        self.assertTrue(wait_for(lambda: not self.tray_icons(), 30), "no icon is left behind")

    def test_keyboard_close_leaves_the_overlay_up(self):
        program, window, _ = self.open_settings()
        overlay = self.add(window)
        self.press_handled(overlay, VK_F4, "alt+F4")
        self.assertTrue(program.running())
        self.assertEqual((self.probe.fields("describe", overlay["hwnd"]) or {}).get("visible"), "1")
        program.kill()

    def test_picked_colour_and_chinese_text_reach_the_screen(self):
        program, window, _ = self.open_settings()
        self.click_control(window, text="K7MQ:Qorvath")
        self.x.key("ctrl+Home", "shift+ctrl+End", "Delete")
        self.x.paste("水印")
        if not wait_for(lambda: self.control(window, text="水印")):
            self.fail([c["text"] for c in self.probe.children(window["hwnd"])])
        palette = lambda: self.probe.fields("findclass", PALETTE_CLASS, window["pid"])

        def dropped():
            found = palette()
            return found if (found or {}).get("visible") == "1" else None

        self.click_control(window, cls=PICKER_CLASS)  # drops its palette
        shown = wait_for(dropped)
        self.assertTrue(shown, "no palette")
        px, py = origin(shown)
        self.x.click(px + RED_CELL[0], py + RED_CELL[1])
        self.assertTrue(wait_for(lambda: palette() is None), "a picked cell closes the palette")
        self.click_control(window, text="添加")
        overlay = wait_for(lambda: self.probe.find("", window["pid"]), 60)
        self.assertIsNotNone(overlay)
        self.assertTrue(wait_for(lambda: (255, 0, 0) in [
            p for row in self.probe.pixels(1405, 770, 120, 48) for p in row], 20),
            "the text is drawn in the picked red")
        program.kill()

    def test_empty_positions_cover_the_whole_screen(self):
        program, window, _ = self.open_settings()
        overlay = self.add(window, [(4, ""), (1, "")])
        self.assertEqual(overlay["rect"], "0,0,1920,1080")
        self.assertTrue(wait_for(lambda: self.shows((0, 0, 200, 40), TEXT_COLOUR), 20))
        # Screen-sized and topmost, it would pass for a full-screen program,
        # for which the shell lets the taskbar drop behind other windows.
        self.assertNotEqual(self.probe.fields("prop", overlay["hwnd"], "NonRudeHWND")["prop"],
                            "0x0")
        program.kill()

    def test_another_programs_always_on_top_window_gives_way_to_the_watermark(self):
        program, window, _ = self.open_settings()
        overlay = self.add(window)
        self.assertTrue(wait_for(lambda: self.shows(TEXT_AREA, TEXT_COLOUR), 20))
        x, y, w, h = TEXT_AREA
        # The first takes the activation from the overlay; the second takes
        # the foreground from the first, which only the foreground event tells.
        for n, area in enumerate([TEXT_AREA, (x - 10, y - 10, w + 20, h + 20)], 1):
            cover = self.cover(*area)
            self.assertTrue(wait_for(lambda: self.shows(TEXT_AREA, TEXT_COLOUR, COVER_COLOUR), 60),
                            f"window {n}: the text is not on top of it")
            self.assertEqual(self.probe.fields("foreground")["foreground"], cover,
                             f"window {n} is no longer the foreground window")
            self.assertEqual(self.probe.fields("describe", cover)["visible"], "1")
        # A window raised over the overlay on the X screen alone, which leaves
        # Wine listing the overlay first, gives way at a display change too.
        for xid in self.x.run("search", "--name", "^cover$").split():
            self.x.run("windowraise", xid)
        self.assertTrue(wait_for(lambda: self.shows(TEXT_AREA, TEXT_COLOUR) is False, 20))
        self.probe.run("post", overlay["hwnd"], WM_DISPLAYCHANGE, 32, 1080 << 16 | 1920)
        self.assertTrue(wait_for(lambda: self.shows(TEXT_AREA, TEXT_COLOUR, COVER_COLOUR), 60),
                        "after a display change the text is not on top")
        self.assertEqual(self.probe.fields("foreground")["foreground"], cover)
        now = self.probe.fields("describe", overlay["hwnd"])
        self.assertEqual(now["rect"], overlay["rect"])
        self.assertEqual(now["exstyle"], overlay["exstyle"], "still click-through")
        self.assertTrue(program.running())

    def test_not_one_wake_up_for_30_s_once_the_icon_is_in_wherever_the_pointer_rests(self):
        program, window, _ = self.open_settings()
        self.click_control(window, text="添加")  # and the pointer stays on its spot
        self.assertTrue(wait_for(lambda: self.shows(TEXT_AREA, TEXT_COLOUR), 60))
        icons = wait_for(self.tray_icons, 60)
        self.assertEqual(len(icons), 1, "one notification icon")
        pid = program.process.pid
        x, y, w, h = TEXT_AREA
        # Where the pointer comes to rest: still on 添加's spot, over the
        # watermark's text, on the icon, on the bare desktop.
        for place, point in [("添加", None), ("the text", (x + 20, y + h // 2)),
                             ("the icon", icons[0]), ("the desktop", (200, 200))]:
            with self.subTest(pointer=place):
                if point:
                    self.x.move(*point)
                self.assertTrue(wait_for(lambda: still(pid, SETTLED_SECONDS), 60, 0),
                                "the program never stopped running")
                cpu, runs = cpu_ms(pid), wakeups(pid)
                time.sleep(IDLE_SECONDS)  # the span measured, at one stretch
                self.assertEqual(wakeups(pid) - runs, 0, f"woken in {IDLE_SECONDS} s")
                self.assertEqual(cpu_ms(pid) - cpu, 0, f"CPU ms in {IDLE_SECONDS} s")
        program.kill()


# X and Y as typed (None: the default left in the box), and where the overlay
# then stands. A window manager keeps the windows it manages inside the
# screen; the overlay is meant to stand partly off it, and wholly off it when
# clamped. An emptied font-size box gives 0.
POSITIONS = [
    (None, None, "1405,770,1920,1080"),
    ("100", "100", "100,100,1920,1080"),
    ("-100", "-20", "-100,-20,1920,1080"),
    ("40000", "-20", "32627,-20,1920,1080"),
    ("", "", "0,0,1920,1080"),
]


class PlacementTest(OverlayDriver):
    def test_the_overlay_stands_at_x_and_y_once_the_window_manager_had_its_say(self):
        for x, y, rect in POSITIONS:
            with self.subTest(x=x, y=y):
                program, window, _ = self.open_settings()
                try:
                    # From the button: text, picker, font size (emptied), X, Y.
                    edits = [] if x is None else [(3, ""), (1, x), (1, y)]
                    self.assertEqual(self.add(window, edits)["rect"], rect)
                finally:
                    program.kill()  # its overlay would cover the next case


class PlacementAt150Percent(PlacementTest):
    dpi = 144


if __name__ == "__main__":
    unittest.main()
