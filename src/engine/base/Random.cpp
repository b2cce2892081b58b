/*
 * Wraps one Mersenne Twister engine, created on first use, and remembers the seed it was last
 * started from.
 */
#include "engine/base/Random.h"

#include <random>

namespace engine::random {

namespace {

struct Generator {
    uint32_t seed = kDefaultSeed;
    std::mt19937 engine{kDefaultSeed};
};

Generator& generator()
{
    static Generator g;
    return g;
}

} // namespace

void seed(uint32_t value)
{
    generator().seed = value;
    generator().engine.seed(value);
}

uint32_t currentSeed() { return generator().seed; }

// The shift drops the lowest of 32 bits, so the result fits a non-negative int.
int next() { return static_cast<int>(generator().engine() >> 1); }

} // namespace engine::random
