#pragma once
// The strategies that stand on the cross-promotion module as well as on the ads: a promo
// interstitial at the very first start, a preloaded promo video in-cut beside the ads, and the
// in-cut with ads over the ironSource service.
#include "ads/DefauldGlobalAdController.h"

namespace GlobalAdsService {

class SplashCrossInter : public DefauldGlobalAdController {
public:
    void Init() override;

private:
    void RequestAndShowBanner();
};

class CrossVideoInCutAndAds : public DefauldGlobalAdController {
public:
    void Init() override;
};

class IronSourceAdAndIncutController : public DefauldGlobalAdController {
public:
    void Init() override;
    bool AdsEnable() const override;
    void SetAdsEnable(bool enable) override;
    bool IsInterstitialAdLoaded() const override;
    bool IsRewardAdLoaded() const override;
    void RequestInterstitialAd(AdLoadCallback onLoaded) override;
    void RequestRewardAd(AdLoadCallback onLoaded) override;
    void RequestBannerAd(AdsSystem::BannerSize size, AdsSystem::BannerPosition position,
                         AdLoadCallback loadedCallback) override;
    void ShowInterstitialAd(AdCallback onShow, AdCallback onClose) override;
    void ShowRewardAd(AdCallback onShow, AdCallback onRewarded, AdCallback onClosed) override;
    void ShowBannerAd(AdCallback onShow, AdCallback onClose) override;
};

}  // namespace GlobalAdsService
