#pragma once
// The engine's random generator: one stream seeded by --seed, so a headless run repeats exactly.
#include <cstdint>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    // Integer in [minInclusive, maxExclusive); returns min when the range is empty.
    static int Range(int minInclusive, int maxExclusive);
    // Float in [min, max].
    static float Range(float min, float max);
    // Float in [0, 1].
    static float Value();
};

}  // namespace engine
