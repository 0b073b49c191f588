/*
 * Pure decisions behind window placement, taking plain boxes and flags and calling no window
 * function. They cover overlap and distance on half-open boxes, the shift that brings text onto
 * its nearest monitor, the answer to a move the program did not make, the step a look at the
 * monitors takes, and whether another look follows.
 */
#include "runtime/forms/placement_rules.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace rt {

namespace {

bool Overlap(const ScreenBox& a, const ScreenBox& b) {
    // Strict comparisons on exclusive edges: {0,0,10,10} and {10,0,20,10} only touch, since 10 <
    // 10 fails.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// How far apart two ranges [a0, a1) and [b0, b1) lie; 0 when they meet.
std::int64_t Gap(int a0, int a1, int b0, int b1) {
    // Widened to 64 bits so that extreme edges cannot overflow; [0,10) against [15,20) gives
    // max(0, 5, -20) = 5.
    return std::max<std::int64_t>({0, std::int64_t{b0} - a1, std::int64_t{a0} - b1});
}

// The least move of [from, to) into [into0, into1), or onto its start when
// it is longer.
int ShiftInto(int from, int to, int into0, int into1) {
    // When the range is too long or starts before the target, the starts are aligned: [100,300)
    // into [0,150) gives -100. [50,120) into [0,100) fits but ends past it, giving 100 - 120 =
    // -20.
    if (std::int64_t{to} - from > std::int64_t{into1} - into0 || from < into0) {
        return into0 - from;
    }
    return to > into1 ? into1 - to : 0;
}

} // namespace

bool MeetsAnyMonitor(const ScreenBox& box, std::span<const ScreenBox> monitors) {
    return std::any_of(monitors.begin(), monitors.end(),
                       [&](const ScreenBox& monitor) { return Overlap(box, monitor); });
}

ScreenBox TextAt(const ScreenBox& window, const ScreenBox& text) {
    return {window.left + text.left, window.top + text.top, window.left + text.right,
            window.top + text.bottom};
}

std::optional<Shift> OntoNearestMonitor(const ScreenBox& text,
                                        std::span<const ScreenBox> monitors) {
    const ScreenBox* nearest = nullptr;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const ScreenBox& monitor : monitors) {
        const std::int64_t dx = Gap(text.left, text.right, monitor.left, monitor.right);
        const std::int64_t dy = Gap(text.top, text.bottom, monitor.top, monitor.bottom);
        // Squared distances compare without a square root; strict < keeps the earliest of equally
        // near monitors, and a monitor the text meets scores 0.
        if (dx * dx + dy * dy < best) {
            best = dx * dx + dy * dy;
            nearest = &monitor;
        }
    }
    if (nearest == nullptr) {
        return std::nullopt;
    }
    return Shift{ShiftInto(text.left, text.right, nearest->left, nearest->right),
                 ShiftInto(text.top, text.bottom, nearest->top, nearest->bottom)};
}

MoveAnswer AnswerForeignMove(const ForeignMove& move) {
    // Applies only under a window manager and only while the place is shown or was never shown,
    // and never to a move to the current rectangle or to the place itself.
    const bool keepPlace = move.windowManager && (move.placeShown || !move.placeShownBefore) &&
                           move.asked != move.now && move.asked != move.place;
    if (!keepPlace) {
        return MoveAnswer::Grant;
    }
    // Refusals are not counted while the manager may be catching up, so such repeats stay refused.
    const bool askedAgain =
        !move.managerCatchingUp &&
        std::any_of(move.refusals.begin(), move.refusals.end(), [&](const Refusal& refusal) {
            return refusal.rect == move.asked && refusal.ago <= RefusalMemory;
        });
    return askedAgain || move.conceded ? MoveAnswer::Concede : MoveAnswer::Refuse;
}

SettleStep NextSettleStep(const SettleFacts& facts) {
    // The four-iterator form also compares lengths, so an added or removed monitor counts as a
    // change.
    if (!std::equal(facts.monitors.begin(), facts.monitors.end(), facts.before.begin(),
                    facts.before.end())) {
        return SettleStep::LookAgain;
    }
    // The rectangle of a hidden or possibly misplaced window is not trusted, so it is neither at
    // its place nor at the conceded box.
    const bool seen = !facts.hidden && !facts.unsure;
    const bool atPlace = seen && facts.now == facts.place;
    const bool atConceded = seen && facts.now == facts.conceded;
    const ScreenBox text = TextAt(facts.place, facts.text);
    if (MeetsAnyMonitor(text, facts.monitors) || !MeetsAnyMonitor(text, facts.home)) {
        // A fresh concession is doubted first: the window waits while it is recent, then is put
        // back once. Settle marks that request, so a later return to the conceded box ends at
        // Stop.
        if (atConceded && !facts.askedSinceConcession) {
            return facts.concededLately ? SettleStep::Wait : SettleStep::PutBack;
        }
        return atPlace || atConceded ? SettleStep::Stop : SettleStep::PutBack;
    }
    // The monitor that showed the text at its place has gone.
    const bool inView = seen && MeetsAnyMonitor(TextAt(facts.now, facts.text), facts.monitors);
    return inView ? SettleStep::Wait : SettleStep::Rescue;
}

bool LookAfter(SettleStep step, const SettleRoutine& routine) {
    switch (step) {
    case SettleStep::LookAgain:
        return true;
    case SettleStep::PutBack:
    case SettleStep::Rescue:
        // Where changes are announced, a look follows a return only to enable a window that was
        // shown again disabled.
        return !routine.announced || routine.disabledWhileShown;
    case SettleStep::Wait:
        return !routine.announced;
    case SettleStep::Stop:
        return false;
    }
    return false;
}

} // namespace rt
