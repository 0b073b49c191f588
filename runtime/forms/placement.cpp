#include "runtime/forms/placement.h"

#include <algorithm>

#include "runtime/forms/topmost.h"
#include "runtime/forms/window.h"
#include "runtime/system/wine.h"

namespace rt {

namespace {

ScreenBox BoxOf(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

RECT WindowRect(HWND hwnd) {
    RECT rect{};
    GetWindowRect(hwnd, &rect);
    return rect;
}

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT rect, LPARAM list) {
    reinterpret_cast<std::vector<ScreenBox>*>(list)->push_back(BoxOf(*rect));
    return TRUE;
}

// The monitors as the system has them now. No monitor handle is kept from
// one look to the next: a display change makes them stale.
std::vector<ScreenBox> Monitors() {
    std::vector<ScreenBox> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    std::sort(monitors.begin(), monitors.end(), [](const ScreenBox& a, const ScreenBox& b) {
        return a.left != b.left ? a.left < b.left : a.top < b.top;
    });
    return monitors;
}

bool AwayFromPlace(const Window& window) {
    const Placement& placement = window.placement;
    const RECT now = WindowRect(window.hwnd);
    return IsIconic(window.hwnd) || placement.hiddenBySystem || placement.mayBeElsewhere ||
           !EqualRect(&*placement.own, &now);
}

void LookLater(Window& window) {
    SetTimer(window.hwnd, DisplaySettleTimer, NextLookDelay(window.placement.looks++), nullptr);
}

// Looks at the monitors after a wait, anew.
void StartSettling(Window& window) {
    Placement& placement = window.placement;
    placement.monitorsSeen = Monitors();
    placement.settling = true;
    placement.looks = 0;
    LookLater(window);
}

void StopSettling(Window& window) {
    KillTimer(window.hwnd, DisplaySettleTimer);
    window.placement.settling = false;
}

// Asks for the window's place. Under Wine the window is placed even where
// Wine believes it is there already: Wine 8 takes no notice of a window
// manager's move that it was told to refuse, and only a changed frame makes
// it send the place to the X server again. Windows needs no such nudge.
void Nudge(Window& window) {
    const RECT place = *window.placement.own;
    const UINT frame = RunningUnderWine() ? SWP_FRAMECHANGED : 0;
    WritePlacement(window, place.left, place.top, place.right - place.left,
                   place.bottom - place.top,
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | frame);
}

// Shows the window again without taking the activation. A minimised window
// that is restored is given the focus whatever the command says (ShowWindow
// sets the focus to it on Windows, and Wine does the same), and an X window
// manager may activate a window as it maps it again; a disabled window takes
// neither. So the window stays disabled until the next look at the monitors,
// when the window manager has long had its say.
void ShowAgain(Window& window, int command) {
    Placement& placement = window.placement;
    if (IsWindowEnabled(window.hwnd)) {
        EnableWindow(window.hwnd, FALSE);
        placement.disabledWhileShown = true;
    }
    WriteVisibility(window, command);
}

// Back at its place, shown and on top, without taking the activation: the
// user is working in another window.
void PutBack(Window& window) {
    Placement& placement = window.placement;
    if (IsIconic(window.hwnd)) {
        ShowAgain(window, SW_SHOWNOACTIVATE);
    } else if (placement.hiddenBySystem) {
        ShowAgain(window, SW_SHOWNA);
    }
    Nudge(window);
    ReassertAlwaysOnTop(window);
}

} // namespace

void WritePlacement(Window& window, int left, int top, int width, int height, UINT flags) {
    Placement& placement = window.placement;
    window.placedByProgram = true;
    placement.writing = true;
    SetWindowPos(window.hwnd, nullptr, left, top, width, height, flags);
    placement.writing = false;
    placement.own = WindowRect(window.hwnd);
    placement.refused.reset();
    placement.mayBeElsewhere = false;
}

void WriteVisibility(Window& window, int command) {
    window.placement.writing = true;
    ShowWindow(window.hwnd, command);
    window.placement.writing = false;
    window.placement.hiddenBySystem = false;
}

void KeepPlacement(Window& window, WINDOWPOS& pos) {
    constexpr UINT Unmoved = SWP_NOMOVE | SWP_NOSIZE;
    Placement& placement = window.placement;
    // Minimising and restoring change the style before the rectangle.
    if (!placement.own || placement.writing || (pos.flags & Unmoved) == Unmoved ||
        IsIconic(window.hwnd)) {
        return;
    }
    const RECT now = WindowRect(window.hwnd);
    RECT asked = now;
    if (!(pos.flags & SWP_NOMOVE)) {
        OffsetRect(&asked, pos.x - now.left, pos.y - now.top);
    }
    if (!(pos.flags & SWP_NOSIZE)) {
        asked.right = asked.left + pos.cx;
        asked.bottom = asked.top + pos.cy;
    }
    const ULONGLONG tick = GetTickCount64();
    const std::vector<ScreenBox> monitors = Monitors();
    const ForeignMove move{
        .asked = BoxOf(asked),
        .now = BoxOf(now),
        .place = BoxOf(*placement.own),
        .windowManager = RunningUnderWine(),
        .placeOnMonitor = MeetsAnyMonitor(BoxOf(*placement.own), monitors),
        .refused = placement.refused,
        .refusedAgo = tick - placement.refusedAt,
    };
    if (!RefuseForeignMove(move)) {
        placement.refused.reset();
        return;
    }
    placement.refused = move.asked;
    placement.refusedAt = tick;
    pos.flags |= Unmoved;
    // Wine 10 asks the manager for the place again; Wine 8 does not, and its
    // X window stays where the manager put it. So the window looks at the
    // monitors a moment later as after a move, which puts it back where a
    // monitor shows its place, whichever Wine runs.
    placement.mayBeElsewhere = true;
    if (!placement.settling) {
        StartSettling(window);
    }
}

// Under Wine a display change that Wine did not make itself, such as a
// monitor switched off or on at the X server, reaches no window as
// WM_DISPLAYCHANGE, and a running program may even go on reading the old
// monitors; the window manager's move of the window is all that shows it. So
// there a window moved off its place looks at the monitors, and asks for its
// place, until it stands there again; less often as time passes. Windows
// announces every display change, and the window waits for that.
void NoticePlacement(Window& window, const WINDOWPOS& pos) {
    Placement& placement = window.placement;
    if (!placement.own || placement.writing) {
        return;
    }
    if ((pos.flags & SWP_HIDEWINDOW) && !IsWindowVisible(window.hwnd)) {
        placement.hiddenBySystem = true;
    }
    if (pos.flags & SWP_SHOWWINDOW) {
        placement.hiddenBySystem = false;
    }
    if (RunningUnderWine() && !placement.settling && AwayFromPlace(window)) {
        StartSettling(window);
    }
}

void OnDisplayChange(Window& window) {
    if (window.placement.own) {
        StartSettling(window);
    }
}

void Settle(Window& window) {
    Placement& placement = window.placement;
    if (placement.disabledWhileShown) {
        placement.disabledWhileShown = false;
        EnableWindow(window.hwnd, TRUE);
    }
    if (!placement.own) {
        StopSettling(window);
        return;
    }
    std::vector<ScreenBox> monitors = Monitors();
    if (monitors != placement.monitorsSeen) {
        placement.looks = 0; // news: look often again
    }
    const bool watch = RunningUnderWine();
    const SettleStep step = NextSettleStep({
        .place = BoxOf(*placement.own),
        .monitors = monitors,
        .before = placement.monitorsSeen,
        .away = AwayFromPlace(window),
        .unsure = placement.mayBeElsewhere,
        .watch = watch,
    });
    placement.monitorsSeen = std::move(monitors);
    switch (step) {
    case SettleStep::PutBack:
        PutBack(window);
        // Under Wine the next look tells whether the window manager gave the
        // place; a window shown again disabled is enabled at the next look.
        if (!watch && !placement.disabledWhileShown) {
            StopSettling(window);
            return;
        }
        break;
    case SettleStep::AskAgain:
        Nudge(window);
        break;
    case SettleStep::LookAgain:
        break;
    case SettleStep::Stop:
        StopSettling(window);
        return;
    }
    LookLater(window);
}

} // namespace rt
