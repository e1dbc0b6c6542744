#pragma once
// A thin bridge to the plug-in's own ad manager, which loads and mediates by itself on Android.
// Elsewhere nothing is ever ready and the shows do nothing. Main thread only.
#include <memory>
#include <string>

#include "ads/NativeAdListener.h"

namespace ZelvaneSDK {

class AdManagerZelvane {
public:
    static constexpr const char* KEY_BANNER = "KEY_BANNER";
    static constexpr const char* KEY_INTER = "KEY_INTER";
    static constexpr const char* KEY_REWARDED = "KEY_REWARDED";

    // Registers a listener with the plug-in once per run; later calls keep that listener.
    static void Init();
    static std::shared_ptr<NativeAdListener> AdListener();

    static bool IsBannerReady() { return IsReady(KEY_BANNER); }
    static bool IsRewardedReady() { return IsReady(KEY_REWARDED); }
    static bool IsInterstitialReady() { return IsReady(KEY_INTER); }

    static void ShowReward(bool useInterstitial);
    static void ShowBanner();
    static void ShowInterstitial();
    static void HideBannerAd();

private:
    static bool IsReady(const std::string& key);
    static bool _enabled();
};

}  // namespace ZelvaneSDK
