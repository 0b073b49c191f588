#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "runtime/forms/placement_rules.h"

namespace {

using rt::ScreenBox;
using rt::SettleStep;

constexpr ScreenBox Primary{0, 0, 1920, 1080};
constexpr ScreenBox Right{1920, 0, 3200, 1024};
// The overlay on the right-hand monitor, and where a manager moves it.
constexpr ScreenBox Place{2100, 300, 4020, 1380};
constexpr ScreenBox OnPrimary{1728, 300, 3648, 1380};

TEST(PlacementRules, AMonitorShowsABoxThatSharesAPixelWithIt) {
    const std::vector<ScreenBox> monitors{Primary, Right};
    EXPECT_TRUE(rt::MeetsAnyMonitor(Place, monitors));
    EXPECT_TRUE(rt::MeetsAnyMonitor({-100, -20, 1820, 1060}, monitors));
    EXPECT_TRUE(rt::MeetsAnyMonitor({3199, 1023, 5000, 5000}, monitors)) << "one pixel";
    EXPECT_FALSE(rt::MeetsAnyMonitor({3200, 0, 5120, 1080}, monitors)) << "edges are exclusive";
    EXPECT_FALSE(rt::MeetsAnyMonitor({1920, 1024, 3840, 2104}, monitors)) << "below the right one";
    EXPECT_FALSE(rt::MeetsAnyMonitor(Place, std::vector<ScreenBox>{Primary}));
    EXPECT_FALSE(rt::MeetsAnyMonitor(Place, std::vector<ScreenBox>{}));
}

TEST(PlacementRules, OnlyAWindowManagerIsRefusedAndOnlyWhileAMonitorShowsThePlace) {
    struct Case {
        const char* what;
        rt::ForeignMove move;
        bool refused;
    };
    const rt::ForeignMove managerTakesItIn{.asked = {1920, 0, 3840, 1080},
                                           .now = Place,
                                           .place = Place,
                                           .windowManager = true,
                                           .placeOnMonitor = true,
                                           .refused = std::nullopt};
    const auto with = [&](auto change) {
        rt::ForeignMove move = managerTakesItIn;
        change(move);
        return move;
    };
    const Case cases[] = {
        {"a manager's first placement", managerTakesItIn, true},
        {"Windows moves it after a display change", with([](auto& m) { m.windowManager = false; }),
         false},
        {"no monitor shows the place", with([](auto& m) { m.placeOnMonitor = false; }), false},
        {"back to its own place", with([](auto& m) { m.now = OnPrimary, m.asked = Place; }), false},
        {"nothing changes", with([](auto& m) { m.asked = Place; }), false},
        {"the same rectangle asked again at once",
         with([](auto& m) { m.refused = m.asked, m.refusedAgo = 15; }), false},
        {"asked again just within the memory",
         with([](auto& m) { m.refused = m.asked, m.refusedAgo = rt::RefusalMemory; }), false},
        {"the same rectangle long after its refusal",
         with([](auto& m) { m.refused = m.asked, m.refusedAgo = rt::RefusalMemory + 1; }), true},
        {"another rectangle after a refusal",
         with([](auto& m) { m.refused = OnPrimary, m.refusedAgo = 15; }), true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::RefuseForeignMove(c.move), c.refused) << c.what;
    }
}

TEST(PlacementRules, AfterADisplayChangeTheWindowWaitsForSettledMonitorsThenGoesBack) {
    const std::vector<ScreenBox> both{Primary, Right};
    const std::vector<ScreenBox> primaryOnly{Primary};
    const std::vector<ScreenBox> smallPrimary{{0, 0, 1280, 1024}, {1920, 0, 3200, 1024}};
    struct Case {
        const char* what;
        rt::SettleFacts facts;
        SettleStep step;
    };
    const rt::SettleFacts back{.place = Place, .monitors = both, .before = both, .away = true};
    const auto with = [&](auto change) {
        rt::SettleFacts facts = back;
        change(facts);
        return facts;
    };
    const Case cases[] = {
        {"the monitor is back and the monitors stay", back, SettleStep::PutBack},
        {"the monitors still change", with([&](auto& f) { f.before = primaryOnly; }),
         SettleStep::LookAgain},
        {"the window stands at its place", with([&](auto& f) { f.away = false; }),
         SettleStep::Stop},
        {"a resolution changed, the place is still shown",
         with([&](auto& f) { f.monitors = smallPrimary, f.before = smallPrimary; }),
         SettleStep::PutBack},
        {"no monitor shows the place: Windows announces its return",
         with([&](auto& f) { f.monitors = primaryOnly, f.before = primaryOnly; }),
         SettleStep::Stop},
        {"no monitor shows the place: Wine does not announce it",
         with([&](auto& f) { f.monitors = primaryOnly, f.before = primaryOnly, f.watch = true; }),
         SettleStep::LookAgain},
        {"a refusal may have left it elsewhere: the system is asked where", with([&](auto& f) {
             f.monitors = primaryOnly, f.before = primaryOnly, f.watch = true, f.unsure = true;
         }),
         SettleStep::AskAgain},
        {"asked where, then settled again", with([&](auto& f) { f.unsure = true; }),
         SettleStep::PutBack},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(rt::NextSettleStep(c.facts), c.step) << c.what;
    }
}

TEST(PlacementRules, LooksComeEverySecondForHalfAMinuteThenEverLessOften) {
    const unsigned expected[][2] = {{0, 1000},  {29, 1000},  {30, 1000},  {31, 2000},
                                    {32, 4000}, {36, 64000}, {37, 64000}, {1000, 64000}};
    for (const auto& [look, delay] : expected) {
        EXPECT_EQ(rt::NextLookDelay(look), delay) << "look " << look;
    }
}

} // namespace
