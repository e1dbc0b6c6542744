/*
 * Runs a single ad network behind static calls: one run-scoped state holds the controller and the
 * initialised flag, and requests and shows go from there to the controller's banner, rewarded or
 * interstitial adapter. Init must come first, since until then Controller returns null, the loaded
 * checks answer false, and requests and shows do nothing. Showing a loaded full-screen ad first
 * asks for a banner if none is loaded or being requested. Turning ads off or on changes the flag
 * shared with Ads before the controller swaps its adapters.
 */
#include "ads/IronSourceAds.h"

#include <memory>

#include "ads/Ads.h"
#include "ads/AdsConfig.h"
#include "ads/AdsSdk.h"
#include "ads/StubAdapters.h"
#include "base/RunScoped.h"

namespace AdsSystem {
namespace {

struct IronSourceState {
    bool _inited = false;
    std::shared_ptr<IronSourceController> _ironsource;
};

IronSourceState& S() {
    return RunScoped<IronSourceState>::Get();
}

// Reads the record at each request, and is empty when there is no controller or no record. A type
// other than BANNER and REWARDED gets the interstitial identifier.
std::string Id(AD_TYPE type) {
    IronSourceController* c = S()._ironsource.get();
    const AdIds* ids = c ? c->Ids() : nullptr;
    if (!ids) return {};
    return type == AD_TYPE::BANNER     ? ids->CurrentBannerID()
           : type == AD_TYPE::REWARDED ? ids->CurrentRewardID()
                                       : ids->CurrentInterstitialID();
}

}  // namespace

IAdController* IronSourceAds::Controller() {
    return S()._ironsource.get();
}

bool IronSourceAds::Inited() {
    return S()._inited;
}

bool IronSourceAds::IsInterstitialLoaded() {
    IAdController* c = Controller();
    auto* ad = c ? c->Interstitial() : nullptr;
    return ad && ad->IsLoaded();
}

bool IronSourceAds::IsRewardLoaded() {
    IAdController* c = Controller();
    auto* ad = c ? c->Reward() : nullptr;
    return ad && ad->IsLoaded();
}

bool IronSourceAds::HasInternet() {
    return GlobalAdsService::AdsSdk::Get().HasInternet();
}

bool IronSourceAds::AdsDisabled() {
    return Ads::AdsDisabled();
}

void IronSourceAds::SetAdsDisabled(bool disabled) {
    Ads::SetAdsDisabled(disabled);
}

void IronSourceAds::Init() {
    IronSourceState& s = S();
    if (s._inited) return;
    // The controller is stored and initialised before the three requests, because they find their
    // adapters and identifiers through it; in the other order they would do nothing.
    s._ironsource = std::make_shared<IronSourceController>();
    s._ironsource->Init(&AdsConfig::IronSource());
    RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM,
                  [](bool) { ShowBanner(nullptr, nullptr); });
    RequestRewarded(nullptr);
    RequestInterstitial(nullptr);
    s._inited = true;
}

// With no controller or no banner adapter, loadedCallback is dropped without being called.
void IronSourceAds::RequestBanner(BannerSize size, BannerPosition position,
                                  AdLoadCallback loadedCallback) {
    if (IAdController* c = Controller())
        if (IAdBunner* b = c->Banner())
            b->Request(Id(AD_TYPE::BANNER), size, position, std::move(loadedCallback));
}

void IronSourceAds::RequestRewarded(AdLoadCallback loadedCallback) {
    if (IAdController* c = Controller())
        if (IAdReward* r = c->Reward())
            r->Request(Id(AD_TYPE::REWARDED), std::move(loadedCallback));
}

void IronSourceAds::RequestInterstitial(AdLoadCallback loadedCallback) {
    if (IAdController* c = Controller())
        if (IAdInterstitial* i = c->Interstitial())
            i->Request(Id(AD_TYPE::INTER), std::move(loadedCallback));
}

void IronSourceAds::BannerStep() {
    IAdController* c = Controller();
    IAdBunner* b = c ? c->Banner() : nullptr;
    // A missing adapter falls through to RequestBanner, which then does nothing.
    if (b && (b->IsLoaded() || b->InRequesting())) return;
    RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM,
                  [](bool) { ShowBanner(nullptr, nullptr); });
}

void IronSourceAds::ShowRewarded(AdCallback shownCallback, AdCallback closedCallback,
                                 AdCallback watchedCallback) {
    // Only the banner step depends on a loaded video. Show is called either way, so the adapter
    // decides what becomes of the callbacks.
    if (IsRewardLoaded()) BannerStep();
    if (IAdController* c = Controller())
        if (IAdReward* r = c->Reward())
            r->Show(std::move(shownCallback), std::move(closedCallback),
                    std::move(watchedCallback));
}

void IronSourceAds::ShowInterstitial(AdCallback shownCalback, AdCallback hidedCalback) {
    if (IsInterstitialLoaded()) BannerStep();
    if (IAdController* c = Controller())
        if (IAdInterstitial* i = c->Interstitial())
            i->Show(std::move(shownCalback), std::move(hidedCalback));
}

void IronSourceAds::ShowBanner(AdCallback shownCalback, AdCallback hidedCalback) {
    if (IAdController* c = Controller())
        if (IAdBunner* b = c->Banner()) b->Show(std::move(shownCalback), std::move(hidedCalback));
}

void IronSourceAds::DisableAds() {
    // With the flag already set the controller is not called, so its adapters are not replaced a
    // second time.
    if (AdsDisabled()) return;
    SetAdsDisabled(true);
    if (IAdController* c = Controller()) c->OnAdsDisabled();
}

void IronSourceAds::EnableAds() {
    if (!AdsDisabled()) return;
    SetAdsDisabled(false);
    if (IAdController* c = Controller()) c->OnAdsEnabled();
}

}  // namespace AdsSystem
