#pragma once
// The ad layer's shared vocabulary. The enumerator names double as the texts the ad event log
// writes and hands to its subscribers, so they are spelled as the telemetry expects them.
#include <cstdint>
#include <string>

namespace AdsSystem {

enum class AD_SOURCE : int32_t {
    ADMOB = 0,
    FB = 1,
    IRONSOURCE = 2,
    UNITY = 3,
    APPLOVIN = 4,
    APPODEAL = 5,
    NONE = 6
};

enum class AD_TYPE : int32_t { BANNER = 0, NATIVE = 1, REWARDED = 2, INTER = 3 };

enum class AD_EVENT : int32_t {
    LOADED = 0,
    FAILED = 1,
    IMPRESSION = 2,
    CLICKED = 3,
    COMPLETED = 4,
    REQUEST = 5,
    SHOW = 6,
    CLOSED = 7,
    DISABLE = 8,
    FAILEDONWATCH = 9,
    INSTEAD_REWARDED = 10,
    LEVEL_3 = 11,
    DISPOSED = 12
};

enum class AdsRequestType : int32_t {
    ADMOB = 0,
    FACEBOOK = 1,
    ADMOB_FACEBOOK = 2,
    FACEBOOK_ADMOB = 3,
    IRONSOURCE = 4,
    UNITY = 5,
    UNITY_ADMOB_FACEBOOK = 6,
    UNITY_FACEBOOK_ADMOB = 7,
    UNITY_ADMOB = 8,
    UNITY_FACEBOOK = 9,
    ADMOB_UNITY = 10,
    ADMOB_FACEBOOK_UNITY = 11,
    ADMOB_UNITY_FACEBOOK = 12,
    FACEBOOK_UNITY = 13,
    FACEBOOK_ADMOB_UNITY = 14,
    FACEBOOK_UNITY_ADMOB = 15,
    RANDOM = 16
};

enum class BannerPosition : int32_t {
    TOP = 0,
    BOTTOM = 1,
    TOP_LEFT = 2,
    TOP_RIGHT = 3,
    BOTTOM_LEFT = 4,
    BOTTOM_RIGHT = 5,
    BOTTOM_SMART = 6
};

enum class BannerSize : int32_t {
    SMART_BANNER = 0,
    BANNER_728X90 = 1,
    BANNER_300X250 = 2,
    FULLWIDTH = 3,
    BANNER_320X50 = 4
};

// The enumerator's name; a value outside the enumeration reads as its decimal number.
std::string ToString(AD_SOURCE value);
std::string ToString(AD_TYPE value);
std::string ToString(AD_EVENT value);
std::string ToString(AdsRequestType value);
std::string ToString(BannerPosition value);
std::string ToString(BannerSize value);

}  // namespace AdsSystem
