#include "runtime/forms/properties.h"

#include "runtime/controls/canvas.h"
#include "runtime/controls/color_picker.h"
#include "runtime/forms/geometry.h"
#include "runtime/forms/loaded_windows.h"
#include "runtime/text/cp936.h"

namespace rt {

namespace {

// The outer rectangle in the coordinates that left and top are written in.
RECT OuterRect(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    if (HWND parent = GetParent(window);
        parent != nullptr && (GetWindowLongW(window, GWL_STYLE) & WS_CHILD)) {
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    }
    return rect;
}

constexpr UINT QuietPlacement = SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER;

// The geometry the program writes is physical pixels; from now on the
// window, or the window of the control, keeps it whatever the display scale.
// A window whose own place or size is written keeps them against others too.
void Place(HWND hwnd, int left, int top, int width, int height, UINT flags) {
    if (Window* window = LoadedWindowByHandle(hwnd); window != nullptr) {
        WritePlacement(*window, left, top, width, height, QuietPlacement | flags);
        return;
    }
    if (Window* parent = LoadedWindowByHandle(GetParent(hwnd)); parent != nullptr) {
        if (Control* control = FindControlByHandle(*parent, hwnd)) {
            control->placedByProgram = true;
        }
    }
    SetWindowPos(hwnd, nullptr, left, top, width, height, QuietPlacement | flags);
}

void Move(HWND window, int left, int top) {
    Place(window, left, top, 0, 0, SWP_NOSIZE);
}

void Resize(HWND window, int width, int height) {
    Place(window, 0, 0, width, height, SWP_NOMOVE);
}

// A control that tracks the mouse for its hot look (a themed button does)
// keeps the tracking when its window is hidden under a pointer that stays
// put: Wine then hit-tests it about 95 times a second for as long as the
// pointer does not move away. So a hidden window leaves nothing tracked:
// the tracking, queried for this thread, is cancelled when it belongs to the
// window or one of its controls, and the control is told that the mouse has
// left, as it would be once the pointer moved, so that it drops its hot look.
// Hidden first: a visible control under the pointer would track it again.
void StopMouseTracking(HWND window) {
    TRACKMOUSEEVENT tracked{sizeof tracked, TME_QUERY, nullptr, 0};
    const DWORD kinds = TrackMouseEvent(&tracked) ? tracked.dwFlags & (TME_HOVER | TME_LEAVE) : 0;
    if (kinds == 0 || tracked.hwndTrack == nullptr ||
        (tracked.hwndTrack != window && !IsChild(window, tracked.hwndTrack))) {
        return;
    }
    const DWORD area = tracked.dwFlags & TME_NONCLIENT;
    TRACKMOUSEEVENT cancel{sizeof cancel, TME_CANCEL | kinds | area, tracked.hwndTrack,
                           HOVER_DEFAULT};
    TrackMouseEvent(&cancel);
    if (kinds & TME_LEAVE) {
        SendMessageW(tracked.hwndTrack, area ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
    }
}

} // namespace

int ScreenWidth() {
    return GetSystemMetrics(SM_CXSCREEN);
}
int ScreenHeight() {
    return GetSystemMetrics(SM_CYSCREEN);
}

void SetLeft(HWND window, int left) {
    const RECT rect = OuterRect(window);
    Move(window, ClampCoordinate(left), rect.top);
}

void SetTop(HWND window, int top) {
    const RECT rect = OuterRect(window);
    Move(window, rect.left, ClampCoordinate(top));
}

void SetWidth(HWND window, int width) {
    const RECT rect = OuterRect(window);
    Resize(window, ClampExtent(width), rect.bottom - rect.top);
}

void SetHeight(HWND window, int height) {
    const RECT rect = OuterRect(window);
    Resize(window, rect.right - rect.left, ClampExtent(height));
}

void SetVisible(Window& window, bool visible) {
    WriteVisibility(window, visible ? SW_SHOW : SW_HIDE);
    if (!visible) {
        StopMouseTracking(window.hwnd);
    }
}

std::string ReadContent(const Control& control) {
    return WindowText(control.hwnd);
}

Color ReadColor(const Control& control) {
    return ColorPickerValue(control.hwnd);
}

void SetBackgroundPicture(Window& window, Picture picture) {
    window.background.SetPicture(std::move(picture));
    InvalidateRect(window.hwnd, nullptr, FALSE);
}

void SetTrayIcon(Window& window, std::span<const std::uint8_t> iconFile, std::string_view tooltip) {
    window.tray.Set(window.hwnd, iconFile, tooltip);
}

namespace {

// What a control leaves on its window's surface when it goes. A layered
// window's surface keeps what was drawn on it until it is drawn again, so a
// canvas's colour stays where the canvas was, and the repaint that asks for
// that area need not fill it again; an ordinary window's pixels may have
// been drawn over by any window since.
std::optional<SolidArea> LeftBehind(const Window& window, const Control& control) {
    if (control.data->kind != ControlKind::Canvas ||
        (GetWindowLongW(window.hwnd, GWL_EXSTYLE) & WS_EX_LAYERED) == 0) {
        return std::nullopt;
    }
    const std::optional<Color> color = ShownBackground(control.hwnd);
    if (!color) {
        return std::nullopt;
    }
    RECT rect{};
    GetWindowRect(control.hwnd, &rect);
    MapWindowPoints(nullptr, window.hwnd, reinterpret_cast<POINT*>(&rect), 2);
    return SolidArea{rect, *color};
}

} // namespace

void DestroyControl(Window& window, Control& control) {
    HWND hwnd = control.hwnd;
    window.surfaceShows = LeftBehind(window, control);
    RemoveControl(window, hwnd);
    DestroyWindow(hwnd);
}

} // namespace rt
