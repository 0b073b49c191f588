/*
 * These tests check the rules that keep a window's text on a monitor it can be seen on. The rules
 * cover whether a box meets a monitor, how far to shift text onto the nearest monitor, how to
 * answer a move asked by someone else, which step to take after a display change, whether to look
 * again afterwards, and how the looks are spaced. Every rule is a free function of plain values,
 * so each test builds a table of cases and checks one call per case. ScreenBox values read as
 * left, top, right, bottom, with the right and bottom edges outside the box.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "runtime/forms/placement_rules.h"

namespace {

using rt::ScreenBox;
using rt::SettleStep;

// The primary monitor is 1920 by 1080 at the origin.
constexpr ScreenBox Primary{0, 0, 1920, 1080};
// The right-hand monitor starts where the primary ends. It is 1280 wide and only 1024 high, so it
// leaves a gap below it that no monitor covers.
constexpr ScreenBox Right{1920, 0, 3200, 1024};
// Stands directly above the primary, so its whole area has negative y.
constexpr ScreenBox Above{0, -1080, 1920, 0};
// The overlay on the right-hand monitor, and where a manager moves it.
constexpr ScreenBox Place{2100, 300, 4020, 1380};
// It has the same size as Place, 372 pixels further left, so its default text, 1728 to 1908
// across, lies on the primary. The text at Place, 2100 to 2280 across, lies on the right-hand
// monitor.
constexpr ScreenBox OnPrimary{1728, 300, 3648, 1380};
// The default text, from the overlay's top-left corner.
constexpr ScreenBox Text{0, 0, 180, 33};

// A box is shown when it shares at least one pixel with any monitor in the list. An empty list
// shows nothing.
TEST(PlacementRules, AMonitorShowsABoxThatSharesAPixelWithIt) {
    const std::vector<ScreenBox> monitors{Primary, Right};
    EXPECT_TRUE(rt::MeetsAnyMonitor(Place, monitors));
    // A box that starts at negative coordinates still meets the primary over its overlap.
    EXPECT_TRUE(rt::MeetsAnyMonitor({-100, -20, 1820, 1060}, monitors));
    EXPECT_TRUE(rt::MeetsAnyMonitor({3199, 1023, 5000, 5000}, monitors)) << "one pixel";
    EXPECT_FALSE(rt::MeetsAnyMonitor({3200, 0, 5120, 1080}, monitors)) << "edges are exclusive";
    // This box starts exactly at the primary's right edge and the right-hand monitor's bottom
    // edge. Both edges are exclusive, so it meets neither.
    EXPECT_FALSE(rt::MeetsAnyMonitor({1920, 1024, 3840, 2104}, monitors)) << "below the right one";
    EXPECT_FALSE(rt::MeetsAnyMonitor(Place, std::vector<ScreenBox>{Primary}));
    EXPECT_FALSE(rt::MeetsAnyMonitor(Place, std::vector<ScreenBox>{}));
    // TextAt moves a box given from the overlay's corner by the place's top-left corner: 2100 + 5
    // and 300 + 7.
    EXPECT_EQ(rt::TextAt(Place, {5, 7, 105, 40}), (ScreenBox{2105, 307, 2205, 340}));
}

// OntoNearestMonitor gives the shift that brings the whole text onto one monitor, or nothing when
// no monitor exists.
TEST(PlacementRules, ATextThatNoMonitorShowsGoesOntoTheNearestOneByTheLeastMove) {
    struct Case {
        const char* what;
        ScreenBox text;
        std::vector<ScreenBox> monitors;
        // When the list of monitors is empty, this is nullopt rather than a zero shift.
        std::optional<rt::Shift> shift;
    };
    // In the second case, the text's right edge at 3480 is 280 past the right-hand monitor's 3200.
    // In the corner case, the right-hand monitor needs -100 and -96, while the primary would need
    // -1380 and -40, so the right-hand monitor is chosen. In the wide case, the text cannot fit,
    // so its left edge is put on 0.
    const Case cases[] = {
        {"its monitor above gone: down onto the primary",
         {300, -800, 480, -767},
         {Primary},
         rt::Shift{0, 800}},
        {"right of everything: left onto the right-hand monitor",
         {3300, 300, 3480, 333},
         {Primary, Right},
         rt::Shift{-280, 0}},
        {"below and left: up and right, onto the nearer primary",
         {-500, 1500, -320, 1533},
         {Primary, Right},
         rt::Shift{500, -453}},
        {"a corner gap decides between two monitors",
         {3250, 1100, 3300, 1120},
         {Primary, Right},
         rt::Shift{-100, -96}},
        {"wider than the monitor: its left edge at the monitor's",
         {-3000, 100, 2000, 133},
         {Primary},
         rt::Shift{3000, 0}},
        {"no monitor at all", {300, -800, 480, -767}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::OntoNearestMonitor(c.text, c.monitors), c.shift) << c.what;
    }
}

// AnswerForeignMove decides whether a move the program did not ask for is granted, refused, or
// conceded, meaning left where the other party keeps it.
TEST(PlacementRules, AWindowManagerIsRefusedOnlyWhileAMonitorShowsTheTextAtThePlace) {
    struct Case {
        const char* what;
        rt::ForeignMove move;
        rt::MoveAnswer answer;
    };
    // In the base case, a window manager asks to put the window at the right-hand monitor's corner
    // while the window stands at its place. Its text is shown there now and was shown before, and
    // nothing has been refused or conceded. This is refused.
    const rt::ForeignMove managerTakesItIn{.asked = {1920, 0, 3840, 1080},
                                           .now = Place,
                                           .place = Place,
                                           .windowManager = true,
                                           .placeShown = true,
                                           .placeShownBefore = true,
                                           .refusals = {},
                                           .managerCatchingUp = false,
                                           .conceded = std::nullopt};
    // Each case copies the base case and changes only the fields it names, so one fact decides
    // each answer.
    const auto with = [&](auto change) {
        rt::ForeignMove move = managerTakesItIn;
        change(move);
        return move;
    };
    // The second number of a refusal is measured against rt::RefusalMemory. At exactly that value
    // the refusal still counts, and one past it, it no longer does.
    const ScreenBox asked = managerTakesItIn.asked;
    const rt::Refusal refusedAgain[] = {{asked, 15}};
    const rt::Refusal justWithin[] = {{asked, rt::RefusalMemory}};
    const rt::Refusal longAgo[] = {{asked, rt::RefusalMemory + 1}};
    const rt::Refusal another[] = {{OnPrimary, 15}};
    // The asked rectangle is not the latest refusal here, but it is still remembered. Any
    // remembered refusal of the same rectangle leads to conceding.
    const rt::Refusal inTurn[] = {{asked, 40}, {OnPrimary, 20}};
    using enum rt::MoveAnswer;
    // Moves by Windows itself are granted, and so are moves made once the text is no longer shown,
    // moves back to the place, and moves that change nothing. A repeated rectangle is conceded
    // unless the manager may still be catching up. Once something has been conceded, every later
    // answer here is Concede.
    const Case cases[] = {
        {"a manager's first placement", managerTakesItIn, Refuse},
        {"Windows moves it after a display change", with([](auto& m) { m.windowManager = false; }),
         Grant},
        {"its monitor gone: the manager brings the text into view",
         with([](auto& m) { m.placeShown = false; }), Grant},
        {"a place that no monitor ever showed is the user's: the manager's first placement",
         with([](auto& m) { m.placeShown = m.placeShownBefore = false; }), Refuse},
        {"back to its own place", with([](auto& m) { m.now = OnPrimary, m.asked = Place; }), Grant},
        {"nothing changes", with([](auto& m) { m.asked = Place; }), Grant},
        {"the same rectangle asked again at once: the manager keeps it there",
         with([&](auto& m) { m.refusals = refusedAgain; }), Concede},
        {"asked again while the manager may be catching up",
         with([&](auto& m) { m.refusals = refusedAgain, m.managerCatchingUp = true; }), Refuse},
        {"asked again just within the memory", with([&](auto& m) { m.refusals = justWithin; }),
         Concede},
        {"the same rectangle long after its refusal", with([&](auto& m) { m.refusals = longAgo; }),
         Refuse},
        {"another rectangle after a refusal", with([&](auto& m) { m.refusals = another; }), Refuse},
        {"a manager that offers two rectangles in turn, the first again",
         with([&](auto& m) { m.refusals = inTurn; }), Concede},
        {"a manager that would not give the place moves it on",
         with([](auto& m) { m.conceded = OnPrimary; }), Concede},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::AnswerForeignMove(c.move), c.answer) << c.what;
    }
}

// NextSettleStep picks what to do after a display change from the place, the current position, the
// text box and three lists of monitors: now, at the previous look, and where the place was chosen.
TEST(PlacementRules, AfterADisplayChangeTheTextDecidesWhereTheWindowGoes) {
    const std::vector<ScreenBox> both{Primary, Right};
    const std::vector<ScreenBox> primaryOnly{Primary};
    const std::vector<ScreenBox> smallPrimary{{0, 0, 1280, 1024}, Right};
    const std::vector<ScreenBox> withAbove{Primary, Above};
    // Its text on the monitor above, the window reaching down over the primary.
    constexpr ScreenBox AbovePlace{300, -800, 2220, 280};
    struct Case {
        const char* what;
        rt::SettleFacts facts;
        SettleStep step;
    };
    // In the base case, the window stands at OnPrimary and the monitors are unchanged since the
    // last look, so it is put back at its place.
    const rt::SettleFacts back{.place = Place,
                               .now = OnPrimary,
                               .text = Text,
                               .monitors = both,
                               .before = both,
                               .home = both,
                               .conceded = std::nullopt};
    // The fields that are not set in the base case, such as hidden, unsure, concededLately and
    // askedSinceConcession, stay false unless a case sets them.
    const auto with = [&](auto change) {
        rt::SettleFacts facts = back;
        change(facts);
        return facts;
    };
    // LookAgain wins while the monitors differ from the previous look. Standing at the place
    // stops, unless the window is minimised or its position is unsure. A recent concession waits,
    // and an older one asks again. When the text's monitor is gone, the step waits if the window
    // moved, and rescues if it did not.
    const Case cases[] = {
        {"the monitor is back and the monitors stay", back, SettleStep::PutBack},
        {"the monitors still change", with([&](auto& f) { f.before = primaryOnly; }),
         SettleStep::LookAgain},
        {"it stands at its place", with([&](auto& f) { f.now = Place; }), SettleStep::Stop},
        {"at its place, but minimised", with([&](auto& f) { f.now = Place, f.hidden = true; }),
         SettleStep::PutBack},
        {"at its place as Wine says, perhaps elsewhere on the X screen",
         with([&](auto& f) { f.now = Place, f.unsure = true; }), SettleStep::PutBack},
        {"kept there by the window manager since moments ago",
         with([&](auto& f) { f.conceded = OnPrimary, f.concededLately = true; }), SettleStep::Wait},
        {"kept there by the window manager for a while: the place is asked for once more",
         with([&](auto& f) { f.conceded = OnPrimary; }), SettleStep::PutBack},
        {"kept there by the window manager though the place was asked for again",
         with([&](auto& f) {
             // The place has been asked for again since the concession, so asking once more is not
             // tried.
             f.conceded = OnPrimary, f.concededLately = true, f.askedSinceConcession = true;
         }),
         SettleStep::Stop},
        {"a resolution changed, the text still shown at the place",
         with([&](auto& f) { f.monitors = smallPrimary, f.before = smallPrimary; }),
         SettleStep::PutBack},
        {"its monitor gone, the system moved the text into view",
         with([&](auto& f) { f.monitors = primaryOnly, f.before = primaryOnly; }),
         SettleStep::Wait},
        {"its monitor gone, the window left where it was",
         with([&](auto& f) { f.now = Place, f.monitors = primaryOnly, f.before = primaryOnly; }),
         SettleStep::Rescue},
        {"its monitor gone, the window minimised",
         with([&](auto& f) { f.hidden = true, f.monitors = primaryOnly, f.before = primaryOnly; }),
         SettleStep::Rescue},
        {"the monitor above gone: the window still meets the primary, its text does not",
         with([&](auto& f) {
             // With the monitor above gone, the window still reaches over the primary. The text
             // does not, so the text decides, and the answer is Rescue.
             f.place = f.now = AbovePlace;
             f.monitors = f.before = primaryOnly;
             f.home = withAbove;
         }),
         SettleStep::Rescue},
        {"the window meets a monitor that the text does not: it goes back", with([&](auto& f) {
             // Every monitor is present. The window has moved down, so it goes back to a place
             // whose text Above shows.
             f.place = AbovePlace, f.now = {300, 0, 2220, 1080};
             f.monitors = f.before = f.home = withAbove;
         }),
         SettleStep::PutBack},
        {"a place that no monitor showed is the user's", with([&](auto& f) {
             // The text, at -1800 to -1620 across, lies on no monitor of the home set. Such a
             // place was chosen by the user and is kept.
             f.place = f.now = {-1800, 500, 120, 1580};
             f.monitors = f.before = f.home = primaryOnly;
         }),
         SettleStep::Stop},
        {"a place that no monitor showed, the window moved from it", with([&](auto& f) {
             // Even a place that no monitor showed is returned to when the window has left it.
             f.place = {-1800, 500, 120, 1580}, f.now = {0, 0, 1920, 1080};
             f.monitors = f.before = f.home = primaryOnly;
         }),
         SettleStep::PutBack},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::NextSettleStep(c.facts), c.step) << c.what;
    }
}

// LookAfter says whether to schedule another look after a step, given whether the system announces
// display changes and whether the window was disabled while shown.
TEST(PlacementRules, OnlyWhereNoOneAnnouncesAChangeDoesTheWindowLookAgainOnceSettled) {
    struct Case {
        SettleStep step;
        bool announced;
        bool disabledWhileShown;
        bool look;
    };
    using enum SettleStep;
    // LookAgain always looks, and Stop never does. PutBack, Rescue and Wait look only when no
    // change is announced. PutBack also looks when the window was disabled while shown.
    const Case cases[] = {
        {LookAgain, true, false, true}, {LookAgain, false, false, true},
        {PutBack, true, false, false},  {PutBack, true, true, true},
        {PutBack, false, false, true},  {Rescue, true, false, false},
        {Rescue, false, false, true},   {Wait, true, false, false},
        {Wait, false, false, true},     {Stop, false, false, false},
        {Stop, true, false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::LookAfter(c.step, {c.announced, c.disabledWhileShown}), c.look)
            << static_cast<int>(c.step) << " announced " << c.announced << " disabled "
            << c.disabledWhileShown;
    }
}

// The waits are in milliseconds, so 1000 means one look per second.
TEST(PlacementRules, LooksComeEverySecondForHalfAMinuteThenEverLessOftenAndEndAfterTenMinutes) {
    rt::Backoff looks(rt::LookPlan);
    std::vector<unsigned> waits;
    unsigned long long total = 0;
    // Next gives the wait before the following look, and nullopt once the plan is spent.
    while (const std::optional<unsigned> wait = looks.Next()) {
        waits.push_back(*wait);
        total += *wait;
        // Stops the test if the plan never ends, instead of looping forever.
        ASSERT_LT(waits.size(), 1000u) << "the looks never end";
    }
    // At least 37 waits are needed, so that the seven checked after the first thirty exist.
    ASSERT_GT(waits.size(), 36u);
    for (unsigned i = 0; i < 30; ++i) {
        EXPECT_EQ(waits[i], 1000u) << "look " << i;
    }
    const unsigned doubling[] = {2000, 4000, 8000, 16000, 32000, 64000, 64000};
    for (unsigned i = 0; i < std::size(doubling); ++i) {
        EXPECT_EQ(waits[30 + i], doubling[i]) << "look " << 30 + i;
    }
    // The waits together reach ten minutes, but without the last one they fall short. The last
    // look therefore starts inside the ten minutes, and no look starts after them.
    EXPECT_GE(total, 600000u);
    EXPECT_LT(total - waits.back(), 600000u) << "no look after ten minutes";
    // Reset starts again from the first wait of the plan.
    looks.Reset();
    EXPECT_EQ(looks.Next(), 1000u) << "a change starts a new watch";
}

} // namespace
