/*
 * Fills the three adapter slots and passes the record's switches to whatever they hold. Init
 * installs the adapters, then SetIds configures them; OnAdsDisabled later replaces only banner and
 * interstitial.
 */
#include "ads/NetworkControllerBase.h"

#include "ads/AdDisable.h"
#include "engine/log/Log.h"

namespace AdsSystem {

void NetworkControllerBase::SetIds(AdIds* ids) {
    _ids = ids;
    // A null record is stored too, but the adapters keep the switches they had.
    if (!ids) return;
    if (IAdBunner* b = Banner()) b->SetDisabled(ids->BannerDisabled);
    if (IAdReward* r = Reward()) r->SetDisabled(ids->RewardDisabled);
    if (IAdInterstitial* i = Interstitial()) i->SetDisabled(ids->InterstitialDisabled);
}

void NetworkControllerBase::Init(AdIds* ids) {
    if (_disabled)
        InitDisabled();
    else
        InitEnabled(ids ? ids->CurrentAppID() : std::string());
    // Must follow the set-up above: SetIds reaches only adapters already in the slots.
    SetIds(ids);
}

void NetworkControllerBase::InitDisabled() {
    engine::Log::Info(ToString(Source()) + ": DISABLED");
    _banner.Own(std::make_shared<AdDisableBanner>());
    _interstitial.Own(std::make_shared<AdDisableInterstitial>());
    _reward.Own(std::make_shared<AdDisableReward>());
}

void NetworkControllerBase::OnAdsDisabled() {
    // The old banner is unsubscribed and disposed while the slot still holds it.
    if (IAdBunner* b = Banner()) {
        b->Unsubscribe();
        b->Dispose();
    }
    _banner.Own(std::make_shared<AdDisableBanner>());
    if (IAdInterstitial* i = Interstitial()) i->Unsubscribe();
    _interstitial.Own(std::make_shared<AdDisableInterstitial>());
}

// The record is ignored, neither stored nor read.
void AdDisableController::Init(AdIds*) {
    engine::Log::Info("Init disable ad");
    _banner.Own(std::make_shared<AdDisableBanner>());
    _interstitial.Own(std::make_shared<AdDisableInterstitial>());
    _reward.Own(std::make_shared<AdDisableReward>());
}

}  // namespace AdsSystem
