/*
 * Keeps the ad layer's state for one run and routes static calls to it. Init creates and
 * initialises the controllers, wraps two of them if asked, and hands those two to the three
 * requesters, through which later requests and shows go. The request type and the wrapper are read
 * only in Init, so they must be set before it. The ads-disabled mode lives in the preferences and
 * thus outlasts the run.
 */
#include "ads/Ads.h"

#include "ads/AdMobAdapters.h"
#include "ads/AdsConfig.h"
#include "ads/DefauldRequesters.h"
#include "ads/FacebookAdapters.h"
#include "ads/StubAdapters.h"
#include "base/RunScoped.h"
#include "engine/prefs/Prefs.h"

namespace AdsSystem {
namespace {

struct AdsState {
    bool _inited = false;
    // Null until Init or a setter fills them, so callers of the getters must expect null before
    // that.
    std::shared_ptr<IAdController> AdMob, Facebook, Unity;
    DefauldBannerRequester _bannerRequester;
    DefauldInterstitialRequester _interstitialRequester;
    DefauldRewardRequester _rewardRequester;
    AdsRequestType RequestType = AdsRequestType::FACEBOOK_ADMOB;
    Ads::ControllerWrapper wrapper;
};

AdsState& S() {
    return RunScoped<AdsState>::Get();
}

// The mode is the presence of this key; its value carries no meaning.
constexpr const char* kAdsDisabledKey = "AdsDisabled";

}  // namespace

IAdController* Ads::AdMob() {
    return S().AdMob.get();
}
IAdController* Ads::Facebook() {
    return S().Facebook.get();
}
IAdController* Ads::Unity() {
    return S().Unity.get();
}
// Init replaces whatever was set here earlier, so a controller of one's own has to be set after
// it.
void Ads::SetAdMob(std::shared_ptr<IAdController> controller) {
    S().AdMob = std::move(controller);
}
void Ads::SetFacebook(std::shared_ptr<IAdController> controller) {
    S().Facebook = std::move(controller);
}
void Ads::SetUnity(std::shared_ptr<IAdController> controller) {
    S().Unity = std::move(controller);
}

AdsRequestType Ads::RequestType() {
    return S().RequestType;
}
// After Init this only changes the stored value; the requesters are not set up again.
void Ads::SetRequestType(AdsRequestType type) {
    S().RequestType = type;
}
void Ads::SetControllerWrapper(ControllerWrapper wrapper) {
    S().wrapper = std::move(wrapper);
}

bool Ads::Inited() {
    return S()._inited;
}

IBannerRequester& Ads::BannerRequester() {
    return S()._bannerRequester;
}
IInterstitialRequester& Ads::InterstitialRequester() {
    return S()._interstitialRequester;
}
IRewardRequester& Ads::RewardRequester() {
    return S()._rewardRequester;
}

IAdController* Ads::CurrentInterstitialController() {
    return S()._interstitialRequester.CurrentController();
}
IAdController* Ads::CurrentRewardedController() {
    return S()._rewardRequester.CurrentController();
}

bool Ads::IsInterstitialLoaded() {
    // A requester without a current adapter counts as not loaded.
    IAdInterstitial* i = S()._interstitialRequester.CurrentInterstitial();
    return i && i->IsLoaded();
}

bool Ads::IsRewardLoaded() {
    IAdReward* r = S()._rewardRequester.CurrentReward();
    return r && r->IsLoaded();
}

bool Ads::AdsDisabled() {
    return engine::Prefs::HasKey(kAdsDisabledKey);
}

// Changes the stored mode only; DisableAds and EnableAds also tell the controllers.
void Ads::SetAdsDisabled(bool disabled) {
    // Writing 0 still means disabled, since AdsDisabled asks only whether the key exists.
    if (disabled)
        engine::Prefs::SetInt(kAdsDisabledKey, 0);
    else
        engine::Prefs::DeleteKey(kAdsDisabledKey);
}

void Ads::Init() {
    AdsState& s = S();
    if (s._inited) return;
    s.AdMob = std::make_shared<AdMobController>();
    s.Facebook = std::make_shared<FacebookController>();
    s.Unity = std::make_shared<UnityAdsController>();
    s.AdMob->Init(&AdsConfig::AdMob());
    s.Facebook->Init(&AdsConfig::Facebook());
    s.Unity->Init(&AdsConfig::Unity());
    // Wrapping comes after the controllers' own Init and before SetRequest, so the wrapper
    // receives initialised controllers and the requesters receive wrapped ones. Unity is not
    // wrapped.
    if (s.wrapper) {
        s.AdMob = s.wrapper(s.AdMob);
        s.Facebook = s.wrapper(s.Facebook);
    }
    RequestTypeController::SetRequest(s.RequestType, s._bannerRequester, s._interstitialRequester,
                                      s._rewardRequester, s.AdMob, s.Facebook);
    // Set last, so Inited() stays false until the requesters have their controllers.
    s._inited = true;
}

void Ads::ShowBanner(AdCallback shownCalback, AdCallback hidedCalback) {
    S()._bannerRequester.Show(std::move(shownCalback), std::move(hidedCalback));
}

void Ads::HideBanner() {
    S()._bannerRequester.Hide();
}

void Ads::RequestBanner(BannerSize size, BannerPosition position, AdLoadCallback loadedCallback) {
    S()._bannerRequester.Request(size, position, std::move(loadedCallback));
}

void Ads::ShowRewarded(AdCallback shownCallback, AdCallback closedCallback,
                       AdCallback watchedCallback) {
    // The banner is updated only when a loaded video is about to show, and before that show
    // starts.
    if (IsRewardLoaded()) S()._bannerRequester.UpdateBanner(_updateBannerProvider);
    S()._rewardRequester.Show(std::move(shownCallback), std::move(closedCallback),
                              std::move(watchedCallback));
}

void Ads::RequestRewarded(AdLoadCallback loadedCallback) {
    S()._rewardRequester.Request(std::move(loadedCallback));
}

void Ads::ShowInterstitial(AdCallback shownCalback, AdCallback hidedCalback) {
    if (IsInterstitialLoaded()) S()._bannerRequester.UpdateBanner(_updateBannerProvider);
    S()._interstitialRequester.Show(std::move(shownCalback), std::move(hidedCalback));
}

void Ads::RequestInterstitial(AdLoadCallback loadedCallback) {
    S()._interstitialRequester.Request(std::move(loadedCallback));
}

void Ads::RequestInterstitial(const std::string& id, IAdController* adController,
                              AdLoadCallback loadedCallback) {
    S()._interstitialRequester.Request(id, adController, std::move(loadedCallback));
}

// Shows through the given controller and, unlike the other overload, does not update the banner.
void Ads::ShowInterstitial(IAdController* adController, AdCallback shownCalback,
                           AdCallback hidedCalback) {
    S()._interstitialRequester.Show(adController, std::move(shownCalback), std::move(hidedCalback));
}

void Ads::DisableAds() {
    if (AdsDisabled()) return;
    // Stored before the controllers are told, so anything that asks AdsDisabled() meanwhile sees
    // the new mode. Before Init there are no controllers, and the AdMob one reads the stored mode
    // when it is initialised.
    SetAdsDisabled(true);
    AdsState& s = S();
    for (auto* c : {s.AdMob.get(), s.Facebook.get(), s.Unity.get()})
        if (c) c->OnAdsDisabled();
}

void Ads::EnableAds() {
    if (!AdsDisabled()) return;
    SetAdsDisabled(false);
    AdsState& s = S();
    for (auto* c : {s.AdMob.get(), s.Facebook.get(), s.Unity.get()})
        if (c) c->OnAdsEnabled();
    // Adapters made on enabling start empty, so the banner is requested anew. The callback ignores
    // the result: an AdMob banner that failed to load refuses the show, and one already on screen
    // refuses a second.
    RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM,
                  [](bool) { ShowBanner(nullptr, nullptr); });
    // Loads an interstitial ahead of need; the null callback is skipped when the result arrives.
    RequestInterstitial(nullptr);
}

}  // namespace AdsSystem
