#pragma once
// The two adapters that connect a global controller's cross-promo operations to the
// cross-promotion module. They listen to the module's events for as long as they live; a stored
// callback stays stored after it fires, so every later event of its kind fires it again.
#include <vector>

#include "ads/CrossPromoControllers.h"
#include "engine/core/Event.h"

namespace GlobalAdsService {

class BaseCrossPromoRequestController : public ICrossPromoRequestController {
public:
    BaseCrossPromoRequestController();
    ~BaseCrossPromoRequestController() override;
    BaseCrossPromoRequestController(const BaseCrossPromoRequestController&) = delete;
    BaseCrossPromoRequestController& operator=(const BaseCrossPromoRequestController&) = delete;

    void RequestInterstitial(AdsSystem::AdLoadCallback onLoaded) override;
    void RequestVideoInCut(AdsSystem::AdLoadCallback onLoaded) override;
    void PrepareVideoInCut(AdsSystem::AdCallback onPrepared) override;
    void PrepareInterstitial(AdsSystem::AdCallback onPrepared) override;

    AdsSystem::AdLoadCallback OnVideoInCutLoaded, OnInterstitialLoaded;

private:
    std::vector<engine::Subscription> _handlers;
};

class BaseCrossPromoShowController : public ICrossPromoShowController {
public:
    BaseCrossPromoShowController();
    ~BaseCrossPromoShowController() override;
    BaseCrossPromoShowController(const BaseCrossPromoShowController&) = delete;
    BaseCrossPromoShowController& operator=(const BaseCrossPromoShowController&) = delete;

    void CloseVideoInCut() override;
    void CloseInterstitial() override;
    void ShowInterstitial(AdsSystem::AdCallback onShow, AdsSystem::AdCallback onClose) override;
    void ShowVideoInCut(AdsSystem::AdCallback onShow, AdsSystem::AdCallback onClose) override;

    AdsSystem::AdCallback OnInterstitialShown, OnVideoInCutShown, OnInterstitialClose,
        OnVideoInCutClose;

private:
    std::vector<engine::Subscription> _handlers;
};

}  // namespace GlobalAdsService
