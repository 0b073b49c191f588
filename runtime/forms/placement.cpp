#include "runtime/forms/placement.h"

#include <algorithm>

#include "runtime/forms/scale_follow.h"
#include "runtime/forms/topmost.h"
#include "runtime/forms/window.h"
#include "runtime/system/messages.h"
#include "runtime/system/wine.h"

namespace rt {

namespace {

WindowSystem TheWindowSystem() {
    const bool wine = RunningUnderWine();
    return {.windowManager = wine, .announcesDisplayChanges = !wine};
}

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

// No monitor handle is kept from one look to the next: a display change
// makes them stale.
std::vector<ScreenBox> SystemMonitors() {
    std::vector<ScreenBox> monitors;
    EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&monitors));
    std::sort(monitors.begin(), monitors.end(), [](const ScreenBox& a, const ScreenBox& b) {
        return a.left != b.left ? a.left < b.left : a.top < b.top;
    });
    return monitors;
}

// What the user sees of the window, from its top-left corner: the text of
// its background picture, or where the text would start when it has none.
// A window without such a picture shows its background everywhere.
ScreenBox TextOf(const Window& window) {
    RECT client{};
    GetClientRect(window.hwnd, &client);
    MapWindowPoints(window.hwnd, HWND_DESKTOP, reinterpret_cast<POINT*>(&client), 2);
    const RECT outer = WindowRect(window.hwnd);
    const int dx = client.left - outer.left;
    const int dy = client.top - outer.top;
    const std::optional<PixelRect> text = window.background.TextArea();
    if (!text) {
        return {0, 0, outer.right - outer.left, outer.bottom - outer.top};
    }
    if (text->width <= 0 || text->height <= 0) {
        return {dx, dy, dx + 1, dy + 1};
    }
    return {dx + text->x, dy + text->y, dx + text->x + text->width, dy + text->y + text->height};
}

bool Minimised(const Window& window) {
    return IsIconic(window.hwnd) != FALSE;
}

bool AwayFromPlace(const Window& window) {
    const Placement& placement = window.placement;
    const ScreenBox now = BoxOf(WindowRect(window.hwnd));
    return Minimised(window) || placement.hiddenBySystem || placement.mayBeElsewhere ||
           (now != BoxOf(*placement.own) && now != placement.conceded);
}

// The window manager may give under new monitors, or a new place, what it
// would not give before.
void ForgetConcession(Placement& placement) {
    placement.conceded.reset();
    placement.askedSinceConcession = false;
}

void StopSettling(Window& window) {
    KillTimer(window.hwnd, DisplaySettleTimer);
    window.placement.settling = false;
}

void LookLater(Window& window) {
    if (const std::optional<unsigned> wait = window.placement.looks.Next()) {
        SetTimer(window.hwnd, DisplaySettleTimer, *wait, nullptr);
    } else {
        StopSettling(window);
    }
}

// Looks at the monitors after a wait, anew.
void StartSettling(Window& window) {
    Placement& placement = window.placement;
    placement.monitorsSeen = CurrentMonitors();
    placement.settling = true;
    placement.looks.Reset();
    LookLater(window);
}

// Moves the window as the program without making the rectangle its own
// place. Under Wine the window is placed even where Wine believes it is
// there already: Wine 8 takes no notice of a window manager's move that it
// was told to refuse, and only a changed frame makes it send the place to
// the X server again. Windows needs no such nudge.
void Nudge(Window& window, const ScreenBox& to) {
    Placement& placement = window.placement;
    const UINT frame = CurrentWindowSystem().windowManager ? SWP_FRAMECHANGED : 0;
    placement.writing = true;
    SetWindowPos(window.hwnd, nullptr, to.left, to.top, to.right - to.left, to.bottom - to.top,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOOWNERZORDER | frame);
    placement.writing = false;
    placement.mayBeElsewhere = false;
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

// At `to`, shown and on top, without taking the activation: the user is
// working in another window.
void ReturnTo(Window& window, const ScreenBox& to) {
    if (Minimised(window)) {
        // A minimised window is hidden before it is restored. Under Wine,
        // restored where no monitor shows its own place, its X window stays
        // iconified, and one restored before the window manager has acted on
        // the minimising is iconified by it afterwards, while Wine, which
        // lets no disabled window be minimised, goes on showing it: hidden
        // first, the X window is taken from the manager and mapped anew where
        // the window goes. On Windows the window is merely not drawn between
        // the two calls.
        WriteVisibility(window, SW_HIDE);
        ShowAgain(window, SW_SHOWNOACTIVATE);
    } else if (window.placement.hiddenBySystem) {
        ShowAgain(window, SW_SHOWNA);
    }
    Nudge(window, to);
    ReassertAlwaysOnTop(window);
}

// Where the window goes so that its text shows on the monitor nearest to it.
ScreenBox RescuedPlace(const SettleFacts& facts) {
    const bool known = !facts.hidden && !facts.unsure;
    const ScreenBox from = known ? facts.now : facts.place;
    const Shift shift =
        OntoNearestMonitor(TextAt(from, facts.text), facts.monitors).value_or(Shift{});
    return {from.left + shift.dx, from.top + shift.dy, from.right + shift.dx,
            from.bottom + shift.dy};
}

} // namespace

