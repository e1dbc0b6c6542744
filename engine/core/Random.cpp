/*
 * All draws share one process-wide 64-bit Mersenne Twister, so the order of calls decides which
 * number each caller gets. An empty range consumes no draw.
 */
#include "engine/core/Random.h"

#include <random>

#include "engine/core/Uniform.h"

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
    // UniformInt includes its upper bound: Range(0, 3) asks for 0 to 2.
    return UniformInt(Gen(), lo, hi - 1);
}

float Random::Range(float lo, float hi) {
    if (hi <= lo) return lo;
    return UniformReal(Gen(), lo, hi);
}

float Random::Value() {
    return UniformReal(Gen(), 0.0f, 1.0f);
}

}  // namespace engine
