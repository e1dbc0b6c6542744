#pragma once
// What the plug-in's ad manager reports, through a proxy of its callback interface: loads,
// closes and rewards, turned into six events. The plug-in calls the proxy on the main thread.
#include <string>

#include "ads/AdsEnums.h"
#include "ads/SharedEvent.h"
#include "engine/platform/JavaBridge.h"

namespace ZelvaneSDK {

class NativeAdListener {
public:
    static constexpr const char* kInterface =
        "com.zelvane.ext.ads.game.ads.interfaces.UnityAdCallback";

    AdsSystem::SharedEvent<> OnInterstitialLoaded, OnInterstitialClosed, OnBannerLoaded,
        OnRewordLoaded, OnRewordClosed, OnReworded;

    // The network of the last loaded interstitial and rewarded video.
    AdsSystem::AD_SOURCE InterstitialSource = AdsSystem::AD_SOURCE::FB;
    AdsSystem::AD_SOURCE RewardedSource = AdsSystem::AD_SOURCE::FB;

    void onLoaded(const std::string& adType);
    void onClosed(const std::string& adType);
    void onReward();

    // Routes a call of the Java interface; an unknown method or argument list gets one line.
    engine::JavaValue Invoke(const std::string& method, const engine::JavaArgs& args);
};

}  // namespace ZelvaneSDK
