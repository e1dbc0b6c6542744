/*
 * Stands between the game and the static Ads layer, forwarding requests and shows and adding its
 * own bookkeeping. Init brings up the SDK, then Ads, and sends the first requests. A full-screen
 * show has its callbacks wrapped by Shown and Gone, which tell the application-state tracker
 * before the caller; for interstitials and rewarded videos Gone then requests the next one.
 * Cross-promo requests and shows go through two adapters instead. The session count and the
 * first-start flag are kept in Prefs, so they carry over between runs.
 */
#include "ads/DefauldGlobalAdController.h"

#include <cstdint>

#include "ads/Ads.h"
#include "ads/AdsSdk.h"
#include "ads/CrossPromoAdapters.h"
#include "base/RunScoped.h"
#include "crosspromo/CrossPromo.h"
#include "engine/prefs/Prefs.h"
#include "session/ApplicationStates.h"

namespace GlobalAdsService {
namespace {

using AdsSystem::Ads;
using AdsSystem::Fire;

// One run is one process of the game.
struct SessionFlag {
    // Kept in memory beside the stored count, so the count rises at the first Session call of a
    // run and not at later ones.
    bool _incresedSession = false;
};

void OnShowAd() {
    if (auto* states = SessionSystem::ApplicationStates::Instance()) states->OnShowAd();
}

void OnCloseAd() {
    if (auto* states = SessionSystem::ApplicationStates::Instance()) states->OnCloseAd();
}

// A full-screen ad's shown and gone callbacks, told to the application-state tracker first.
AdCallback Shown(AdCallback onShow) {
    return [onShow] {
        OnShowAd();
        Fire(onShow);
    };
}
// With thenRequest left null the close is reported and nothing more is requested. Otherwise the
// caller's callback finishes first, then the ids are set up and the next request goes out.
AdCallback Gone(AdCallback onGone, void (*thenRequest)(AdLoadCallback) = nullptr) {
    return [onGone, thenRequest] {
        OnCloseAd();
        Fire(onGone);
        if (!thenRequest) return;
        // The next ad of the kind is preloaded at once.
        AdsSdk::Get().SetUpAdIds();
        thenRequest(nullptr);
    };
}

AdsSystem::AD_SOURCE SourceOf(const AdsSystem::IAdController* c) {
    return c ? c->Source() : AdsSystem::AD_SOURCE::NONE;
}

}  // namespace

bool DefauldGlobalAdController::_isFirstStart() const {
    return engine::Prefs::GetInt("IS_FIRST_START", 1) == 1;
}

void DefauldGlobalAdController::_setIsFirstStart(bool value) {
    engine::Prefs::SetInt("IS_FIRST_START", value ? 1 : 0);
}

bool DefauldGlobalAdController::AdsEnable() const {
    return !Ads::AdsDisabled();
}

void DefauldGlobalAdController::SetAdsEnable(bool enable) {
    if (enable)
        Ads::EnableAds();
    else
        Ads::DisableAds();
}

// A getter that also writes: with 4 stored, the first call in a run stores and returns 5, and
// further calls return 5. A missing or negative count becomes 1. A run in which this is not called
// is not counted.
int DefauldGlobalAdController::Session() const {
    SessionFlag& flag = RunScoped<SessionFlag>::Get();
    if (!flag._incresedSession) {
        const int stored = engine::Prefs::GetInt("SESSION", 0);
        // Saturates: a stored count at the top stays there.
        engine::Prefs::SetInt("SESSION", stored < 0            ? 1
                                         : stored == INT32_MAX ? stored
                                                               : stored + 1);
        flag._incresedSession = true;
    }
    return engine::Prefs::GetInt("SESSION", 0);
}

AdsSystem::AD_SOURCE DefauldGlobalAdController::CurrentInterstitialSource() const {
    return SourceOf(Ads::CurrentInterstitialController());
}

AdsSystem::AD_SOURCE DefauldGlobalAdController::CurrentRewardedSource() const {
    return SourceOf(Ads::CurrentRewardedController());
}

bool DefauldGlobalAdController::IsInterstitialAdLoaded() const {
    return Ads::IsInterstitialLoaded();
}

bool DefauldGlobalAdController::IsRewardAdLoaded() const {
    return Ads::IsRewardLoaded();
}

// This and the next three queries ask CrossPromo directly and not the adapters, so they do not
// depend on a strategy having filled those in.
bool DefauldGlobalAdController::IsInterstitialCrossPromoLoaded() const {
    return CrossPromoSystem::CrossPromo::InterstitialLoaded();
}
bool DefauldGlobalAdController::IsVideoInCutCrossPromoLoaded() const {
    return CrossPromoSystem::CrossPromo::VideoIncutLoaded();
}
bool DefauldGlobalAdController::IsInterstitialCrossPromoShown() const {
    return CrossPromoSystem::CrossPromo::InterstitiaIsShown();
}
bool DefauldGlobalAdController::IsVideoInCutCrossPromoShown() const {
    return CrossPromoSystem::CrossPromo::VideoIncutIsShown();
}

void DefauldGlobalAdController::MakeCrossPromoAdapters() {
    _crossPromoRequest = std::make_shared<BaseCrossPromoRequestController>();
    _crossPromoShow = std::make_shared<BaseCrossPromoShowController>();
}

// Repeated calls do nothing once _inited is set. Interstitial and rewarded ads are only loaded
// here; the banner is also shown, and its callback calls ShowBanner on either answer.
void DefauldGlobalAdController::Init() {
    if (_inited) return;
    AdsSdk::Get().Init();
    Ads::Init();
    Ads::RequestBanner(AdsSystem::BannerSize::SMART_BANNER, AdsSystem::BannerPosition::BOTTOM,
                       [](bool) { Ads::ShowBanner(nullptr, nullptr); });
    Ads::RequestInterstitial(nullptr);
    Ads::RequestRewarded(nullptr);
    _inited = true;
}

// For an untrusted client onLoaded is dropped, not called with false, so a caller must not wait
// for it. Init and the preload in Gone call Ads directly and do not pass this check.
void DefauldGlobalAdController::RequestInterstitialAd(AdLoadCallback onLoaded) {
    if (!AdsSdk::Get().IsClientTrust()) return;
    AdsSdk::Get().SetUpAdIds();
    Ads::RequestInterstitial(std::move(onLoaded));
}

void DefauldGlobalAdController::RequestRewardAd(AdLoadCallback onLoaded) {
    if (!AdsSdk::Get().IsClientTrust()) return;
    AdsSdk::Get().SetUpAdIds();
    Ads::RequestRewarded(std::move(onLoaded));
}

void DefauldGlobalAdController::RequestBannerAd(AdsSystem::BannerSize size,
                                                AdsSystem::BannerPosition position,
                                                AdLoadCallback loadedCallback) {
    if (!AdsSdk::Get().IsClientTrust()) return;
    AdsSdk::Get().SetUpAdIds();
    Ads::RequestBanner(size, position, std::move(loadedCallback));
}

void DefauldGlobalAdController::ShowInterstitialAd(AdCallback onShow, AdCallback onClose) {
    Ads::ShowInterstitial(Shown(std::move(onShow)),
                          Gone(std::move(onClose), &Ads::RequestInterstitial));
}

// Ads::ShowRewarded takes closed before watched, the reverse of the order here. Both endings go
// through Gone, so whichever fires reports the close and requests the next video.
void DefauldGlobalAdController::ShowRewardAd(AdCallback onShow, AdCallback onRewarded,
                                             AdCallback onClosed) {
    // The adapters fire exactly one of closed and watched.
    Ads::ShowRewarded(Shown(std::move(onShow)), Gone(std::move(onClosed), &Ads::RequestRewarded),
                      Gone(std::move(onRewarded), &Ads::RequestRewarded));
}

// On the interstitial path onRewarded is passed as the close callback and onClosed is not used.
// With neither ad loaded nothing is shown and no callback runs.
void DefauldGlobalAdController::ShowRewardOrInterAd(AdCallback onShow, AdCallback onRewarded,
                                                    AdCallback onClosed) {
    if (IsRewardAdLoaded())
        ShowRewardAd(std::move(onShow), std::move(onRewarded), std::move(onClosed));
    else if (IsInterstitialAdLoaded())
        ShowInterstitialAd(std::move(onShow), std::move(onRewarded));
}

// The callbacks are passed on unwrapped: a banner does not take over the screen, so the tracker is
// not told of it.
void DefauldGlobalAdController::ShowBannerAd(AdCallback onShow, AdCallback onClose) {
    Ads::ShowBanner(std::move(onShow), std::move(onClose));
}

void DefauldGlobalAdController::HideBannerAd() {
    Ads::HideBanner();
}

void DefauldGlobalAdController::RequestVideoInCutCrossPromo(AdLoadCallback onLoaded) {
    if (!_crossPromoRequest) {
        Fire(onLoaded, false);
        return;
    }
    // The caller hears the result first, and preparing starts only after a true. The lambda holds
    // a plain this, so the controller must still exist when the answer comes.
    _crossPromoRequest->RequestVideoInCut([this, onLoaded](bool result) {
        Fire(onLoaded, result);
        if (result) PrepareVideoInCut(nullptr);
    });
}

void DefauldGlobalAdController::RequestInterstitialCrossPromo(AdLoadCallback onLoaded) {
    if (!_crossPromoRequest) {
        Fire(onLoaded, false);
        return;
    }
    _crossPromoRequest->RequestInterstitial([this, onLoaded](bool result) {
        Fire(onLoaded, result);
        if (result) PrepareInterstitial(nullptr);
    });
}

void DefauldGlobalAdController::PrepareVideoInCut(AdCallback onPrepared) {
    if (_crossPromoRequest) _crossPromoRequest->PrepareVideoInCut(std::move(onPrepared));
}

void DefauldGlobalAdController::PrepareInterstitial(AdCallback onPrepared) {
    if (_crossPromoRequest) _crossPromoRequest->PrepareInterstitial(std::move(onPrepared));
}

// Reported to the tracker like the other full-screen ads, but Gone gets no follow-up request here,
// so the next promo has to be requested separately.
void DefauldGlobalAdController::ShowInterstitialCrossPromo(AdCallback onShow, AdCallback onClose) {
    if (!_crossPromoShow) return;
    _crossPromoShow->ShowInterstitial(Shown(std::move(onShow)), Gone(std::move(onClose)));
}

// The in-cut's callbacks go through as they are, so its showing and closing are not reported to
// the tracker.
void DefauldGlobalAdController::ShowVideoInCutCrossPromo(AdCallback onShow, AdCallback onClose) {
    if (_crossPromoShow) _crossPromoShow->ShowVideoInCut(std::move(onShow), std::move(onClose));
}

void DefauldGlobalAdController::CloseInterstitialCrossPromo() {
    if (_crossPromoShow) _crossPromoShow->CloseInterstitial();
}

void DefauldGlobalAdController::CloseVideoInCutCrossPromo() {
    if (_crossPromoShow) _crossPromoShow->CloseVideoInCut();
}

void DefauldGlobalAdController::SetVideoInCutCrossPromoPosition(glm::vec2 position, glm::vec2 size,
                                                                glm::vec2 anchorMin,
                                                                glm::vec2 anchorMax) {
    CrossPromoSystem::CrossPromo::SetVideoInCutPosition(position, size, anchorMin, anchorMax);
}

}  // namespace GlobalAdsService
