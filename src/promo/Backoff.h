#pragma once

namespace promo {

// Waiting times between tries of one request that keeps failing: 1 s after the first failure,
// doubling up to 60 s, each stretched by a random factor so that clients do not retry in step.
// A success starts the count again.
class Backoff {
public:
    static constexpr double kFirst = 1.0;
    static constexpr double kMax = 60.0;
    static constexpr double kJitter = 0.25; // the wait is scaled by 1 +- kJitter

    // Records a failure and returns how long to wait before the next try. `unit` is a random
    // number in [0, 1] that picks the point in the jitter range.
    double failed(double unit);
    void succeeded() { failures_ = 0; }
    int failures() const { return failures_; }

    // The wait after `failures` failures in a row (at least 1).
    static double delayAfter(int failures, double unit);

private:
    int failures_ = 0;
};

} // namespace promo
