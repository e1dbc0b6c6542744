/*
 * Lets two networks take part in the ad layer without loading or showing anything. Each
 * controller's Init fills the slots with do-nothing adapters, and OnAdsEnabled swaps the banner
 * and interstitial for stubs. A stub's Request goes through Answer in StubRequest, which keeps the
 * identifier and callback and reports false. The ironSource stubs are created afresh at each
 * switch, while the Unity ones are shared instances.
 */
#pragma once
// ironSource and Unity Ads: named by the ad layer but never called. Their controllers set up
// the do-nothing adapters; their stub adapters answer every request with false (not loaded).
#include <string>

#include "ads/AdInterfaces.h"
#include "ads/NetworkControllerBase.h"
#include "base/CrossSceneSingelton.h"

namespace AdsSystem {

// The common shape of a stub: keeps the last callback and answers it with false.
template <class Base>
class StubRequest : public Base {
public:
    bool Disabled() const override { return _disabled; }
    // The switch is only stored; Answer does not consult it, so a disabled stub replies the same
    // way.
    void SetDisabled(bool disabled) override { _disabled = disabled; }
    bool IsLoaded() const override { return false; }
    // With IsLoaded also false, a check such as BannerStep in IronSourceAds never skips its
    // request because of a stub.
    bool InRequesting() const override { return false; }

protected:
    // Fires a copy instead of the member: a callback that calls Request or Unsubscribe replaces
    // OnLoaded, which would otherwise destroy the function while it runs.
    void Answer(const std::string& id, AdLoadCallback loadedCallback) {
        _id = id;
        OnLoaded = std::move(loadedCallback);
        AdLoadCallback cb = OnLoaded;
        Fire(cb, false);
    }

    bool _disabled = false;
    AdLoadCallback OnLoaded;
    std::string _id;
};

class IronSourceBanner : public StubRequest<IAdBunner> {
public:
    bool IsLoaded() const override { return _isLoaded; }
    bool IsShown() const { return _isShown; }
    // Both callbacks are dropped uncalled, so a caller must not wait for a shown or closed report.
    void Show(AdCallback, AdCallback) override {}
    void Request(const std::string& id, BannerSize, BannerPosition,
                 AdLoadCallback loadedCallback) override {
        Answer(id, std::move(loadedCallback));
    }
    // Drops the kept callbacks; OnAdsDisabled calls this before the adapter leaves its slot.
    void Unsubscribe() override {
        OnLoaded = nullptr;
        OnShown = nullptr;
        OnHided = nullptr;
    }
    void Dispose() override {}

private:
    bool _isLoaded = false;  // nothing sets it
    bool _isShown = false;
    AdCallback OnShown, OnHided;
};

class IronSourceInterstitial : public StubRequest<IAdInterstitial> {
public:
    void Show(AdCallback, AdCallback) override {}
    void Request(const std::string& id, AdLoadCallback loadedCallback) override {
        Answer(id, std::move(loadedCallback));
    }
    void Unsubscribe() override {
        OnLoaded = nullptr;
        OnOpened = nullptr;
        OnClosed = nullptr;
    }

private:
    AdCallback OnOpened, OnClosed;
};

// The singleton base supplies Instance, which the controller shares into its slot; the second base
// supplies the adapter interface and the stub answers.
class UnityAdsBanner : public CrossSceneSingelton<UnityAdsBanner>, public StubRequest<IAdBunner> {
public:
    static constexpr const char* kTypeName = "AdsSystem.UnityAdsBanner";
    UnityAdsBanner() { SetTicks(kTickNone); }
    void Show(AdCallback, AdCallback) override {}
    void Request(const std::string& id, BannerSize, BannerPosition position,
                 AdLoadCallback loadedCallback) override {
        // The position is only recorded, and the size is ignored.
        _bannerPosition = position;
        Answer(id, std::move(loadedCallback));
    }
    void Unsubscribe() override {
        OnLoaded = nullptr;
        OnShown = nullptr;
        OnHided = nullptr;
    }
    void Dispose() override {}

private:
    bool InShowing = false;
    AdCallback OnShown, OnHided;
    BannerPosition _bannerPosition = BannerPosition::BOTTOM;
};

class UnityAdsInterstitial : public CrossSceneSingelton<UnityAdsInterstitial>,
                             public StubRequest<IAdInterstitial> {
public:
    static constexpr const char* kTypeName = "AdsSystem.UnityAdsInterstitial";
    UnityAdsInterstitial() { SetTicks(kTickNone); }
    void Show(AdCallback, AdCallback) override {}
    void Request(const std::string& id, AdLoadCallback loadedCallback) override {
        Answer(id, std::move(loadedCallback));
    }
    void Unsubscribe() override {
        OnLoaded = nullptr;
        OnOpened = nullptr;
        OnClosed = nullptr;
    }

private:
    bool InShowing = false;
    AdCallback OnOpened, OnClosed;
};

class UnityAdsRewarded : public CrossSceneSingelton<UnityAdsRewarded>,
                         public StubRequest<IAdReward> {
public:
    static constexpr const char* kTypeName = "AdsSystem.UnityAdsRewarded";
    UnityAdsRewarded() { SetTicks(kTickNone); }
    // All three callbacks are dropped, the watched one included, so no reward can come from here.
    void Show(AdCallback, AdCallback, AdCallback) override {}
    void Request(const std::string& id, AdLoadCallback loadedCallback) override {
        Answer(id, std::move(loadedCallback));
    }
    void Unsubscribe() override {
        OnLoaded = nullptr;
        OnShown = nullptr;
        OnClosed = nullptr;
        OnWatched = nullptr;
    }

private:
    bool InShowing = false;
    AdCallback OnShown, OnClosed, OnWatched;
};

class IronSourceController : public NetworkControllerBase {
public:
    AD_SOURCE Source() const override { return AD_SOURCE::IRONSOURCE; }
    // Always the do-nothing set-up, whatever Disabled says.
    void Init(AdIds* ids) override;
    // Stores the record without passing its switches to the adapters, unlike the base version.
    void SetIds(AdIds* ids) override { _ids = ids; }
    void OnAdsEnabled() override;

protected:
    // The base demands this method, but its Init, which would call it, is overridden here.
    void InitEnabled(const std::string&) override {}
};

class UnityAdsController : public NetworkControllerBase {
public:
    AD_SOURCE Source() const override { return AD_SOURCE::UNITY; }
    // Uses the base SetIds, so the three switches do reach the adapters.
    void Init(AdIds* ids) override;
    void OnAdsEnabled() override;

protected:
    void InitEnabled(const std::string&) override {}
};

}  // namespace AdsSystem
