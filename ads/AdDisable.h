#pragma once
// The do-nothing family: stands in for any format that must not serve ads (a network disabled at
// set-up, and the banner and interstitial while the ad layer is in its ads-disabled mode).
// Requests answer false at once, silently; nothing is ever loaded or shown.
#include "ads/AdInterfaces.h"
#include "ads/NetworkControllerBase.h"

namespace AdsSystem {

class AdDisableBanner : public IAdBunner {
public:
    bool IsLoaded() const override { return false; }
    bool IsShown() const { return false; }
    bool InRequesting() const override { return false; }
    bool Disabled() const override { return _disabled; }
    void SetDisabled(bool disabled) override { _disabled = disabled; }
    void Show(AdCallback, AdCallback) override {}
    void Request(const std::string&, BannerSize, BannerPosition,
                 AdLoadCallback loadedCallback) override {
        Fire(loadedCallback, false);
    }
    void Unsubscribe() override {}
    void Dispose() override {}

private:
    bool _disabled = false;
};

class AdDisableInterstitial : public IAdInterstitial {
public:
    bool IsLoaded() const override { return false; }
    bool Disabled() const override { return _disabled; }
    void SetDisabled(bool disabled) override { _disabled = disabled; }
    bool InRequesting() const override { return false; }
    void Show(AdCallback, AdCallback) override {}
    void Request(const std::string&, AdLoadCallback loadedCallback) override {
        Fire(loadedCallback, false);
    }
    void Unsubscribe() override {}
    void Destroy() {}

private:
    bool _disabled = false;
};

class AdDisableReward : public IAdReward {
public:
    bool Disabled() const override { return _disabled; }
    void SetDisabled(bool disabled) override { _disabled = disabled; }
    bool InRequesting() const override { return false; }
    bool IsLoaded() const override { return false; }
    void Show(AdCallback, AdCallback, AdCallback) override {}
    void Request(const std::string&, AdLoadCallback loadedCallback) override {
        Fire(loadedCallback, false);
    }
    void Unsubscribe() override {}

private:
    bool _disabled = false;
};

class AdDisableController : public NetworkControllerBase {
public:
    AD_SOURCE Source() const override { return AD_SOURCE::NONE; }
    void SetIds(AdIds* ids) override { _ids = ids; }
    void Init(AdIds* ids) override;
    void OnAdsDisabled() override {}
    void OnAdsEnabled() override {}
};

}  // namespace AdsSystem
