#pragma once
// The native strategy: ads come from the plug-in's own ad manager through AdManagerZelvane
// instead of the request order of Ads. A request sends nothing (the plug-in loads by itself); it
// waits for the next load report. One callback per slot: each request or show replaces the slot
// it uses.
#include "ads/DefauldGlobalAdController.h"

namespace GlobalAdsService {

class ZelvaneGlobalAdsDefauld : public DefauldGlobalAdController {
public:
    bool IsInterstitialAdLoaded() const override;
    bool IsRewardAdLoaded() const override;
    bool IsBannerAdLoaded() const override;
    AdsSystem::AD_SOURCE CurrentInterstitialSource() const override;
    AdsSystem::AD_SOURCE CurrentRewardedSource() const override;

    void Init() override;
    void RequestInterstitialAd(AdLoadCallback onLoaded) override;
    void RequestRewardAd(AdLoadCallback onLoaded) override;
    void RequestBannerAd(AdsSystem::BannerSize size, AdsSystem::BannerPosition position,
                         AdLoadCallback loadedCallback) override;
    void ShowInterstitialAd(AdCallback onShow, AdCallback onClose) override;
    void ShowRewardAd(AdCallback onShow, AdCallback onRewarded, AdCallback onClosed) override;
    void ShowRewardOrInterAd(AdCallback onShow, AdCallback onRewarded,
                             AdCallback onClosed) override;
    void ShowBannerAd(AdCallback onShow, AdCallback onClose) override;
    void HideBannerAd() override;

private:
    void ShowBannerFirst();
    void StoreRewardSlots(AdCallback onRewarded, AdCallback onClosed);

    AdCallback _onInterstitialLoaded, _onInterstitialClosed, _onBannerLoaded, _onRewordLoaded,
        _onRewordClosed, _onReworded;
};

}  // namespace GlobalAdsService
