#pragma once
// A one-network sibling of Ads over the ironSource controller, for the ironSource strategy. It
// shares the ads-disabled flag with Ads. Main thread only.
#include "ads/AdCallbacks.h"
#include "ads/AdInterfaces.h"

namespace AdsSystem {

class IronSourceAds {
public:
    static bool IsInterstitialLoaded();
    static bool IsRewardLoaded();
    static bool HasInternet();
    static bool AdsDisabled();
    static void SetAdsDisabled(bool disabled);
    static bool Inited();
    static IAdController* Controller();

    static void Init();
    static void ShowBanner(AdCallback shownCalback, AdCallback hidedCalback);
    static void RequestBanner(BannerSize size, BannerPosition position,
                              AdLoadCallback loadedCallback);
    static void ShowRewarded(AdCallback shownCallback, AdCallback closedCallback,
                             AdCallback watchedCallback);
    static void RequestRewarded(AdLoadCallback loadedCallback);
    static void ShowInterstitial(AdCallback shownCalback, AdCallback hidedCalback);
    static void RequestInterstitial(AdLoadCallback loadedCallback);
    static void DisableAds();
    static void EnableAds();

    // Kept as the strategy expects them; nothing reads them.
    static constexpr bool AutoRequesting = false;
    static constexpr AdsRequestType RequestType = AdsRequestType::IRONSOURCE;

private:
    static void BannerStep();
};

}  // namespace AdsSystem
