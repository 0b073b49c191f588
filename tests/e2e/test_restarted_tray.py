"""A notification area made anew, as after a restart of the shell (here of
the tray host), gets the icon again, and a left double-click on it ends the
program as before.

Wine 10 docks such an icon again but, most of the time, passes it no mouse
input, whatever the program, and which icon it passes input to is a
matter of chance. Where the double-click does not end the program under
such a Wine, the least tray program (minimal_tray.cpp), run the same way a
few times, shows whose fault it is: if its own icon takes the click every
time, that Wine passes such clicks and the program is at fault, and the
test fails; if it misses even once, the Wine drops them, and the test is
skipped with the reason. Under every other Wine, a double-click that the
program misses is the program's own fault."""

import unittest

from harness import MINIMAL_TRAY, SessionTest, tray_icons, wait_for
from session import wine_version

# Wine majors whose tray docks an icon again in a restarted tray host but may
# pass it no mouse input.
REDOCKED_ICONS_MAY_GET_NO_CLICKS = {10}
# How many times the least tray program's icon must take the click before a
# miss by the program's icon under such a Wine is the program's fault.
CONTROL_RUNS = 3


class TheProgramInARestartedTray(SessionTest):
    def test_a_double_click_on_the_icon_docked_again_ends_it(self):
        program, window, _ = self.open_settings()
        self.click_control(window, text="添加")
        if self.double_click_docked_again_ends(program):
            self.assertTrue(wait_for(lambda: not tray_icons(self.session), 30),
                            "no icon is left behind")
            return
        self.assertIn(wine_version()[0], REDOCKED_ICONS_MAY_GET_NO_CLICKS,
                      "a left double-click on the icon docked again does not end the program")
        program.kill()
        for _ in range(CONTROL_RUNS):
            self.assertTrue(wait_for(lambda: not tray_icons(self.session), 30),
                            "the last icon is gone")
            control = self.start_program(MINIMAL_TRAY)
            if not self.double_click_docked_again_ends(control, must_dock_again=False):
                self.skipTest(f"Wine {wine_version()[0]} passed the double-click neither to "
                              "the program's icon docked again nor, once at least, to the "
                              "least tray program's, or did not dock that one again")
        self.fail(f"the least tray program's icon, docked again the same way, took the "
                  f"double-click {CONTROL_RUNS} times out of {CONTROL_RUNS}; the program's "
                  "did not")

    def double_click_docked_again_ends(self, program, must_dock_again=True):
        """Restarts the tray host once the program's icon is in, double-clicks
        the icon docked again and tells whether that ended the program with
        exit code 0. An icon that is not docked again fails the test where it
        must be, and is a miss like any other where it need not: such a Wine
        once left the least tray program's icon out of the new tray."""
        self.assertEqual(len(wait_for(lambda: tray_icons(self.session), 60) or []), 1,
                         "one notification icon")
        self.session.restart_tray()
        icons = wait_for(lambda: len(tray_icons(self.session)) == 1 and tray_icons(self.session),
                         60)
        if not icons and not must_dock_again:
            return False
        self.assertTrue(icons, "the icon comes back in the new tray")
        self.x.click(*icons[0], repeat=2)
        return program.wait(60) == 0


if __name__ == "__main__":
    unittest.main()
