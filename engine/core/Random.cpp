/*
 * Draws every number from one shared generator, so results depend on the seed and on the order of
 * all calls.
 */
#include "engine/core/Random.h"

#include <random>

namespace engine {
namespace {
std::mt19937_64& Gen() {
    static std::mt19937_64 g(0x5eed);
    return g;
}
}  // namespace

void Random::Seed(uint64_t seed) {
    Gen().seed(seed);
}

int Random::Range(int lo, int hi) {
    if (hi <= lo) return lo;
    // The distribution includes both ends, hence hi - 1: Range(0, 3) gives 0, 1 or 2.
    return std::uniform_int_distribution<int>(lo, hi - 1)(Gen());
}

float Random::Range(float lo, float hi) {
    if (hi <= lo) return lo;
    return std::uniform_real_distribution<float>(lo, hi)(Gen());
}

float Random::Value() {
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(Gen());
}

}  // namespace engine
