#include "runtime/forms/placement_rules.h"

#include <algorithm>

namespace rt {

namespace {

bool Overlap(const ScreenBox& a, const ScreenBox& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

constexpr unsigned FirstDelay = 1000;
constexpr unsigned QuickLooks = 30;
constexpr unsigned LongestDelay = 64000;

} // namespace

bool MeetsAnyMonitor(const ScreenBox& box, std::span<const ScreenBox> monitors) {
    return std::any_of(monitors.begin(), monitors.end(),
                       [&](const ScreenBox& monitor) { return Overlap(box, monitor); });
}

bool RefuseForeignMove(const ForeignMove& move) {
    const bool askedAgain = move.refused == move.asked && move.refusedAgo <= RefusalMemory;
    return move.windowManager && move.placeOnMonitor && move.asked != move.now &&
           move.asked != move.place && !askedAgain;
}

SettleStep NextSettleStep(const SettleFacts& facts) {
    if (!std::equal(facts.monitors.begin(), facts.monitors.end(), facts.before.begin(),
                    facts.before.end())) {
        return SettleStep::LookAgain;
    }
    if (!facts.away) {
        return SettleStep::Stop;
    }
    if (MeetsAnyMonitor(facts.place, facts.monitors)) {
        return SettleStep::PutBack;
    }
    if (facts.unsure) {
        return SettleStep::AskAgain;
    }
    return facts.watch ? SettleStep::LookAgain : SettleStep::Stop;
}

unsigned NextLookDelay(unsigned look) {
    unsigned delay = FirstDelay;
    for (unsigned n = QuickLooks; n < look && delay < LongestDelay; ++n) {
        delay *= 2;
    }
    return std::min(delay, LongestDelay);
}

} // namespace rt
