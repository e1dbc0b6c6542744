/*
 * Turns the ad layer's enumerators into text. Each overload owns a table laid out in enumerator
 * order and passes it to one shared lookup, which falls back to the decimal number for values the
 * table does not cover.
 */
#include "ads/AdsEnums.h"

#include <array>
#include <cstddef>

namespace AdsSystem {
namespace {

// The value itself is the index, so tables rely on enumerators that start at 0 and have no gaps.
// With the seven names of AD_SOURCE, 3 gives "UNITY" while 7 and -1 give "7" and "-1".
template <size_t N, class E>
std::string NameOf(const std::array<const char*, N>& names, E value) {
    auto i = static_cast<int32_t>(value);
    // The sign is tested before the cast, because a negative number turned into size_t would
    // become a huge index.
    if (i >= 0 && static_cast<size_t>(i) < N) return names[static_cast<size_t>(i)];
    return std::to_string(i);
}

}  // namespace

std::string ToString(AD_SOURCE value) {
    static constexpr std::array<const char*, 7> kNames{
        "ADMOB", "FB", "IRONSOURCE", "UNITY", "APPLOVIN", "APPODEAL", "NONE"};
    return NameOf(kNames, value);
}

std::string ToString(AD_TYPE value) {
    static constexpr std::array<const char*, 4> kNames{"BANNER", "NATIVE", "REWARDED", "INTER"};
    return NameOf(kNames, value);
}

std::string ToString(AD_EVENT value) {
    // A new event needs its name here at the same position and a larger array size. If the size
    // grows without a name, the last entry is a null pointer, from which a std::string must not be
    // built.
    static constexpr std::array<const char*, 13> kNames{
        "LOADED", "FAILED",  "IMPRESSION",    "CLICKED",          "COMPLETED", "REQUEST", "SHOW",
        "CLOSED", "DISABLE", "FAILEDONWATCH", "INSTEAD_REWARDED", "LEVEL_3",   "DISPOSED"};
    return NameOf(kNames, value);
}

std::string ToString(AdsRequestType value) {
    // Order matters more than usual here, as many names differ only in the sequence of networks: 2
    // is "ADMOB_FACEBOOK" and 3 is "FACEBOOK_ADMOB". An exchanged pair would compile and log the
    // wrong order.
    static constexpr std::array<const char*, 17> kNames{"ADMOB",
                                                        "FACEBOOK",
                                                        "ADMOB_FACEBOOK",
                                                        "FACEBOOK_ADMOB",
                                                        "IRONSOURCE",
                                                        "UNITY",
                                                        "UNITY_ADMOB_FACEBOOK",
                                                        "UNITY_FACEBOOK_ADMOB",
                                                        "UNITY_ADMOB",
                                                        "UNITY_FACEBOOK",
                                                        "ADMOB_UNITY",
                                                        "ADMOB_FACEBOOK_UNITY",
                                                        "ADMOB_UNITY_FACEBOOK",
                                                        "FACEBOOK_UNITY",
                                                        "FACEBOOK_ADMOB_UNITY",
                                                        "FACEBOOK_UNITY_ADMOB",
                                                        "RANDOM"};
    return NameOf(kNames, value);
}

std::string ToString(BannerPosition value) {
    static constexpr std::array<const char*, 7> kNames{
        "TOP", "BOTTOM", "TOP_LEFT", "TOP_RIGHT", "BOTTOM_LEFT", "BOTTOM_RIGHT", "BOTTOM_SMART"};
    return NameOf(kNames, value);
}

std::string ToString(BannerSize value) {
    static constexpr std::array<const char*, 5> kNames{
        "SMART_BANNER", "BANNER_728X90", "BANNER_300X250", "FULLWIDTH", "BANNER_320X50"};
    return NameOf(kNames, value);
}

}  // namespace AdsSystem
