#pragma once
// Uniform draws that give the same numbers from the same generator on every standard library.
// The std distributions are left to each library: the desktop's (libstdc++) and the web build's
// (libc++) turn the same generator output into different numbers, and a seeded run must repeat
// on both. These follow libstdc++'s algorithms step for step, so the desktop's seeded runs keep
// their numbers. For the Mersenne twisters (ranges of 2^32 or 2^64).
#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>

namespace engine {

namespace uniform_detail {

// Lemire's nearly divisionless draw in [0, range), W twice as wide as U.
template <class W, class U, class Gen>
U NearlyDivisionless(Gen& g, U range) {
    W product = W(g()) * W(range);
    U low = U(product);
    if (low < range) {
        const U threshold = U(-range) % range;
        while (low < threshold) {
            product = W(g()) * W(range);
            low = U(product);
        }
    }
    return U(product >> std::numeric_limits<U>::digits);
}

// Twice 64 bits, a compiler extension on both (__extension__ keeps -Wpedantic quiet).
__extension__ typedef unsigned __int128 Wide;

template <class Gen>
constexpr uint64_t Span() {
    return uint64_t(Gen::max()) - uint64_t(Gen::min());
}

}  // namespace uniform_detail

// A whole number in [lo, hi] (lo <= hi).
template <class Int, class Gen>
Int UniformInt(Gen& g, Int lo, Int hi) {
    using U = uint64_t;
    constexpr U kSpan = uniform_detail::Span<Gen>();
    static_assert(kSpan == UINT64_MAX || kSpan == UINT32_MAX, "a 32 or 64 bit generator");
    const U range = U(hi) - U(lo);
    U out = 0;
    if (range < kSpan) {
        if constexpr (kSpan == UINT64_MAX)
            out = uniform_detail::NearlyDivisionless<uniform_detail::Wide>(g, U(range + 1));
        else
            out = uniform_detail::NearlyDivisionless<uint64_t>(g, uint32_t(range + 1));
    } else if (range > kSpan) {
        // Wider than the generator: a high part drawn the same way, the generator's bits below.
        U step = 0;
        do {
            step = (kSpan + 1) * UniformInt<U>(g, 0, range / (kSpan + 1));
            out = step + (U(g()) - U(Gen::min()));
        } while (out > range || out < step);
    } else {
        out = U(g()) - U(Gen::min());
    }
    return Int(out + U(lo));
}

// A number in [0, 1).
template <class Real, class Gen>
Real UniformCanonical(Gen& g) {
    constexpr uint64_t kSpan = uniform_detail::Span<Gen>();
    constexpr int kBits = kSpan == UINT64_MAX ? 64 : 32;
    constexpr int kDigits = std::numeric_limits<Real>::digits;
    constexpr int kDraws = (kDigits + kBits - 1) / kBits > 1 ? (kDigits + kBits - 1) / kBits : 1;
    const Real step = kBits == 64 ? Real(18446744073709551616.0) : Real(4294967296.0);
    Real sum = 0, scale = 1;
    for (int k = 0; k < kDraws; ++k) {
        sum += Real(uint64_t(g()) - uint64_t(Gen::min())) * scale;
        scale *= step;
    }
    const Real out = sum / scale;
    return out >= Real(1) ? std::nextafter(Real(1), Real(0)) : out;
}

// A number in [lo, hi).
template <class Real, class Gen>
Real UniformReal(Gen& g, Real lo, Real hi) {
    return UniformCanonical<Real>(g) * (hi - lo) + lo;
}

}  // namespace engine
