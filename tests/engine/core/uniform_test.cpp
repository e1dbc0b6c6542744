// engine::UniformInt and UniformReal follow libstdc++'s distributions number for number, so a
// seeded desktop run keeps its numbers while the web build (libc++) draws the same ones. The
// desktop's own std distributions are the reference here.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>
#include <string>

#include "engine/core/Uniform.h"

namespace {

constexpr int kDraws = 20000;

// The same generator state into the std distribution and into ours: equal numbers, and both
// consumed the generator alike, rejections included.
template <class Gen, class Reference, class Ours>
void ExpectSameDraws(uint64_t seed, Reference reference, Ours ours, const std::string& what) {
    Gen mine(static_cast<typename Gen::result_type>(seed)), theirs(mine);
    for (int i = 0; i < kDraws; ++i) {
        const auto want = reference(theirs);
        ASSERT_EQ(ours(mine), want) << "draw " << i << " of " << what << ", seed " << seed;
    }
    EXPECT_EQ(mine(), theirs());
}

template <class Gen, class Int>
void ExpectSameInts(uint64_t seed, Int lo, Int hi) {
    ExpectSameDraws<Gen>(
        seed, std::uniform_int_distribution<Int>(lo, hi),
        [&](Gen& g) { return engine::UniformInt(g, lo, hi); },
        "[" + std::to_string(lo) + ", " + std::to_string(hi) + "]");
}

template <class Gen, class Real>
void ExpectSameReals(uint64_t seed, Real lo, Real hi) {
    ExpectSameDraws<Gen>(
        seed, std::uniform_real_distribution<Real>(lo, hi),
        [&](Gen& g) { return engine::UniformReal(g, lo, hi); },
        "[" + std::to_string(lo) + ", " + std::to_string(hi) + ")");
}

TEST(Uniform, IntsMatchTheDesktopLibraryOnBothGenerators) {
    struct Range {
        int lo, hi;
    };
    // One value, two, a small signed span, a span that is not a power of two (rejections), the
    // whole of int.
    const Range ranges[] = {{4, 4}, {0, 1}, {-5, 5}, {0, 999}, {3, 1 << 30}, {INT_MIN, INT_MAX}};
    for (uint64_t seed : {0ull, 3ull, 0x5eedull, 0xdeadbeefcafeull})
        for (const Range& r : ranges) {
            ExpectSameInts<std::mt19937_64>(seed, r.lo, r.hi);
            ExpectSameInts<std::mt19937>(seed, r.lo, r.hi);
        }
}

TEST(Uniform, SizesWiderThanTheGeneratorMatchToo) {
    // A 32-bit generator draws a 64-bit span in two parts.
    ExpectSameInts<std::mt19937>(7, size_t{0}, size_t{1} << 40);
    ExpectSameInts<std::mt19937>(7, size_t{0}, SIZE_MAX);
    ExpectSameInts<std::mt19937_64>(7, size_t{0}, SIZE_MAX);
    ExpectSameInts<std::mt19937>(7, size_t{0}, size_t{4});
}

TEST(Uniform, RealsMatchTheDesktopLibraryOnBothGenerators) {
    for (uint64_t seed : {0ull, 3ull, 0x5eedull}) {
        ExpectSameReals<std::mt19937_64>(seed, 0.0f, 1.0f);
        ExpectSameReals<std::mt19937_64>(seed, -3.0f, 7.5f);
        ExpectSameReals<std::mt19937_64>(seed, 0.0, 1.0);
        ExpectSameReals<std::mt19937_64>(seed, 0.0, 0.6);
        // Two draws make one double from a 32-bit generator.
        ExpectSameReals<std::mt19937>(seed, 0.0, 1.0);
        ExpectSameReals<std::mt19937>(seed, 0.0f, 1.0f);
        ExpectSameReals<std::mt19937>(seed, -1e6, 1e6);
    }
}

TEST(Uniform, CanonicalStaysBelowOne) {
    // A generator at its largest value would round up to 1 in a float: the draw stays below.
    struct Top {
        static constexpr uint64_t min() { return 0; }
        static constexpr uint64_t max() { return UINT64_MAX; }
        uint64_t operator()() { return UINT64_MAX; }
    } top;
    EXPECT_LT(engine::UniformCanonical<float>(top), 1.0f);
    EXPECT_LT(engine::UniformCanonical<double>(top), 1.0);
}

}  // namespace
