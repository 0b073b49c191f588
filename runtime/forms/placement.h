#pragma once
#include <windows.h>

#include <optional>
#include <vector>

#include "runtime/forms/placement_rules.h"
#include "runtime/tray/tray_icon.h"

// A window whose place or size the program has written keeps that place, in
// virtual-screen pixels, through what the window system and the displays do
// to it: an X window manager that takes the window in (Wine), a monitor that
// goes away and comes back, a resolution that changes and changes back.
namespace rt {

class Window;

struct Placement {
    // The outer rectangle the program wrote last: the window's own place.
    std::optional<RECT> own;
    // Set while the program moves, shows or hides the window itself.
    bool writing = false;
    // The rectangle refused last, and when.
    std::optional<ScreenBox> refused;
    ULONGLONG refusedAt = 0;
    // A move was refused that may have left the X window elsewhere (Wine).
    bool mayBeElsewhere = false;
    // Someone other than the program hid the window.
    bool hiddenBySystem = false;
    // The window was shown again disabled, until the next look.
    bool disabledWhileShown = false;
    // Looks at the monitors run, how many since they last changed, and what
    // they were at the last look.
    bool settling = false;
    unsigned looks = 0;
    std::vector<ScreenBox> monitorsSeen;
};

// Moves or sizes the window as the program (SetWindowPos with `flags`);
// what it then covers becomes the window's own place.
void WritePlacement(Window& window, int left, int top, int width, int height, UINT flags);
// Shows or hides the window as the program (a ShowWindow command).
void WriteVisibility(Window& window, int command);

// At WM_WINDOWPOSCHANGING: refuses, under a window manager, a move while a
// monitor shows the window's place.
void KeepPlacement(Window& window, WINDOWPOS& pos);
// At WM_WINDOWPOSCHANGED: notes what others did to the window.
void NoticePlacement(Window& window, const WINDOWPOS& pos);
// At WM_DISPLAYCHANGE: the window settles after a short wait.
void OnDisplayChange(Window& window);
// At the settle timer.
void Settle(Window& window);

// Beside the notification icon's retry timer on the same window.
inline constexpr UINT_PTR DisplaySettleTimer = TrayRetryTimer + 1;

} // namespace rt
