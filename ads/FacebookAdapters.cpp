/*
 * Drives Audience Network banners, interstitials and rewarded videos through the common adapter
 * interfaces. A request that BeginRequest lets through creates a new SDK ad, attaches its reports
 * and loads it; the reports then keep the loaded and requesting flags and answer the load
 * callback. Show takes only a loaded ad. A fullscreen ad ends by its close report, by a failure on
 * screen or by the game resuming, whichever comes first. State is settled before the closing
 * callbacks run, so that they may request the next ad.
 */
#include "ads/FacebookAdapters.h"

#include "ads/AdapterRequest.h"
#include "ads/Ads.h"
#include "ads/AdsLogger.h"
#include "ads/MainThreadReport.h"
#include "engine/log/Log.h"
#include "session/ApplicationStates.h"
#include "standins/AudienceStandin.h"

namespace AdsSystem {
namespace {

constexpr AD_SOURCE kFb = AD_SOURCE::FB;
constexpr float kBannerHeight = 50;

// Alive while the component lives and the SDK ad is still the one it uses.
template <class C, class T>
std::function<bool()> Guard(C* self, const std::shared_ptr<T>& current,
                            const std::shared_ptr<T>* slot) {
    // Weak on both sides: the reports are stored in the ad itself, and a strong pointer to it
    // there would keep the ad alive forever.
    engine::Weak<C> weak(self);
    std::weak_ptr<T> object = current;
    return [weak, object, slot] {
        // The order matters: slot points into the component and may be read only once that is
        // known to live. The expired test is needed too, as a destroyed ad and an emptied slot
        // would compare equal, null to null. After a new request the slot holds another ad, and
        // reports of the old one are dropped.
        return weak.get() && !object.expired() && slot->get() == object.lock().get();
    };
}

}  // namespace

// Banner.

void FacebookBanner::Request(const std::string& id, BannerSize size, BannerPosition position,
                             AdLoadCallback loadedCallback) {
    // Stored before BeginRequest, so even a request it turns down decides where the next Show puts
    // the banner. A disabled adapter keeps its former placement.
    if (!_disabled) {
        _bannerSize = size;
        _bannerPosition = position;
    }
    if (!BeginRequest(OnLoaded, std::move(loadedCallback), _disabled, _isLoaded, _inRequesting, kFb,
                      AD_TYPE::BANNER))
        return;
    _id = id;
    _inRequesting = true;
    AdsLogger::LogEvent(kFb, AD_TYPE::BANNER, AD_EVENT::REQUEST, _id);
    // The SDK banner has one height whatever size was asked; Show relies on it through
    // kBannerHeight.
    adView = std::make_shared<standins::AudienceSimBanner>(
        id, standins::AudienceSimBannerSize::Height50);
    adView->Register(this);
    auto guard = Guard(this, adView, &adView);
    auto& r = adView->reports;
    r.didLoad = Main(guard, [this] {
        _inRequesting = false;
        _isLoaded = true;
        AdsLogger::LogEvent(kFb, AD_TYPE::BANNER, AD_EVENT::LOADED, _id);
        // A copy, since the callback may call Unsubscribe, which would otherwise clear the very
        // function that is running.
        AdLoadCallback cb = OnLoaded;
        Fire(cb, true);
    });
    // May also come after a successful load. The banner then counts as not loaded, but _isShown
    // stays, so Dispose can still take it down.
    r.didFail = MainText(guard, [this](std::string error) {
        _inRequesting = false;
        _isLoaded = false;
        AdsLogger::LogEvent(kFb, AD_TYPE::BANNER, AD_EVENT::FAILED, error, _id);
        AdLoadCallback cb = OnLoaded;
        Fire(cb, false);
    });
    r.willLogImpression = Main(
        guard, [this] { AdsLogger::LogEvent(kFb, AD_TYPE::BANNER, AD_EVENT::IMPRESSION, _id); });
    r.didClick =
        Main(guard, [this] { AdsLogger::LogEvent(kFb, AD_TYPE::BANNER, AD_EVENT::CLICKED, _id); });
    // Comes last, so that the flags and the reports are in place for whatever the load brings.
    adView->Load();
}

// A banner that is not loaded or is already up is left alone; the new callbacks are then neither
// stored nor called.
void FacebookBanner::Show(AdCallback shownCalback, AdCallback hidedCalback) {
    if (!_isLoaded || _isShown || !adView) return;
    AdsLogger::LogEvent(kFb, AD_TYPE::BANNER, AD_EVENT::SHOW, _id);
    OnShown = std::move(shownCalback);
    OnHided = std::move(hidedCalback);
    _isShown = true;
    // The corner positions fall back to the full top or bottom edge.
    switch (_bannerPosition) {
        case BannerPosition::TOP:
        case BannerPosition::TOP_LEFT:
        case BannerPosition::TOP_RIGHT:
            adView->Show(standins::AudienceSimPosition::Top);
            break;
        // Placed by coordinates, one banner height above the lower edge: with a screen height of
        // 800 the banner starts at 750.
        case BannerPosition::BOTTOM_SMART:
            adView->Show(0, standins::AudienceSim::ScreenHeight() - kBannerHeight);
            break;
        default:
            adView->Show(standins::AudienceSimPosition::Bottom);
            break;
    }
    AdCallback cb = OnShown;
    Fire(cb);
}

// Only a shown banner is taken down. One that is loaded but not yet shown survives and can still
// be shown.
void FacebookBanner::Dispose() {
    if (!adView || !_isShown) return;
    AdsLogger::LogEvent(kFb, AD_TYPE::BANNER, AD_EVENT::CLOSED);
    _isLoaded = false;
    _isShown = false;
    adView->Dispose();
    // With the slot empty, Guard refuses late reports of this banner.
    adView.reset();
    AdCallback cb = OnHided;
    Fire(cb);
}

// Touches neither the SDK ad nor the flags: a load under way goes on and can still be shown.
void FacebookBanner::Unsubscribe() {
    OnShown = nullptr;
    OnHided = nullptr;
    OnLoaded = nullptr;
}

// Disposes the banner whether shown or not, and without telling the caller that it was hidden.
void FacebookBanner::OnDestroy() {
    if (adView) adView->Dispose();
    adView.reset();
    CrossSceneSingelton<FacebookBanner>::OnDestroy();
}

// The pause check.

void FacebookFullscreenBase::WatchPause(engine::Component* self) {
    // Without the application states there is no watch, and an ad then ends only through its own
    // reports.
    auto* states = SessionSystem::ApplicationStates::Instance();
    if (!states) return;
    // This base is not a component itself, so the component it belongs to is passed in to tell
    // whether this is still alive when the state changes.
    engine::Weak<engine::Component> weak(self);
    _pauseHandler = states->OnGamePauseStateChanged.Subscribe([this, weak](bool paused) {
        if (!weak.get() || paused) return;
        OnResumedWhileShowing();
    });
}

void FacebookFullscreenBase::StopWatchingPause() {
    _pauseHandler.Reset();
}

// Interstitial.

void FacebookInterstitial::Awake() {
    WatchPause(this);
}

// The pause watch ends first, so that a resume cannot reach an adapter that is being taken apart.
void FacebookInterstitial::OnDestroy() {
    StopWatchingPause();
    DisposeAd();
    CrossSceneSingelton<FacebookInterstitial>::OnDestroy();
}

// Does nothing without an ad. Emptying the slot also makes Guard drop whatever the disposed ad
// still reports.
void FacebookInterstitial::DisposeAd() {
    if (interstitialAd) interstitialAd->Dispose();
    interstitialAd.reset();
}

void FacebookInterstitial::Request(const std::string& id, AdLoadCallback loadedCallback) {
    if (!BeginRequest(OnLoaded, std::move(loadedCallback), _disabled, _isLoaded, _inRequesting, kFb,
                      AD_TYPE::INTER))
        return;
    _id = id;
    _inRequesting = true;
    AdsLogger::LogEvent(kFb, AD_TYPE::INTER, AD_EVENT::REQUEST, _id);
    interstitialAd = std::make_shared<standins::AudienceSimFullscreen>(id, false);
    interstitialAd->Register(this);
    auto guard = Guard(this, interstitialAd, &interstitialAd);
    auto& r = interstitialAd->reports;
    r.didLoad = Main(guard, [this] {
        didClose = false;
        _isLoaded = true;
        _inRequesting = false;
        AdsLogger::LogEvent(kFb, AD_TYPE::INTER, AD_EVENT::LOADED, _id);
        AdLoadCallback cb = OnLoaded;
        Fire(cb, true);
    });
    r.didFail = MainText(guard, [this](std::string error) {
        _isLoaded = false;
        _inRequesting = false;
        // Tells a failed load from an ad that broke off on screen, and is read before the
        // callbacks can change the state. _isShowing stays set while the load callback runs, so an
        // Unsubscribe made there keeps OnClosed for the close that follows.
        const bool brokeOff = _isShowing;
        AdsLogger::LogEvent(kFb, AD_TYPE::INTER,
                            brokeOff ? AD_EVENT::FAILEDONWATCH : AD_EVENT::FAILED, error, _id);
        if (brokeOff) DisposeAd();
        AdLoadCallback cb = OnLoaded;
        Fire(cb, false);
        // An ad that broke off is gone: its caller hears that it closed.
        if (brokeOff && _isShowing) {
            // Cleared before the call, so that the close is told once and the caller is free to go
            // on to the next ad.
            _isShowing = false;
            AdCallback closed = OnClosed;
            Fire(closed);
        }
    });
    r.willLogImpression = Main(
        guard, [this] { AdsLogger::LogEvent(kFb, AD_TYPE::INTER, AD_EVENT::IMPRESSION, _id); });
    r.didClick =
        Main(guard, [this] { AdsLogger::LogEvent(kFb, AD_TYPE::INTER, AD_EVENT::CLICKED, _id); });
    // All state is reset before OnClosed runs; a request made from that callback finds neither a
    // loaded nor a showing ad.
    r.didClose = Main(guard, [this] {
        didClose = true;
        DisposeAd();
        _isShowing = false;
        _isLoaded = false;
        AdsLogger::LogEvent(kFb, AD_TYPE::INTER, AD_EVENT::CLOSED, _id);
        AdCallback cb = OnClosed;
        Fire(cb);
    });
    r.activityDestroyed = Main(guard, [] {});
    interstitialAd->Load();
}

void FacebookInterstitial::Show(AdCallback shownCalback, AdCallback hidedCalback) {
    // A second show of the ad on screen would report a second opening that never closes.
    if (!_isLoaded || _isShowing || !interstitialAd) return;
    AdsLogger::LogEvent(kFb, AD_TYPE::INTER, AD_EVENT::SHOW, _id);
    interstitialAd->Show();
    OnOpened = std::move(shownCalback);
    OnClosed = std::move(hidedCalback);
    _isShowing = true;
    AdCallback cb = OnOpened;
    Fire(cb);
}

void FacebookInterstitial::Unsubscribe() {
    OnLoaded = nullptr;
    // The ad on screen still tells its caller when it closes.
    if (_isShowing) return;
    OnOpened = nullptr;
    OnClosed = nullptr;
}

// Usually the close report has come first and _isShowing is already false. If the resume wins,
// DisposeAd makes Guard drop the late report, so OnClosed runs once either way.
void FacebookInterstitial::OnResumedWhileShowing() {
    if (!_isShowing) return;
    _isShowing = false;
    _isLoaded = false;
    _inRequesting = false;
    DisposeAd();
    // The ad is gone without its close report: the caller still hears that it closed.
    AdCallback cb = OnClosed;
    Fire(cb);
}

// Rewarded video.

void FacebookRewarded::Awake() {
    WatchPause(this);
}

void FacebookRewarded::OnDestroy() {
    StopWatchingPause();
    DisposeAd();
    CrossSceneSingelton<FacebookRewarded>::OnDestroy();
}

void FacebookRewarded::DisposeAd() {
    if (rewardedVideoAd) rewardedVideoAd->Dispose();
    rewardedVideoAd.reset();
}

void FacebookRewarded::Request(const std::string& id, AdLoadCallback loadedCallback) {
    if (!BeginRequest(OnLoaded, std::move(loadedCallback), _disabled, _isLoaded, _inRequesting, kFb,
                      AD_TYPE::REWARDED))
        return;
    _id = id;
    _inRequesting = true;
    _isShowing = false;
    AdsLogger::LogEvent(kFb, AD_TYPE::REWARDED, AD_EVENT::REQUEST, _id);
    rewardedVideoAd = std::make_shared<standins::AudienceSimFullscreen>(id, true);
    rewardedVideoAd->Register(this);
    auto guard = Guard(this, rewardedVideoAd, &rewardedVideoAd);
    auto& r = rewardedVideoAd->reports;
    r.didLoad = Main(guard, [this] {
        didClose = false;
        _isLoaded = true;
        _inRequesting = false;
        AdsLogger::LogEvent(kFb, AD_TYPE::REWARDED, AD_EVENT::LOADED, _id);
        AdLoadCallback cb = OnLoaded;
        Fire(cb, true);
    });
    r.didFail = MainText(guard, [this](std::string error) {
        _inRequesting = false;
        // Remembered before the load callback runs, because that callback may change the state.
        const bool brokeOff = _isShowing;
        AdsLogger::LogEvent(kFb, AD_TYPE::REWARDED,
                            brokeOff ? AD_EVENT::FAILEDONWATCH : AD_EVENT::FAILED, error, _id);
        if (brokeOff) {
            _isLoaded = false;
            DisposeAd();
        }
        AdLoadCallback cb = OnLoaded;
        Fire(cb, false);
        // The failure is already logged, so Finish does not log again. With an impression but no
        // confirmed reward the caller hears closed, not watched.
        if (brokeOff) Finish(false, true);
    });
    // An impression alone is enough for a video that closes normally: impression, then didClose,
    // ends in OnWatched.
    r.willLogImpression = Main(guard, [this] {
        AdsLogger::LogEvent(kFb, AD_TYPE::REWARDED, AD_EVENT::IMPRESSION, _id);
        if (_isShowing) _isWhatched = true;
    });
    r.didClick = Main(
        guard, [this] { AdsLogger::LogEvent(kFb, AD_TYPE::REWARDED, AD_EVENT::CLICKED, _id); });
    r.rewardConfirmed = Main(guard, [this] {
        if (!_isShowing) return;
        _isWhatched = true;
        _rewardConfirmed = true;
    });
    // Withdraws the impression's credit as well, so a normal close after a refusal ends in
    // OnClosed.
    r.rewardRefused = Main(guard, [this] {
        _isWhatched = false;
        _rewardConfirmed = false;
    });
    // The ad is released before Finish, because Finish runs the caller's callback, which may
    // request the next video.
    r.didClose = Main(guard, [this] {
        didClose = true;
        _isLoaded = false;
        DisposeAd();
        Finish(true, false);
    });
    r.activityDestroyed = Main(guard, [] {});
    rewardedVideoAd->Load();
}

void FacebookRewarded::Show(AdCallback shownCallback, AdCallback closedCallback,
                            AdCallback watchedCallback) {
    if (!_isLoaded || _isShowing || !rewardedVideoAd) return;
    AdsLogger::LogEvent(kFb, AD_TYPE::REWARDED, AD_EVENT::SHOW, _id);
    OnShown = std::move(shownCallback);
    OnClosed = std::move(closedCallback);
    OnWatched = std::move(watchedCallback);
    // Set before the SDK show, since impression and reward reports count only while it holds.
    _isShowing = true;
    _isWhatched = false;  // only this video's impression and reward count
    _rewardConfirmed = false;
    rewardedVideoAd->Show();
    AdCallback cb = OnShown;
    Fire(cb);
}

// The close report, a failure and a resume can all arrive for one video. The first to get here
// clears _isShowing and the others return at once, so a single outcome is told.
void FacebookRewarded::Finish(bool log, bool brokeOff) {
    if (!_isShowing) return;
    _isShowing = false;
    // Without its close report the video did not run its course: only a confirmed reward pays.
    const bool watched = brokeOff ? _rewardConfirmed : _isWhatched;
    // Reset before the callback, which may start another video with its own credit.
    _isWhatched = false;
    _rewardConfirmed = false;
    if (log)
        AdsLogger::LogEvent(kFb, AD_TYPE::REWARDED,
                            watched ? AD_EVENT::COMPLETED : AD_EVENT::CLOSED, _id);
    // One or the other: a caller told of a watched video gets no separate close.
    AdCallback cb = watched ? OnWatched : OnClosed;
    Fire(cb);
}

// Drops the callbacks of a video on screen too, unlike the interstitial, which keeps its close
// callback.
void FacebookRewarded::Unsubscribe() {
    OnLoaded = nullptr;
    OnShown = nullptr;
    OnClosed = nullptr;
    OnWatched = nullptr;
}

// A video on screen when the game resumes has its ad disposed first, so a close report that comes
// later cannot credit it on the impression alone.
void FacebookRewarded::OnResumedWhileShowing() {
    if (!_isShowing) return;
    _isLoaded = false;
    _inRequesting = false;
    DisposeAd();
    // The video is gone without its close report: the caller still hears exactly one outcome.
    Finish(false, true);
}

// Controller.

void FacebookController::InitEnabled(const std::string&) {
    engine::Log::Info("FB: INITED");
    // Shared before the check, so rewarded videos stay available while ads are disabled.
    _reward.Share(FacebookRewarded::Instance());
    if (Ads::AdsDisabled())
        OnAdsDisabled();
    else
        OnAdsEnabled();
}

// Fills the slots the requesters read. The adapters are single instances, so their loads and flags
// are common to everyone who uses them.
void FacebookController::OnAdsEnabled() {
    _banner.Share(FacebookBanner::Instance());
    _interstitial.Share(FacebookInterstitial::Instance());
}

}  // namespace AdsSystem
