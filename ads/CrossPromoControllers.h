#pragma once
// The two adapters through which a global ad controller reaches the cross-promotion module. Only
// the alternative strategies create them; the other controllers leave them empty.
#include "ads/AdCallbacks.h"

namespace GlobalAdsService {

class ICrossPromoRequestController {
public:
    virtual ~ICrossPromoRequestController() = default;
    virtual void RequestInterstitial(AdsSystem::AdLoadCallback onLoaded) = 0;
    virtual void RequestVideoInCut(AdsSystem::AdLoadCallback onLoaded) = 0;
    virtual void PrepareVideoInCut(AdsSystem::AdCallback onPrepared) = 0;
    virtual void PrepareInterstitial(AdsSystem::AdCallback onPrepared) = 0;
};

class ICrossPromoShowController {
public:
    virtual ~ICrossPromoShowController() = default;
    virtual void CloseVideoInCut() = 0;
    virtual void CloseInterstitial() = 0;
    virtual void ShowInterstitial(AdsSystem::AdCallback onShow, AdsSystem::AdCallback onClose) = 0;
    virtual void ShowVideoInCut(AdsSystem::AdCallback onShow, AdsSystem::AdCallback onClose) = 0;
};

}  // namespace GlobalAdsService