WindowSystem (*CurrentWindowSystem)() = TheWindowSystem;
std::vector<ScreenBox> (*CurrentMonitors)() = SystemMonitors;

void WritePlacement(Window& window, int left, int top, int width, int height, UINT flags) {
    Placement& placement = window.placement;
    placement.writing = true;
    SetWindowPos(window.hwnd, nullptr, left, top, width, height, flags);
    placement.writing = false;
    placement.own = WindowRect(window.hwnd);
    placement.refused.clear();
    ForgetConcession(placement);
    placement.mayBeElsewhere = false;
    placement.home = CurrentMonitors();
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
        Minimised(window)) {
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
    std::erase_if(placement.refused,
                  [&](const Placement::Refused& r) { return tick - r.at > RefusalMemory; });
    std::vector<Refusal> refusals;
    for (const Placement::Refused& r : placement.refused) {
        refusals.push_back({r.rect, tick - r.at});
    }
    const ScreenBox place = BoxOf(*placement.own);
    const ScreenBox text = TextAt(place, TextOf(window));
    const ForeignMove move{
        .asked = BoxOf(asked),
        .now = BoxOf(now),
        .place = place,
        .windowManager = CurrentWindowSystem().windowManager,
        .placeShown = MeetsAnyMonitor(text, CurrentMonitors()),
        .placeShownBefore = MeetsAnyMonitor(text, placement.home),
        .refusals = refusals,
        .managerCatchingUp =
            placement.disabledWhileShown || tick - placement.monitorsChangedAt <= RefusalMemory,
        .conceded = placement.conceded,
    };
    switch (AnswerForeignMove(move)) {
    case MoveAnswer::Grant:
        return;
    case MoveAnswer::Concede:
        // The window manager has placed the X window there, and now Wine too.
        placement.conceded = move.asked;
        placement.concededAt = tick;
        placement.refused.clear();
        placement.mayBeElsewhere = false;
        // The concession is doubted for a while, which the looks tell.
        if (!placement.settling) {
            StartSettling(window);
        }
        return;
    case MoveAnswer::Refuse:
        break;
    }
    if (placement.refused.size() == RefusalsRemembered) {
        placement.refused.erase(placement.refused.begin());
    }
    placement.refused.push_back({move.asked, tick});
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
// place, until it stands where it belongs; less often as time passes, and
// not for ever. Windows announces every display change, and the window
// waits for that.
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
    if (!CurrentWindowSystem().announcesDisplayChanges && !placement.settling &&
        AwayFromPlace(window)) {
        StartSettling(window);
    }
}

void OnDisplayChange(Window& window) {
    if (window.placement.own) {
        ForgetConcession(window.placement);
        window.placement.monitorsChangedAt = GetTickCount64();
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
    const std::vector<ScreenBox> monitors = CurrentMonitors();
    const SettleFacts facts{
        .place = BoxOf(*placement.own),
        .now = BoxOf(WindowRect(window.hwnd)),
        .text = TextOf(window),
        .monitors = monitors,
        .before = placement.monitorsSeen,
        .home = placement.home,
        .hidden = Minimised(window) || placement.hiddenBySystem,
        .unsure = placement.mayBeElsewhere,
        .conceded = placement.conceded,
        .concededLately =
            placement.conceded && GetTickCount64() - placement.concededAt < ConcessionDoubt,
        .askedSinceConcession = placement.askedSinceConcession,
    };
    const SettleStep step = NextSettleStep(facts);
    switch (step) {
    case SettleStep::LookAgain:
        // News: look often again, and ask the window manager again.
        placement.looks.Reset();
        ForgetConcession(placement);
        break;
    case SettleStep::PutBack:
        placement.askedSinceConcession = placement.conceded.has_value();
        ReturnTo(window, facts.place);
        break;
    case SettleStep::Rescue:
        ReturnTo(window, RescuedPlace(facts));
        break;
    case SettleStep::Wait:
        break;
    case SettleStep::Stop:
        placement.home = monitors;
        break;
    }
    placement.monitorsSeen = monitors;
    // A display change is announced before every monitor is set up: the
    // scale under the text is known only now.
    FollowTextScale(window);
    const SettleRoutine routine{
        .announced = CurrentWindowSystem().announcesDisplayChanges,
        .disabledWhileShown = placement.disabledWhileShown,
    };
    if (LookAfter(step, routine)) {
        LookLater(window);
    } else {
        StopSettling(window);
    }
}

} // namespace rt
