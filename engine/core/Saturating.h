#pragma once
// Counters that stop at the ends of their type instead of wrapping: a stored counter may come
// back at its maximum from a store written by anything.
#include <cstdint>
#include <limits>

namespace engine {

constexpr int32_t SaturatingAdd(int32_t a, int32_t b) {
    const int64_t sum = static_cast<int64_t>(a) + b;
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

}  // namespace engine
