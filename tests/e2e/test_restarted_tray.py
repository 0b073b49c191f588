"""A notification area made anew, as after a restart of the shell (here of
the tray host), gets the icon again, and a left double-click on it ends the
program as before.

Wine 10 docks such an icon again but passes it no mouse input, whatever the
program. The least tray program (minimal_tray.cpp), run the same way beside
the program, shows it: under such a Wine the double-click is an expected
failure for both. When Wine comes to pass the clicks on, the control's
unexpected success fails the run; under every other Wine, a double-click
that the program alone misses is the program's own fault."""

import unittest

from harness import MINIMAL_TRAY, SessionTest, tray_icons, wait_for
from session import wine_version

# Wine majors whose tray docks an icon again in a restarted tray host but
# passes it no mouse input.
REDOCKED_ICONS_GET_NO_CLICKS = {10}


def expected_failure_where_redocked_icons_get_no_clicks(test):
    if wine_version()[0] in REDOCKED_ICONS_GET_NO_CLICKS:
        return unittest.expectedFailure(test)
    return test


class RestartedTray:
    """Starts a program whose icon is in, restarts the tray host and finds
    the icon docked again; what comes before the double-click is no part of
    the expected failure."""

    def setUp(self):
        self.program = self.start_with_icon()
        self.assertEqual(len(wait_for(lambda: tray_icons(self.session), 60)), 1,
                         "one notification icon")
        self.session.restart_tray()
        icons = wait_for(lambda: len(tray_icons(self.session)) == 1 and tray_icons(self.session),
                         60)
        self.assertTrue(icons, "the icon comes back in the new tray")
        self.icon = icons[0]

    @expected_failure_where_redocked_icons_get_no_clicks
    def test_a_double_click_on_the_icon_docked_again_ends_it(self):
        self.x.click(*self.icon, repeat=2)
        self.assertEqual(self.program.wait(60), 0, "a left double-click ends it")
        self.assertTrue(wait_for(lambda: not tray_icons(self.session), 30),
                        "no icon is left behind")


class TheProgramInARestartedTray(RestartedTray, SessionTest):
    def start_with_icon(self):
        program, window, _ = self.open_settings()
        self.click_control(window, text="添加")
        return program


class TheLeastTrayProgramInARestartedTray(RestartedTray, SessionTest):
    def start_with_icon(self):
        return self.start_program(MINIMAL_TRAY)


if __name__ == "__main__":
    unittest.main()
