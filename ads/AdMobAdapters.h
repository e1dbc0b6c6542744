#pragma once
// The AdMob network: its controller and the banner, interstitial and rewarded adapters over the
// AdMob SDK. The adapters are plain objects owned by the controller.
#include <memory>
#include <string>

#include "ads/AdInterfaces.h"
#include "ads/NetworkControllerBase.h"

namespace standins {
class AdMobSimBanner;
class AdMobSimInterstitial;
class AdMobSimRewardedVideo;
}  // namespace standins

namespace AdsSystem {

class AdMobBanner : public IAdBunner {
public:
    AdMobBanner() = default;
    ~AdMobBanner() override;

    bool IsLoaded() const override { return _isLoaded; }
    bool IsShown() const { return _isShown; }
    bool InRequesting() const override { return _inRequesting; }
    bool Disabled() const override { return _disabled; }
    void SetDisabled(bool disabled) override { _disabled = disabled; }
    void Show(AdCallback shownCalback, AdCallback hidedCalback) override;
    void Request(const std::string& id, BannerSize size, BannerPosition position,
                 AdLoadCallback loadedCallback) override;
    void Unsubscribe() override;
    // Only a shown banner is taken down.
    void Dispose() override;

private:
    void Loaded();
    void Failed(const std::string& message);
    void Opening();

    bool _isLoaded = false, _isShown = false, _disabled = false, _inRequesting = false;
    std::shared_ptr<standins::AdMobSimBanner> bannerView;
    AdLoadCallback OnLoaded;
    AdCallback OnShown, OnHided;
    std::string _id;
    bool _firstImpression = true;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

class AdMobInterstitial : public IAdInterstitial,
                          public std::enable_shared_from_this<AdMobInterstitial> {
public:
    AdMobInterstitial() = default;
    ~AdMobInterstitial() override;

    // The SDK interstitial's own loaded state (false when there is none).
    bool IsLoaded() const override;
    bool Disabled() const override { return _disabled; }
    void SetDisabled(bool disabled) override { _disabled = disabled; }
    bool InRequesting() const override { return _inRequesting; }
    // One on screen at a time; the adapter then lives until that ad closes.
    void Show(AdCallback shownCalback, AdCallback hidedCalback) override;
    void Request(const std::string& id, AdLoadCallback loadedCallback) override;
    // Forgets the callbacks, but an ad on screen still reports its close.
    void Unsubscribe() override;

private:
    bool _disabled = false;
    AdLoadCallback OnLoaded;
    AdCallback OnOpened, OnClosed;
    std::shared_ptr<standins::AdMobSimInterstitial> interstitial;
    bool _inRequesting = false;
    std::string _id;
    // Shown and not closed yet; the ad on screen once a new load has replaced it.
    bool _showing = false;
    std::shared_ptr<standins::AdMobSimInterstitial> _onScreen;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

class AdMobReward : public IAdReward {
public:
    // Takes the SDK's shared rewarded-video object and listens to it for its whole life.
    AdMobReward();
    ~AdMobReward() override;

    bool Disabled() const override { return _disabled; }
    void SetDisabled(bool disabled) override { _disabled = disabled; }
    bool InRequesting() const override { return _inRequesting; }
    bool IsLoaded() const override;
    void Show(AdCallback shownCallback, AdCallback closedCallback,
              AdCallback watchedCallback) override;
    void Request(const std::string& id, AdLoadCallback loadedCallback) override;
    void Unsubscribe() override;

private:
    void Closed();

    bool _disabled = false;
    bool _whatched = false;
    // The SDK's shared video, looked up at each use rather than kept.
    static standins::AdMobSimRewardedVideo& rewardVideo();
    AdLoadCallback OnLoaded;
    AdCallback OnShown, OnClosed, OnWatched;
    std::string _id;
    bool _isShown = false;
    bool _inRequesting = false;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

class AdMobController : public NetworkControllerBase {
public:
    AD_SOURCE Source() const override { return AD_SOURCE::ADMOB; }
    void OnAdsEnabled() override;

protected:
    void InitEnabled(const std::string& appId) override;
};

}  // namespace AdsSystem
