/*
 * Serves ads from the plug-in's manager by matching its events to callbacks held in slots. Init
 * connects the listener's events to the slots once; after that, requests and shows fill the slots,
 * and the next report fires what they hold. Readiness and the current network are read through
 * AdManagerZelvane at each call. Shows also tell ApplicationStates when an ad opens and ends. On
 * the first start a cross-promotion is tried before the banner.
 */
#include "ads/ZelvaneGlobalAdsDefauld.h"

#include <memory>
#include <utility>

#include "ads/AdManagerZelvane.h"
#include "ads/AdsSdk.h"
#include "crosspromo/CrossPromo.h"
#include "engine/core/Engine.h"
#include "session/ApplicationStates.h"

namespace GlobalAdsService {
namespace {

using AdsSystem::Fire;
using ZelvaneSDK::AdManagerZelvane;

void OnShowAd() {
    if (auto* states = SessionSystem::ApplicationStates::Instance()) states->OnShowAd();
}

void OnCloseAd() {
    if (auto* states = SessionSystem::ApplicationStates::Instance()) states->OnCloseAd();
}

}  // namespace

bool ZelvaneGlobalAdsDefauld::IsInterstitialAdLoaded() const {
    return AdManagerZelvane::IsInterstitialReady();
}
bool ZelvaneGlobalAdsDefauld::IsRewardAdLoaded() const {
    return AdManagerZelvane::IsRewardedReady();
}
bool ZelvaneGlobalAdsDefauld::IsBannerAdLoaded() const {
    return AdManagerZelvane::IsBannerReady();
}

AdsSystem::AD_SOURCE ZelvaneGlobalAdsDefauld::CurrentInterstitialSource() const {
    // FB stands in when there is no listener, the same value a listener starts with.
    auto listener = AdManagerZelvane::AdListener();
    return listener ? listener->InterstitialSource : AdsSystem::AD_SOURCE::FB;
}
AdsSystem::AD_SOURCE ZelvaneGlobalAdsDefauld::CurrentRewardedSource() const {
    auto listener = AdManagerZelvane::AdListener();
    return listener ? listener->RewardedSource : AdsSystem::AD_SOURCE::FB;
}

// The banner is shown from the load callback, at once if one is already loaded.
void ZelvaneGlobalAdsDefauld::ShowBannerFirst() {
    RequestBannerAd(AdsSystem::BannerSize::BANNER_300X250, AdsSystem::BannerPosition::BOTTOM,
                    [this](bool) { ShowBannerAd(nullptr, nullptr); });
}

void ZelvaneGlobalAdsDefauld::Init() {
    if (_inited) return;
    AdsSdk::Get().Init();
    AdManagerZelvane::Init();
    CrossPromoSystem::CrossPromo::Init();
    if (auto listener = AdManagerZelvane::AdListener()) {
        // The listener lives for the run, perhaps longer than this controller; a relay fires
        // only what its slot holds at that moment.
        std::weak_ptr<int> life = _life;
        // Captures a member pointer instead of the callback, so Init can connect slots that are
        // still empty and later requests take effect without adding handlers. life is tested
        // before the controller is touched.
        auto relay = [this, life](AdCallback ZelvaneGlobalAdsDefauld::*slot) {
            return [this, life, slot] {
                if (!life.expired()) Fire(this->*slot);
            };
        };
        listener->OnReworded.Add(relay(&ZelvaneGlobalAdsDefauld::_onReworded));
        listener->OnRewordLoaded.Add(relay(&ZelvaneGlobalAdsDefauld::_onRewordLoaded));
        listener->OnRewordClosed.Add(relay(&ZelvaneGlobalAdsDefauld::_onRewordClosed));
        listener->OnBannerLoaded.Add(relay(&ZelvaneGlobalAdsDefauld::_onBannerLoaded));
        listener->OnInterstitialClosed.Add(relay(&ZelvaneGlobalAdsDefauld::_onInterstitialClosed));
        listener->OnInterstitialLoaded.Add(relay(&ZelvaneGlobalAdsDefauld::_onInterstitialLoaded));
    }
    MakeCrossPromoAdapters();
    if (_isFirstStart()) {
        // Cleared before the promo is requested, so the next start takes the other branch even if
        // the promo never answers.
        _setIsFirstStart(false);
        // Without a promo to show the first start still gets its banner.
        RequestInterstitialCrossPromo([this](bool loaded) {
            if (loaded)
                ShowInterstitialCrossPromo(nullptr, [this] { ShowBannerFirst(); });
            else
                ShowBannerFirst();
        });
    } else {
        ShowBannerFirst();
    }
    RequestVideoInCutCrossPromo(nullptr);
    _inited = true;
}

// A request only waits for the plug-in's next load report.
void ZelvaneGlobalAdsDefauld::RequestInterstitialAd(AdLoadCallback onLoaded) {
    // The old slot is emptied first, so a superseded request cannot fire once an ad is ready.
    // onLoaded gets true at once or at a later load report; false is never passed, so a failed
    // load leaves it waiting.
    _onInterstitialLoaded = nullptr;
    if (IsInterstitialAdLoaded()) {
        Fire(onLoaded, true);
        return;
    }
    _onInterstitialLoaded = [onLoaded] { Fire(onLoaded, true); };
}

void ZelvaneGlobalAdsDefauld::RequestRewardAd(AdLoadCallback onLoaded) {
    _onRewordLoaded = nullptr;
    if (IsRewardAdLoaded()) {
        Fire(onLoaded, true);
        return;
    }
    _onRewordLoaded = [onLoaded] { Fire(onLoaded, true); };
}

// Size and position are ignored; the plug-in is not told of them.
void ZelvaneGlobalAdsDefauld::RequestBannerAd(AdsSystem::BannerSize, AdsSystem::BannerPosition,
                                              AdLoadCallback loadedCallback) {
    _onBannerLoaded = nullptr;
    if (IsBannerAdLoaded()) {
        Fire(loadedCallback, true);
        return;
    }
    _onBannerLoaded = [loadedCallback] { Fire(loadedCallback, true); };
}

void ZelvaneGlobalAdsDefauld::ShowInterstitialAd(AdCallback, AdCallback onClose) {
    // Filled before the show call so that the close report finds it. onClose runs before
    // ApplicationStates hears of the end.
    _onInterstitialClosed = [onClose] {
        Fire(onClose);
        OnCloseAd();
    };
    // ApplicationStates is told only when an ad is ready, though the plug-in is asked to show
    // either way.
    if (IsInterstitialAdLoaded()) OnShowAd();
    AdManagerZelvane::ShowInterstitial();
}

// OnCloseAd is in both slots, so ApplicationStates hears of the end from whichever report arrives,
// and from both if both arrive.
void ZelvaneGlobalAdsDefauld::StoreRewardSlots(AdCallback onRewarded, AdCallback onClosed) {
    _onRewordClosed = [onClosed] {
        Fire(onClosed);
        OnCloseAd();
    };
    _onReworded = [onRewarded] {
        Fire(onRewarded);
        OnCloseAd();
    };
}

void ZelvaneGlobalAdsDefauld::ShowRewardAd(AdCallback, AdCallback onRewarded, AdCallback onClosed) {
    // Emptied before OnShowAd, so callbacks of an earlier video cannot fire for this one.
    _onRewordClosed = nullptr;
    _onReworded = nullptr;
    if (IsRewardAdLoaded()) OnShowAd();
    StoreRewardSlots(std::move(onRewarded), std::move(onClosed));
    AdManagerZelvane::ShowReward(false);
}

// The plug-in picks the format: a video, or an interstitial in its place.
void ZelvaneGlobalAdsDefauld::ShowRewardOrInterAd(AdCallback, AdCallback onRewarded,
                                                  AdCallback onClosed) {
    _onRewordClosed = nullptr;
    _onReworded = nullptr;
    // Either format being ready counts, because the plug-in may serve either one.
    if (IsInterstitialAdLoaded() || IsRewardAdLoaded()) OnShowAd();
    StoreRewardSlots(std::move(onRewarded), std::move(onClosed));
    AdManagerZelvane::ShowReward(true);
}

// Neither callback is kept or called.
void ZelvaneGlobalAdsDefauld::ShowBannerAd(AdCallback, AdCallback) {
    AdManagerZelvane::ShowBanner();
}

void ZelvaneGlobalAdsDefauld::HideBannerAd() {
    AdManagerZelvane::HideBannerAd();
}

}  // namespace GlobalAdsService
