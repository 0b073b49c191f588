#pragma once
#include <optional>
#include <span>

#include "runtime/system/backoff.h"

// How a window that the program has placed itself keeps its place while the
// window system and the displays change under it. Coordinates are
// virtual-screen pixels, edges exclusive on the right and at the bottom.
//
// The window is judged by its text, never by its rectangle: a screen-sized
// overlay can meet a monitor while its text meets none. So "a monitor shows
// the place" means a monitor shows the text with the window at its place.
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

// Where the text stands with the window's outer rectangle at `window`; `text`
// is given from the window's top-left corner.
ScreenBox TextAt(const ScreenBox& window, const ScreenBox& text);

struct Shift {
    int dx = 0;
    int dy = 0;
    bool operator==(const Shift&) const = default;
};

// The move that brings a text onto the monitor nearest to it, as the system
// moves a window whose monitor has gone: the least that puts the text wholly
// on that monitor, or its top-left corner on the monitor's where the text is
// larger. None without monitors.
std::optional<Shift> OntoNearestMonitor(const ScreenBox& text, std::span<const ScreenBox> monitors);

// A rectangle that the window refused to take.
struct Refusal {
    ScreenBox rect;
    unsigned long long ago = 0; // milliseconds
};

// A move or resize of the window that the program did not make, at the
// moment the window is asked to take it.
struct ForeignMove {
    ScreenBox asked;
    ScreenBox now;
    ScreenBox place; // the window's own
    // Whether an X window manager places the window (Wine); on Windows only
    // the system moves a window without caption, after a display change.
    bool windowManager = false;
    // Whether a monitor shows the text with the window at its place, and
    // whether one did when the window last stood there.
    bool placeShown = false;
    bool placeShownBefore = false;
    // The rectangles refused of late, with how many milliseconds ago each.
    std::span<const Refusal> refusals;
    // Whether the window manager may still be catching up: the window is
    // being shown again, which a manager places as a new window, or the
    // monitors changed moments ago, and the manager may judge the window by
    // the old ones once more. Wine may report such a placement twice, which
    // is no sign that the manager will not give the place.
    bool managerCatchingUp = false;
    // Where the window manager keeps the window instead of its place, once
    // it has shown that it will not give the place.
    std::optional<ScreenBox> conceded;
};

// A window manager asks again within moments of a refusal; a rectangle
// refused longer ago than this is a new request.
inline constexpr unsigned long long RefusalMemory = 2000;
// The refusals remembered at most: a manager that will not give the place
// may offer one of a few rectangles in turn, as it judges the window on one
// monitor or another.
inline constexpr unsigned RefusalsRemembered = 8;

enum class MoveAnswer {
    Grant,
    Refuse,
    // Grant, and keep the window where the window manager puts it from now
    // on: the manager asked again for a rectangle moments after it was
    // refused, or did so before, so it will not give the place.
    Concede,
};

// A window manager that takes a new window in puts it wholly on one
// monitor; refused, the move makes Wine ask for the program's place again.
// A manager that then asks again for a rectangle it was refused moments ago
// will not give the place (openbox keeps a tenth of a window on the screen):
// the window stays where it is put rather than fight, wherever the manager
// moves it next, until the monitors change (but see ConcessionDoubt); a
// rectangle asked again while the manager may be catching up is refused
// like the first. A move to the window's own place is granted, and so is a
// move after the monitor that showed the text at the place has gone, which
// brings the text back into view and is the system's to decide; and so is
// every move on Windows, which moves a window once after a display change
// and does not ask again. A place that no monitor showed is the user's
// choice, kept like any other.
MoveAnswer AnswerForeignMove(const ForeignMove& move);

enum class SettleStep {
    LookAgain, // the monitors are still changing
    PutBack,   // to its place, shown and on top
    Rescue,    // the text onto the monitor nearest to it, shown and on top
    Wait,      // where it stands, looked at again: its text in view while no
               // monitor shows the place, or kept there by the window manager
               // while the concession is doubted
    Stop,      // standing where it belongs
};

// What is known at a look at the monitors after a display change.
struct SettleFacts {
    ScreenBox place;                     // the window's own place
    ScreenBox now;                       // where it stands
    ScreenBox text;                      // its text, from the window's top-left corner
    std::span<const ScreenBox> monitors; // the monitors now
    std::span<const ScreenBox> before;   // at the last look
    std::span<const ScreenBox> home;     // when it last stood at its place
    // Minimised, or hidden by someone other than the program.
    bool hidden = false;
    // A refused move may have left the window elsewhere than the window
    // system says (Wine 8 does not ask the window manager again).
    bool unsure = false;
    std::optional<ScreenBox> conceded;
    // The window manager was conceded less than ConcessionDoubt ago, and
    // whether the window asked for its place again since.
    bool concededLately = false;
    bool askedSinceConcession = false;
};

// A window manager may move the window for monitors that the program has not
// seen: under Wine a monitor switched off at the X server for a moment, gone
// and back between two looks, makes the manager move the window off it, and
// the program reads the same monitors before and after. So a concession is
// doubted for a while, during which a change of monitors undoes it, and then
// the window asks for its place once more: refused again, it stays.
inline constexpr unsigned long long ConcessionDoubt = 5000; // milliseconds

// What to do at a look. Monitors that are still changing are looked at
// again: a change is announced before the system has set every monitor up,
// and a dock or a waking monitor brings several in a row. Once they are
// settled, a window away from a place whose text a monitor shows goes back
// there. Where none shows it, a window whose text is in view elsewhere stays
// there, moved by the system; one whose text no monitor shows, where a
// monitor showed it at its place before, is moved so that it shows on the
// nearest monitor, as the system does with a window whose monitor has gone:
// the window manager leaves a screen-sized window that still meets a monitor
// where it is. A place that no monitor shows, nor showed when the window
// last stood there, is the user's choice: the window goes back there. A
// window that the window manager keeps elsewhere stands there, watched while
// the concession is doubted, and asks for its place once more after that.
SettleStep NextSettleStep(const SettleFacts& facts);

struct SettleRoutine {
    // The window system announces every display change (Windows); under
    // Wine, a change made at the X server reaches no window.
    bool announced = false;
    // The window was shown again disabled, to be enabled at the next look.
    bool disabledWhileShown = false;
};

// Whether a look after this step is wanted. Where changes are announced the
// next change brings the next look; under Wine a look tells whether the
// window manager gave the place, and whether a monitor that no one
// announces has come back.
bool LookAfter(SettleStep step, const SettleRoutine& routine);

// How long the looks of one watch wait: a second at first, for a monitor
// that sleeps and wakes comes back within moments; after half a minute twice
// as long at each look, up to a minute, for one that has been unplugged; and
// none once ten minutes have passed since the monitors last changed, so that
// a monitor that never comes back stops waking the program.
inline constexpr BackoffPlan LookPlan{1000, 30, 64000, 600000};

} // namespace rt
