/*
 * Doubles the first wait for each further failure, then applies the jitter and caps again: three
 * failures with unit 0.5 wait 4 s.
 */
#include "promo/Backoff.h"

#include <algorithm>

namespace promo {

double Backoff::delayAfter(int failures, double unit)
{
    double base = kFirst;
    for (int i = 1; i < failures && base < kMax; ++i)
        base *= 2;
    base = std::min(base, kMax);
    unit = std::clamp(unit, 0.0, 1.0);
    return std::min(kMax, base * (1 - kJitter + 2 * kJitter * unit));
}

double Backoff::failed(double unit)
{
    // Stopping at 1000 keeps the count from overflowing.
    if (failures_ < 1000) ++failures_;
    return delayAfter(failures_, unit);
}

} // namespace promo
