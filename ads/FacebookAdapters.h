#pragma once
// The Facebook Audience Network: its controller and its three adapters. The adapters are
// persistent components, one of each kind for the whole run, shared by every controller.
#include <memory>
#include <string>

#include "ads/AdInterfaces.h"
#include "ads/NetworkControllerBase.h"
#include "base/CrossSceneSingelton.h"
#include "engine/core/Event.h"

namespace standins {
// Forward declarations are enough, since shared_ptr members accept an incomplete type; the SDK
// header is needed only where the ads are created.
class AudienceSimBanner;
class AudienceSimFullscreen;
}  // namespace standins

namespace AdsSystem {

class FacebookBanner : public CrossSceneSingelton<FacebookBanner>, public IAdBunner {
public:
    static constexpr const char* kTypeName = "AdsSystem.FacebookBanner";
    // Asks for no ticks: the state changes only through calls and SDK reports.
    FacebookBanner() { SetTicks(kTickNone); }

    bool Disabled() const override { return _disabled; }
    // Only stores the flag, which Request reads. An ad that is already loaded can still be shown.
    void SetDisabled(bool disabled) override { _disabled = disabled; }
    bool IsLoaded() const override { return _isLoaded; }
    // Not part of IAdBunner, so it needs the concrete type.
    bool IsShown() const { return _isShown; }
    bool InRequesting() const override { return _inRequesting; }
    void Show(AdCallback shownCalback, AdCallback hidedCalback) override;
    void Request(const std::string& id, BannerSize size, BannerPosition position,
                 AdLoadCallback loadedCallback) override;
    void Unsubscribe() override;
    void Dispose() override;

    void OnDestroy() override;

private:
    // _isShown is set only by Show, which requires _isLoaded.
    bool _disabled = false, _isLoaded = false, _isShown = false, _inRequesting = false;
    AdLoadCallback OnLoaded;
    AdCallback OnShown, OnHided;
    BannerSize _bannerSize = BannerSize::SMART_BANNER;
    BannerPosition _bannerPosition = BannerPosition::BOTTOM;
    std::shared_ptr<standins::AudienceSimBanner> adView;
    std::string _id;
};

// What the Facebook interstitial and rewarded adapters share: the SDK ad, the pause check.
class FacebookFullscreenBase {
protected:
    // Subscribes to the game's pause state; a return to the game while an ad counts as
    // showing means the ad is gone.
    void WatchPause(engine::Component* self);
    // Both adapters call this from OnDestroy, to pair with WatchPause in Awake.
    void StopWatchingPause();
    // Runs on every return to the game, ad or no ad, so an override must check its own showing
    // flag first.
    virtual void OnResumedWhileShowing() = 0;
    virtual ~FacebookFullscreenBase() = default;

    engine::Subscription _pauseHandler;
};

// The pause check is a private base, so users of the adapter cannot start or stop it.
class FacebookInterstitial : public CrossSceneSingelton<FacebookInterstitial>,
                             public IAdInterstitial,
                             private FacebookFullscreenBase {
public:
    static constexpr const char* kTypeName = "AdsSystem.FacebookInterstitial";
    FacebookInterstitial() { SetTicks(kTickNone); }

    bool IsLoaded() const override { return _isLoaded; }
    bool Disabled() const override { return _disabled; }
    void SetDisabled(bool disabled) override { _disabled = disabled; }
    bool InRequesting() const override { return _inRequesting; }
    bool IsShowing() const { return _isShowing; }
    void Show(AdCallback shownCalback, AdCallback hidedCalback) override;
    void Request(const std::string& id, AdLoadCallback loadedCallback) override;
    // Forgets the callbacks, but an ad on screen still reports its close.
    void Unsubscribe() override;

    void Awake() override;
    void OnDestroy() override;

private:
    void OnResumedWhileShowing() override;
    void DisposeAd();

    std::string _id;
    std::shared_ptr<standins::AudienceSimFullscreen> interstitialAd;
    bool _disabled = false, _isLoaded = false, _inRequesting = false, _isShowing = false;
    bool didClose = false;
    AdLoadCallback OnLoaded;
    // OnClosed fires once for a shown ad, whether its close report or the return from a pause
    // comes first.
    AdCallback OnOpened, OnClosed;
};

class FacebookRewarded : public CrossSceneSingelton<FacebookRewarded>,
                         public IAdReward,
                         private FacebookFullscreenBase {
public:
    static constexpr const char* kTypeName = "AdsSystem.FacebookRewarded";
    FacebookRewarded() { SetTicks(kTickNone); }

    bool Disabled() const override { return _disabled; }
    void SetDisabled(bool disabled) override { _disabled = disabled; }
    bool IsLoaded() const override { return _isLoaded; }
    bool InRequesting() const override { return _inRequesting; }
    bool IsShowing() const { return _isShowing; }
    // After the shown callback, at most one of closed and watched runs for a video. Closed is the
    // second argument and watched the third.
    void Show(AdCallback shownCallback, AdCallback closedCallback,
              AdCallback watchedCallback) override;
    void Request(const std::string& id, AdLoadCallback loadedCallback) override;
    void Unsubscribe() override;

    void Awake() override;
    void OnDestroy() override;

private:
    void OnResumedWhileShowing() override;
    void DisposeAd();
    // Ends a shown video: watched when the reward stands, closed otherwise. A video that broke
    // off, or went without its close report, counts as watched only with a confirmed reward.
    void Finish(bool log, bool brokeOff);

    bool _disabled = false, _isLoaded = false, _inRequesting = false, _isShowing = false;
    bool didClose = false;
    AdLoadCallback OnLoaded;
    AdCallback OnShown, OnClosed, OnWatched;
    std::shared_ptr<standins::AudienceSimFullscreen> rewardedVideoAd;
    std::string _id;
    bool _isWhatched = false;
    // The network confirmed the reward of the video on screen.
    bool _rewardConfirmed = false;
};

class FacebookController : public NetworkControllerBase {
public:
    AD_SOURCE Source() const override { return AD_SOURCE::FB; }
    // Fills the banner and interstitial slots; the reward slot is filled earlier, in InitEnabled.
    void OnAdsEnabled() override;

protected:
    void InitEnabled(const std::string& appId) override;
};

}  // namespace AdsSystem
