/*
 * Gives form windows dialog keys ahead of normal dispatch: Tab without Ctrl or Alt moves the
 * focus, backward with Shift, and Escape posts a close where the form allows it. A true result
 * means the key was used and should not be dispatched.
 */
#include "runtime/forms/keyboard.h"

#include "runtime/forms/focus.h"
#include "runtime/forms/loaded_windows.h"
#include "runtime/forms/window.h"

namespace rt {

namespace {

bool KeyDown(int key) {
    // GetKeyState sets the high bit while the key is down, which makes the value negative.
    return GetKeyState(key) < 0;
}

} // namespace

bool TranslateFormKey(const MSG& message) {
    if (message.message != WM_KEYDOWN) {
        return false;
    }
    // The root ancestor finds the form when the key arrives at one of its controls.
    Window* window = LoadedWindowByHandle(GetAncestor(message.hwnd, GA_ROOT));
    if (window == nullptr) {
        return false;
    }
    if (message.wParam == VK_TAB && !KeyDown(VK_CONTROL) && !KeyDown(VK_MENU)) {
        // Focus cues stay hidden for mouse users until the keyboard is used,
        // as in dialogs.
        SendMessageW(window->hwnd, WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
        MoveFocus(*window, !KeyDown(VK_SHIFT));
        return true;
    }
    if (message.wParam == VK_ESCAPE && window->form.escCloses) {
        PostMessageW(window->hwnd, WM_CLOSE, 0, 0);
        return true;
    }
    return false;
}

} // namespace rt
