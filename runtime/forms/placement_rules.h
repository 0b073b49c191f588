#pragma once
#include <optional>
#include <span>

// How a window that the program has placed itself keeps its place while the
// window system and the displays change under it. Coordinates are
// virtual-screen pixels, edges exclusive on the right and at the bottom.
namespace rt {

struct ScreenBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool operator==(const ScreenBox&) const = default;
};

// Whether the box shares a pixel with any of the monitors.
bool MeetsAnyMonitor(const ScreenBox& box, std::span<const ScreenBox> monitors);

// A move or resize of the window that the program did not make, at the
// moment the window is asked to take it.
struct ForeignMove {
    ScreenBox asked;
    ScreenBox now;
    ScreenBox place; // the window's own
    // Whether an X window manager places the window (Wine); on Windows only
    // the system moves a window without caption, after a display change.
    bool windowManager = false;
    // Whether the program's place shares a pixel with a monitor.
    bool placeOnMonitor = false;
    // The rectangle refused last, if any, and how many milliseconds ago.
    std::optional<ScreenBox> refused;
    unsigned long long refusedAgo = 0;
};

// A window manager asks again within moments of a refusal; a rectangle
// refused longer ago than this is a new request.
inline constexpr unsigned long long RefusalMemory = 2000;

// Whether to refuse the move. A window manager that takes a new window in
// puts it wholly on one monitor; refused, the move makes Wine ask for the
// program's place again. The same rectangle asked for again right after is
// granted, so that the window never fights a manager that will not give the
// place. A move to the window's own place is granted, and so is a move off a
// place that no monitor shows: that is the system's to decide, and so is
// every move on Windows, which moves a window once after a display change
// and does not ask again.
bool RefuseForeignMove(const ForeignMove& move);

enum class SettleStep {
    PutBack,   // ask for the window's place, shown and on top
    AskAgain,  // ask for the place once, let the system put the window where it will
    LookAgain, // read the monitors again after another wait
    Stop,      // leave the window where it is
};

// What is known at a look at the monitors after a display change.
struct SettleFacts {
    ScreenBox place;                     // the window's own place
    std::span<const ScreenBox> monitors; // the monitors now
    std::span<const ScreenBox> before;   // the monitors at the last look
    // The window is not at its place, or is minimised, or hidden by another.
    bool away = false;
    // A refused move may have left the window elsewhere than the window
    // system says (Wine 8 does not ask the window manager again).
    bool unsure = false;
    // Keep looking while the window is away: the window system announces no
    // display change that it did not make itself (Wine), so the return of a
    // monitor shows only at a look.
    bool watch = false;
};

// What to do at a look. Monitors that are still changing are looked at
// again: a change is announced before the system has set every monitor up,
// and a dock or a waking monitor brings several in a row. Once they are
// settled a window away from its place is put back if a monitor shows the
// place; where none does, a window that may lie elsewhere than the window
// system says asks for its place once, and the system puts it where it will.
SettleStep NextSettleStep(const SettleFacts& facts);

// How long to wait before look number `look` (0 for the first) of one
// watch: a second at first, for a monitor that sleeps and wakes comes back
// within moments; after half a minute twice as long at each look, up to a
// minute, for one that has been unplugged.
unsigned NextLookDelay(unsigned look);

} // namespace rt
