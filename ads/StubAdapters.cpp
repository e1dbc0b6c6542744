/*
 * Installs do-nothing adapters at set-up and puts stub banners and interstitials in their place
 * when ads are enabled; the rewarded slot is left alone then.
 */
#include "ads/StubAdapters.h"

#include "ads/AdDisable.h"
#include "engine/log/Log.h"

namespace AdsSystem {

void IronSourceController::Init(AdIds* ids) {
    InitDisabled();
    SetIds(ids);
}

void IronSourceController::OnAdsEnabled() {
    _banner.Own(std::make_shared<IronSourceBanner>());
    _interstitial.Own(std::make_shared<IronSourceInterstitial>());
}

void UnityAdsController::Init(AdIds* ids) {
    engine::Log::Info("UNITY: DISABLED");
    _reward.Own(std::make_shared<AdDisableReward>());
    _banner.Own(std::make_shared<AdDisableBanner>());
    _interstitial.Own(std::make_shared<AdDisableInterstitial>());
    // Last, because the base SetIds passes the switches to the adapters now in the slots.
    SetIds(ids);
}

void UnityAdsController::OnAdsEnabled() {
    _banner.Share(UnityAdsBanner::Instance());
    _interstitial.Share(UnityAdsInterstitial::Instance());
}

}  // namespace AdsSystem
