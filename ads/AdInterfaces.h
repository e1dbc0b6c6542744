#pragma once
// What every ad network adapter implements: one controller per network owning its banner,
// interstitial and rewarded adapters. An adapter keeps at most one callback per slot; a new one
// replaces the old.
#include <string>

#include "ads/AdCallbacks.h"
#include "ads/AdIds.h"
#include "ads/AdapterSlot.h"
#include "ads/AdsEnums.h"

namespace AdsSystem {

class IAdBunner {
public:
    virtual ~IAdBunner() = default;
    virtual bool IsLoaded() const = 0;
    // A load is under way.
    virtual bool InRequesting() const = 0;
    virtual bool Disabled() const = 0;
    virtual void SetDisabled(bool disabled) = 0;
    virtual void Show(AdCallback shownCalback, AdCallback hidedCalback) = 0;
    virtual void Request(const std::string& id, BannerSize size, BannerPosition position,
                         AdLoadCallback loadedCallback) = 0;
    // Forgets all stored callbacks.
    virtual void Unsubscribe() = 0;
    // Takes the banner down and releases it.
    virtual void Dispose() = 0;
};

class IAdInterstitial {
public:
    virtual ~IAdInterstitial() = default;
    virtual bool IsLoaded() const = 0;
    virtual bool Disabled() const = 0;
    virtual void SetDisabled(bool disabled) = 0;
    virtual bool InRequesting() const = 0;
    virtual void Show(AdCallback shownCalback, AdCallback hidedCalback) = 0;
    virtual void Request(const std::string& id, AdLoadCallback loadedCallback) = 0;
    virtual void Unsubscribe() = 0;
};

class IAdReward {
public:
    virtual ~IAdReward() = default;
    virtual bool Disabled() const = 0;
    virtual void SetDisabled(bool disabled) = 0;
    virtual bool InRequesting() const = 0;
    virtual bool IsLoaded() const = 0;
    // Exactly one of the last two fires when the video closes: watchedCallback when the reward
    // was earned, closedCallback otherwise.
    virtual void Show(AdCallback shownCallback, AdCallback closedCallback,
                      AdCallback watchedCallback) = 0;
    virtual void Request(const std::string& id, AdLoadCallback loadedCallback) = 0;
    virtual void Unsubscribe() = 0;
};

class IAdController {
public:
    virtual ~IAdController() = default;
    virtual AD_SOURCE Source() const = 0;
    virtual IAdBunner* Banner() const = 0;
    virtual IAdInterstitial* Interstitial() const = 0;
    virtual IAdReward* Reward() const = 0;
    // The current adapters as slots a requester may keep.
    virtual AdapterSlot<IAdBunner> BannerSlot() const = 0;
    virtual AdapterSlot<IAdInterstitial> InterstitialSlot() const = 0;
    virtual AdapterSlot<IAdReward> RewardSlot() const = 0;
    // The shared record of AdsConfig, not a copy.
    virtual AdIds* Ids() const = 0;
    virtual void SetIds(AdIds* ids) = 0;
    // The whole network is off; read by Init.
    virtual bool Disabled() const = 0;
    virtual void SetDisabled(bool disabled) = 0;
    virtual void Init(AdIds* ids) = 0;
    // The ad layer entered or left its ads-disabled mode.
    virtual void OnAdsDisabled() = 0;
    virtual void OnAdsEnabled() = 0;
};

}  // namespace AdsSystem
