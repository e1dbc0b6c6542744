#pragma once
// The two callback shapes of the ad layer. An empty function stands for an absent callback and
// is skipped where it would fire.
#include <functional>

namespace AdsSystem {

using AdCallback = std::function<void()>;
// true: an ad is loaded and can be shown.
using AdLoadCallback = std::function<void(bool)>;

inline void Fire(const AdCallback& callback) {
    if (callback) callback();
}
inline void Fire(const AdLoadCallback& callback, bool loaded) {
    if (callback) callback(loaded);
}

}  // namespace AdsSystem
