/*
 * Names the ad-type keys as compile-time strings, so that code refers to a constant instead of
 * repeating the literal text.
 */
#pragma once
// The ad-type keys of the native plug-in: its placement keys and the ad types its ad manager
// reports.
namespace ZelvaneSDK {

// The constants are plain char pointers. Comparing two of them with == compares addresses, so turn
// one side into a std::string or use strcmp to compare the text.
struct AdverstingType {
    // This key is also the beginning of other keys, such as "admob_inter_for_fb" and
    // "admob_inter_splash". Match whole strings, since a prefix test would take those for this
    // one.
    static constexpr const char* ADMOB_INTERSTITIAL = "admob_inter";
    static constexpr const char* ADMOB_INTERSTITIAL_FOR_FB = "admob_inter_for_fb";
    static constexpr const char* ADMOB_INTERSTITIAL_FOR_ADMOB = "admob_inter_for_admob";
    static constexpr const char* ADMOB_REWARDED = "admob_rewarded";
    static constexpr const char* ADMOB_NATIVE = "admob_native";
    static constexpr const char* ADMOB_BANNER = "admob_banner";
    static constexpr const char* CHARTBOOST_INTERSTITIAL = "chartboost_inter";
    // The same holds here: "facebook_native" begins both of the longer keys that follow.
    static constexpr const char* FACEBOOK_NATIVE = "facebook_native";
    static constexpr const char* FACEBOOK_NATIVE_FOR_FB = "facebook_native_for_fb";
    static constexpr const char* FACEBOOK_NATIVE_FOR_ADMOB = "facebook_native_for_admob";
    static constexpr const char* FACEBOOK_BANNER = "facebook_banner";
    static constexpr const char* FACEBOOK_INTERSTITIAL = "facebook_inter";
    static constexpr const char* FACEBOOK_REWARDED = "facebook_rewarded";
    static constexpr const char* APPLOVIN_INTERSTITIAL = "applovin_inter";
    static constexpr const char* APPLOVIN_BANNER = "applovin_banner";
    static constexpr const char* STARTAPP_INTERSTITIAL = "startapp_native";
    static constexpr const char* STARTAPP_BANNER = "startapp_banner";
    static constexpr const char* APPNEXT_INTERSTITIAL = "appnext_inter";
    static constexpr const char* APPNEXT_BANNER = "appnext_banner";
    static constexpr const char* IRONSOURCE_BANNER = "ironsource_banner";
    static constexpr const char* IRONSOURCE_INTERSTITIAL = "ironsource_inter";
    static constexpr const char* IRONSOURCE_REWARDED = "ironsource_rewarded";
    static constexpr const char* LEADBOLT_DIRECT = "leadbolt_direct";
    static constexpr const char* LEADBOT_INAPP = "leadbolt_inapp";
    // A constant's name does not always mirror its text, so do not derive a key from the
    // identifier; take the value from here.
    static constexpr const char* OFFER_LINK = "offerlinks_other";
    static constexpr const char* OFFER = "offers";
    static constexpr const char* UNDEFINED = "";
    static constexpr const char* ADMOB_SPLASH_INTERSTITIAL = "admob_inter_splash";
};

}  // namespace ZelvaneSDK
