/*
 * Stands in as a complete ad strategy, so that callers need no null check before a real one is
 * installed. Queries answer with constants, Init only records that it ran, and the other
 * operations have empty bodies. It needs no order of calls.
 */
#pragma once
// The controller GlobalAds holds before any other is installed: nothing is ever loaded or shown
// and no callback handed to it ever fires.
#include <memory>

#include "ads/CrossPromoControllers.h"
#include "ads/IGlobalAdController.h"

namespace GlobalAdsService {

class EmptyGlobalAdsController : public IGlobalAdController {
public:
    // Stays false even after SetAdsEnable(true), which discards its argument.
    bool AdsEnable() const override { return false; }
    void SetAdsEnable(bool) override {}
    // Nothing in the class changes _session, so the answer is 0.
    int Session() const override { return _session; }
    bool IsInterstitialAdLoaded() const override { return false; }
    bool IsRewardAdLoaded() const override { return false; }
    bool IsBannerAdLoaded() const override { return false; }
    bool IsInterstitialCrossPromoLoaded() const override { return false; }
    bool IsVideoInCutCrossPromoLoaded() const override { return false; }
    bool IsInterstitialCrossPromoShown() const override { return false; }
    bool IsVideoInCutCrossPromoShown() const override { return false; }
    AdsSystem::AD_SOURCE CurrentInterstitialSource() const override {
        return AdsSystem::AD_SOURCE::NONE;
    }
    AdsSystem::AD_SOURCE CurrentRewardedSource() const override {
        return AdsSystem::AD_SOURCE::NONE;
    }
    void Init() override { _inited = true; }
    // The callback is destroyed unrun when the call returns. Code that goes on only after a load
    // result, or resumes the game only on a close, would wait forever, so such callers should look
    // at the loaded queries first.
    void RequestInterstitialAd(AdLoadCallback) override {}
    void RequestRewardAd(AdLoadCallback) override {}
    void RequestBannerAd(AdsSystem::BannerSize, AdsSystem::BannerPosition,
                         AdLoadCallback) override {}
    void ShowInterstitialAd(AdCallback, AdCallback) override {}
    void ShowRewardAd(AdCallback, AdCallback, AdCallback) override {}
    void ShowBannerAd(AdCallback, AdCallback) override {}
    void HideBannerAd() override {}
    void RequestVideoInCutCrossPromo(AdLoadCallback) override {}
    void RequestInterstitialCrossPromo(AdLoadCallback) override {}
    // Neither outcome is reported, so no reward can be granted through this controller.
    void ShowRewardOrInterAd(AdCallback, AdCallback, AdCallback) override {}
    void PrepareVideoInCut(AdCallback) override {}
    void PrepareInterstitial(AdCallback) override {}
    void ShowInterstitialCrossPromo(AdCallback, AdCallback) override {}
    void ShowVideoInCutCrossPromo(AdCallback, AdCallback) override {}
    void CloseInterstitialCrossPromo() override {}
    void CloseVideoInCutCrossPromo() override {}
    void SetVideoInCutCrossPromoPosition(glm::vec2, glm::vec2, glm::vec2, glm::vec2) override {}

    // Not part of IGlobalAdController, so it can be reached only through the concrete type.
    bool Inited() const { return _inited; }

private:
    // "IS_FIRST_START" is 1 until a strategy clears it.
    bool _isFirstStart() const;
    void _setIsFirstStart(bool value);

    std::shared_ptr<ICrossPromoRequestController> _crossPromoRequest;
    std::shared_ptr<ICrossPromoShowController> _crossPromoShow;
    bool _inited = false;
    int _session = 0;
};

}  // namespace GlobalAdsService
