#pragma once
#include <windows.h>

#include <optional>
#include <vector>

#include "runtime/forms/placement_rules.h"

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
    // The rectangles refused of late, and when (GetTickCount64).
    struct Refused {
        ScreenBox rect;
        ULONGLONG at;
    };
    std::vector<Refused> refused;
    // Where the window manager keeps the window, having shown that it will
    // not give the place under these monitors; when (GetTickCount64), and
    // whether the place was asked for again since.
    std::optional<ScreenBox> conceded;
    ULONGLONG concededAt = 0;
    bool askedSinceConcession = false;
    // A move was refused that may have left the X window elsewhere (Wine).
    bool mayBeElsewhere = false;
    // Someone other than the program hid the window.
    bool hiddenBySystem = false;
    // The window was shown again disabled, until the next look.
    bool disabledWhileShown = false;
    // When the monitors last changed, as announced (GetTickCount64).
    ULONGLONG monitorsChangedAt = 0;
    // Looks at the monitors are due, how long each waits, what the monitors
    // were at the last look and when the window last stood at its place.
    bool settling = false;
    Backoff looks{LookPlan};
    std::vector<ScreenBox> monitorsSeen;
    std::vector<ScreenBox> home;
};

// What the window system around the program does, which differs between
// Windows and Wine; a test puts the other's in place.
struct WindowSystem {
    // An X window manager places top-level windows (Wine).
    bool windowManager;
    // Every display change reaches the windows as WM_DISPLAYCHANGE (Windows);
    // Wine announces only the changes that a program makes through it.
    bool announcesDisplayChanges;
};
extern WindowSystem (*CurrentWindowSystem)();
// The monitors as the system has them now, in virtual-screen pixels, sorted
// by their left edges, then their tops; a test puts monitors of its own in
// their place.
extern std::vector<ScreenBox> (*CurrentMonitors)();

// Moves or sizes the window as the program (SetWindowPos with `flags`);
// what it then covers becomes the window's own place.
void WritePlacement(Window& window, int left, int top, int width, int height, UINT flags);
// Shows or hides the window as the program (a ShowWindow command).
void WriteVisibility(Window& window, int command);

// At WM_WINDOWPOSCHANGING: refuses, under a window manager, a move while a
// monitor shows the window's text at its place.
void KeepPlacement(Window& window, WINDOWPOS& pos);
// At WM_WINDOWPOSCHANGED: notes what others did to the window.
void NoticePlacement(Window& window, const WINDOWPOS& pos);
// At WM_DISPLAYCHANGE: the window settles after a short wait.
void OnDisplayChange(Window& window);
// At the settle timer.
void Settle(Window& window);

} // namespace rt
