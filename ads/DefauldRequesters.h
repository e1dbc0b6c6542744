#pragma once
// The request order: each requester asks its sequence of networks in order, with at most one
// fallback to the second network, and remembers the network it asked last.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ads/AdRequesters.h"
#include "ads/AdapterSlot.h"

namespace AdsSystem {

using ControllerList = std::vector<std::shared_ptr<IAdController>>;

// The callers waiting on a load a requester started or joined, one per network of its sequence.
// An adapter keeps only the last callback it was given; the requester gives it one that answers
// every caller of that load, once.
struct PendingLoad;
using PendingLoads = std::array<std::shared_ptr<PendingLoad>, 2>;

class DefauldBannerRequester : public IBannerRequester {
public:
    void SetSequences(const ControllerList& adControllers) override;
    void UpdateBanner(AD_SOURCE source) override;
    void Show(AdCallback shownCalback, AdCallback hidedCalback) override;
    void Hide() override;
    void Request(BannerSize size, BannerPosition position, AdLoadCallback loadedCallback) override;
    // The requester keeps ownership; the pointer is null as long as no controller has been made
    // current, so callers must check it.
    IAdController* CurrentController() const override { return _currentController.get(); }
    IAdBunner* CurrentBanner() const override { return _currentBanner.get(); }

private:
    void MakeCurrent(const std::shared_ptr<IAdController>& c);

    ControllerList _adControllers;
    bool _hasSequence = false;
    std::shared_ptr<IAdController> _currentController;
    AdapterSlot<IAdBunner> _currentBanner;
    PendingLoads _pending;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

class DefauldInterstitialRequester : public IInterstitialRequester {
public:
    IAdController* CurrentController() const override { return _currentController.get(); }
    IAdInterstitial* CurrentInterstitial() const override { return _currentInterstitial.get(); }
    void SetSequences(const ControllerList& adControllers) override;
    void Show(AdCallback shownCalback, AdCallback hidedCalback) override;
    void Request(AdLoadCallback loadedCallback) override;
    // Here the caller picks the controller, passed as a raw pointer without ownership.
    void Show(IAdController* adController, AdCallback shownCalback,
              AdCallback hidedCalback) override;
    void Request(const std::string& id, IAdController* adController,
                 AdLoadCallback loadedCallback) override;

private:
    void MakeCurrent(const std::shared_ptr<IAdController>& c);

    ControllerList _adControllers;
    bool _hasSequence = false;
    std::shared_ptr<IAdController> _currentController;
    AdapterSlot<IAdInterstitial> _currentInterstitial;
    PendingLoads _pending;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

class DefauldRewardRequester : public IRewardRequester {
public:
    IAdReward* CurrentReward() const override { return _currentReward.get(); }
    IAdController* CurrentController() const override { return _currentController.get(); }
    void SetSequences(const ControllerList& adControllers) override;
    // Closed comes before watched here, while IGlobalAdController::ShowRewardAd takes rewarded
    // before closed. All have the same type, so a swap still compiles.
    void Show(AdCallback shownCallback, AdCallback closedCallback,
              AdCallback watchedCallback) override;
    void Request(AdLoadCallback loadedCallback) override;

private:
    void MakeCurrent(const std::shared_ptr<IAdController>& c);

    ControllerList _adControllers;
    bool _hasSequence = false;
    std::shared_ptr<IAdController> _currentController;
    AdapterSlot<IAdReward> _currentReward;
    PendingLoads _pending;
    std::shared_ptr<int> _life = std::make_shared<int>(0);
};

// Turns a request type into the sequences of the three requesters.
class RequestTypeController {
public:
    // The device's main network for the random request type, drawn once and kept.
    static AD_SOURCE RandomProvider();
    // The controllers come as shared pointers because the sequences are lists of shared pointers.
    static void SetRequest(AdsRequestType requestType, IBannerRequester& _bannerRequester,
                           IInterstitialRequester& _interstitialRequester,
                           IRewardRequester& _rewardRequester,
                           const std::shared_ptr<IAdController>& admob,
                           const std::shared_ptr<IAdController>& facebook);
};

}  // namespace AdsSystem
