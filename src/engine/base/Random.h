#pragma once

#include <cstdint>

namespace engine {

// The game's one pseudo-random generator. Everything that plays by chance (stars, balloon speeds,
// spoken reactions) draws from it, so a run is repeated exactly by starting it with the same seed.
// The program seeds it once at start; until then it runs from kDefaultSeed.
namespace random {

constexpr uint32_t kDefaultSeed = 1;

void seed(uint32_t value);
// The seed the generator was last started from.
uint32_t currentSeed();
// The next number, 0 to 2^31 - 1, for the "r mod n" draws of the game's rules.
int next();

} // namespace random
} // namespace engine
