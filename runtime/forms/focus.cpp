#include "runtime/forms/focus.h"

#include <optional>
#include <vector>

#include "runtime/forms/tab_order.h"
#include "runtime/forms/window.h"

namespace rt {

namespace {

std::vector<TabStop> TabStops(const Window& window) {
    std::vector<TabStop> stops;
    stops.reserve(window.controls.size());
    for (const Control& control : window.controls) {
        stops.push_back({IsTabStopKind(control.data->kind), IsWindowVisible(control.hwnd) != FALSE,
                         IsWindowEnabled(control.hwnd) != FALSE});
    }
    return stops;
}

std::optional<std::size_t> FocusedControl(const Window& window) {
    HWND focus = GetFocus();
    for (std::size_t i = 0; i < window.controls.size(); ++i) {
        HWND control = window.controls[i].hwnd;
        if (focus == control || IsChild(control, focus)) {
            return i;
        }
    }
    return std::nullopt;
}

void FocusControl(const Control& control) {
    SetFocus(control.hwnd);
    if (control.data->kind == ControlKind::EditBox) {
        // As in dialogs, a box reached by the keyboard has its text selected,
        // so that typing replaces it.
        SendMessageW(control.hwnd, EM_SETSEL, 0, -1);
    }
}

// The remembered control while it is still one of the window's, else the
// first tab stop; the window itself when it has none.
HWND FocusTarget(const Window& window) {
    if (window.lastFocus != nullptr && IsWindow(window.lastFocus) &&
        IsChild(window.hwnd, window.lastFocus)) {
        return window.lastFocus;
    }
    const std::optional<std::size_t> first = NextTabStop(TabStops(window), std::nullopt, true);
    return first ? window.controls[*first].hwnd : window.hwnd;
}

} // namespace

void MoveFocus(Window& window, bool forward) {
    const std::optional<std::size_t> next =
        NextTabStop(TabStops(window), FocusedControl(window), forward);
    if (next) {
        FocusControl(window.controls[*next]);
    }
}

void RememberFocus(Window& window) {
    HWND focus = GetFocus();
    if (focus != nullptr && IsChild(window.hwnd, focus)) {
        window.lastFocus = focus;
    }
}

void RestoreFocus(const Window& window) {
    SetFocus(FocusTarget(window));
}

void PassFocusOn(const Window& window, HWND previous) {
    HWND target =
        previous != nullptr && IsChild(window.hwnd, previous) ? previous : FocusTarget(window);
    if (target != window.hwnd) {
        SetFocus(target);
    }
}

} // namespace rt
