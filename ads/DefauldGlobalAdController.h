#pragma once
// The global ad controller the start-up installs: interstitials, rewarded videos and the banner
// through the request order of Ads, one counted session per run, full-screen ads reported to the
// application-state tracker, and the next ad of a kind requested as soon as one closes. Requests
// from the game go out only where the plug-in trusts the client. The base of the other
// strategies, which fill in the two cross-promo adapters.
#include <memory>

#include "ads/CrossPromoControllers.h"
#include "ads/IGlobalAdController.h"

namespace GlobalAdsService {

class DefauldGlobalAdController : public IGlobalAdController {
public:
    bool AdsEnable() const override;
    void SetAdsEnable(bool enable) override;
    // Raises "SESSION" once in the run, at the first read.
    int Session() const override;
    AdsSystem::AD_SOURCE CurrentInterstitialSource() const override;
    AdsSystem::AD_SOURCE CurrentRewardedSource() const override;
    bool IsBannerAdLoaded() const override { return false; }
    bool IsInterstitialAdLoaded() const override;
    bool IsRewardAdLoaded() const override;
    bool IsInterstitialCrossPromoLoaded() const final;
    bool IsVideoInCutCrossPromoLoaded() const final;
    bool IsInterstitialCrossPromoShown() const final;
    bool IsVideoInCutCrossPromoShown() const final;
    void Init() override;
    void RequestInterstitialAd(AdLoadCallback onLoaded) override;
    void RequestRewardAd(AdLoadCallback onLoaded) override;
    void RequestBannerAd(AdsSystem::BannerSize size, AdsSystem::BannerPosition position,
                         AdLoadCallback loadedCallback) override;
    void ShowInterstitialAd(AdCallback onShow, AdCallback onClose) override;
    void ShowRewardAd(AdCallback onShow, AdCallback onRewarded, AdCallback onClosed) override;
    void ShowBannerAd(AdCallback onShow, AdCallback onClose) override;
    void HideBannerAd() override;
    void RequestVideoInCutCrossPromo(AdLoadCallback onLoaded) override;
    // The video stands in first; an interstitial stands in for it, closing as if watched.
    void ShowRewardOrInterAd(AdCallback onShow, AdCallback onRewarded,
                             AdCallback onClosed) override;
    void RequestInterstitialCrossPromo(AdLoadCallback onLoaded) override;
    void PrepareVideoInCut(AdCallback onPrepared) override;
    void PrepareInterstitial(AdCallback onPrepared) override;
    void ShowInterstitialCrossPromo(AdCallback onShow, AdCallback onClose) override;
    void ShowVideoInCutCrossPromo(AdCallback onShow, AdCallback onClose) override;
    void CloseInterstitialCrossPromo() override;
    void CloseVideoInCutCrossPromo() override;
    void SetVideoInCutCrossPromoPosition(glm::vec2 position, glm::vec2 size, glm::vec2 anchorMin,
                                         glm::vec2 anchorMax) override;

    bool Inited() const { return _inited; }

protected:
    // "IS_FIRST_START" is 1 until a strategy clears it.
    bool _isFirstStart() const;
    void _setIsFirstStart(bool value);

    // Empty until a strategy's Init fills them; the cross-promo operations then do nothing
    // (requests answer false).
    std::shared_ptr<ICrossPromoRequestController> _crossPromoRequest;
    std::shared_ptr<ICrossPromoShowController> _crossPromoShow;
    bool _inited = false;
};

}  // namespace GlobalAdsService
