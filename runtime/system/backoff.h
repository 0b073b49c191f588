#pragma once
#include <optional>

namespace rt {

// Waits that grow, for something tried again or looked at again until it
// changes: `first` milliseconds for the first `steady` waits, then twice the
// last each time, up to `longest`. With a budget, the waits end once they
// add up to it.
struct BackoffPlan {
    unsigned first;
    unsigned steady;
    unsigned longest;
    std::optional<unsigned long long> budget;
};

class Backoff {
  public:
    explicit constexpr Backoff(const BackoffPlan& plan) : plan_(plan) {}

    // The wait before the next try, or none once the budget is spent.
    std::optional<unsigned> Next();
    // Starts again from the first wait.
    void Reset();

  private:
    BackoffPlan plan_;
    unsigned count_ = 0;
    unsigned last_ = 0;
    unsigned long long spent_ = 0;
};

} // namespace rt
