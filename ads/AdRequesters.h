/*
 * Declares one contract per ad format for choosing among networks. An implementation receives its
 * ordered controllers through SetSequences, which has to come before requests that rely on that
 * order. The controllers are passed in as shared pointers, while the Current methods return raw
 * pointers that carry no ownership.
 */
#pragma once
// The request-order strategies: each asks an ordered list of network controllers in turn.
#include <memory>
#include <string>
#include <vector>

#include "ads/AdCallbacks.h"
#include "ads/AdInterfaces.h"

namespace AdsSystem {

// The callback for hiding is handed over with Show, as Hide takes none.
class IBannerRequester {
public:
    virtual ~IBannerRequester() = default;
    virtual void SetSequences(const std::vector<std::shared_ptr<IAdController>>& adControllers) = 0;
    // Refreshes the banner around a full-screen ad of the given network.
    virtual void UpdateBanner(AD_SOURCE source) = 0;
    virtual IAdController* CurrentController() const = 0;
    virtual IAdBunner* CurrentBanner() const = 0;
    virtual void Show(AdCallback shownCalback, AdCallback hidedCalback) = 0;
    virtual void Hide() = 0;
    // Size and position belong to the request, not to Show, so changing either takes a new
    // request.
    virtual void Request(BannerSize size, BannerPosition position,
                         AdLoadCallback loadedCallback) = 0;
};

class IInterstitialRequester {
public:
    virtual ~IInterstitialRequester() = default;
    // The network whose interstitial was asked last.
    virtual IAdController* CurrentController() const = 0;
    virtual IAdInterstitial* CurrentInterstitial() const = 0;
    virtual void SetSequences(const std::vector<std::shared_ptr<IAdController>>& adControllers) = 0;
    virtual void Show(AdCallback shownCalback, AdCallback hidedCalback) = 0;
    virtual void Request(AdLoadCallback loadedCallback) = 0;
    // The overloads naming a controller bypass the sequence; of the two requests only this kind is
    // given an ad id.
    virtual void Show(IAdController* adController, AdCallback shownCalback,
                      AdCallback hidedCalback) = 0;
    virtual void Request(const std::string& id, IAdController* adController,
                         AdLoadCallback loadedCallback) = 0;
};

class IRewardRequester {
public:
    virtual ~IRewardRequester() = default;
    virtual IAdReward* CurrentReward() const = 0;
    virtual IAdController* CurrentController() const = 0;
    virtual void SetSequences(const std::vector<std::shared_ptr<IAdController>>& adControllers) = 0;
    // The end of a video is split into closed and watched, where an interstitial has a single
    // callback for it.
    virtual void Show(AdCallback shownCallback, AdCallback closedCallback,
                      AdCallback watchedCallback) = 0;
    virtual void Request(AdLoadCallback loadedCallback) = 0;
};

}  // namespace AdsSystem
