/*
 * Sets the contract between the game and an ad strategy: queries on state, requests that load, and
 * shows that present. Load results come back through an AdLoadCallback, the other events through
 * an AdCallback. Apart from the destructor everything is pure virtual, so a new operation must be
 * added to each implementation, and to GlobalAds if the game is to reach it.
 */
#pragma once
// An exchangeable global ad strategy: everything the game asks of ads and cross-promotion goes
// through one of these, held by GlobalAds.
#include <glm/vec2.hpp>

#include "ads/AdCallbacks.h"
#include "ads/AdsEnums.h"

namespace GlobalAdsService {

using AdsSystem::AdCallback;
using AdsSystem::AdLoadCallback;

class IGlobalAdController {
public:
    // Virtual so that deleting through a pointer to this interface also runs the strategy's own
    // destructor.
    virtual ~IGlobalAdController() = default;

    virtual bool AdsEnable() const = 0;
    virtual void SetAdsEnable(bool enable) = 0;
    virtual int Session() const = 0;
    virtual bool IsInterstitialAdLoaded() const = 0;
    virtual bool IsRewardAdLoaded() const = 0;
    virtual bool IsBannerAdLoaded() const = 0;
    virtual bool IsInterstitialCrossPromoLoaded() const = 0;
    virtual bool IsVideoInCutCrossPromoLoaded() const = 0;
    virtual bool IsInterstitialCrossPromoShown() const = 0;
    virtual bool IsVideoInCutCrossPromoShown() const = 0;
    virtual AdsSystem::AD_SOURCE CurrentInterstitialSource() const = 0;
    virtual AdsSystem::AD_SOURCE CurrentRewardedSource() const = 0;
    // GlobalAds calls this after making the controller current, so calls to GlobalAds from inside
    // it already come here. It must bear a repeat, which happens when the same controller is
    // installed twice.
    virtual void Init() = 0;
    // Callers cannot rely on an answer: the empty controller never runs the callback.
    virtual void RequestInterstitialAd(AdLoadCallback onLoaded) = 0;
    virtual void RequestRewardAd(AdLoadCallback onLoaded) = 0;
    virtual void RequestBannerAd(AdsSystem::BannerSize size, AdsSystem::BannerPosition position,
                                 AdLoadCallback loadedCallback) = 0;
    virtual void ShowInterstitialAd(AdCallback onShow, AdCallback onClose) = 0;
    // Keep rewarded before closed in implementations; the types alone would not reveal a swap.
    virtual void ShowRewardAd(AdCallback onShow, AdCallback onRewarded, AdCallback onClosed) = 0;
    virtual void ShowBannerAd(AdCallback onShow, AdCallback onClose) = 0;
    virtual void HideBannerAd() = 0;
    virtual void RequestVideoInCutCrossPromo(AdLoadCallback onLoaded) = 0;
    virtual void RequestInterstitialCrossPromo(AdLoadCallback onLoaded) = 0;
    virtual void ShowRewardOrInterAd(AdCallback onShow, AdCallback onRewarded,
                                     AdCallback onClosed) = 0;
    virtual void PrepareVideoInCut(AdCallback onPrepared) = 0;
    virtual void PrepareInterstitial(AdCallback onPrepared) = 0;
    virtual void ShowInterstitialCrossPromo(AdCallback onShow, AdCallback onClose) = 0;
    virtual void ShowVideoInCutCrossPromo(AdCallback onShow, AdCallback onClose) = 0;
    virtual void CloseInterstitialCrossPromo() = 0;
    virtual void CloseVideoInCutCrossPromo() = 0;
    // In the screen-layout space of the in-cut view.
    virtual void SetVideoInCutCrossPromoPosition(glm::vec2 position, glm::vec2 size,
                                                 glm::vec2 anchorMin, glm::vec2 anchorMax) = 0;
};

}  // namespace GlobalAdsService
