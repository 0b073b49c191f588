/*
 * Next derives each wait from the count of waits given and the last wait.
 */
#include "runtime/system/backoff.h"

#include <algorithm>

namespace rt {

std::optional<unsigned> Backoff::Next() {
    if (plan_.budget && spent_ >= *plan_.budget) {
        return std::nullopt;
    }
    if (count_ == 0 || count_ < plan_.steady) {
        last_ = std::min(plan_.first, plan_.longest);
    } else {
        // Comparing with half of longest means doubling never overflows: first 100, steady 2,
        // longest 1000 gives 100, 100, 200, 400, 800, 1000.
        last_ = last_ > plan_.longest / 2 ? plan_.longest : last_ * 2;
    }
    ++count_;
    spent_ += last_;
    return last_;
}

void Backoff::Reset() {
    count_ = 0;
    last_ = 0;
    spent_ = 0;
}

} // namespace rt
