#pragma once
#include <windows.h>

// The keyboard focus in a form window behaves as in a dialog: it starts on
// the first tab stop, Tab walks the stops, and it comes back to the control
// that had it when the window is activated again.
namespace rt {

class Window;

// Moves the focus to the next (or previous) tab stop of the window.
void MoveFocus(Window& window, bool forward);

// The window is being deactivated: remembers which of its controls has the focus.
void RememberFocus(Window& window);
// The window has been activated: the focus goes back to the remembered
// control, or the first time to the first tab stop.
void RestoreFocus(const Window& window);
// The system has focused the window itself (as when it is restored from the
// taskbar): the focus passes on to `previous` when that is one of its
// controls, or to where RestoreFocus would put it.
void PassFocusOn(const Window& window, HWND previous);

} // namespace rt
