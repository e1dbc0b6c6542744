#pragma once
// What the network controllers share: the three adapter slots, the identifier record, the
// whole-network switch, the do-nothing set-up and the switch into the ads-disabled mode.
#include <memory>

#include "ads/AdInterfaces.h"
#include "ads/AdapterSlot.h"

namespace AdsSystem {

class NetworkControllerBase : public IAdController {
public:
    IAdBunner* Banner() const override { return _banner.get(); }
    IAdInterstitial* Interstitial() const override { return _interstitial.get(); }
    IAdReward* Reward() const override { return _reward.get(); }
    AdapterSlot<IAdBunner> BannerSlot() const override { return _banner; }
    AdapterSlot<IAdInterstitial> InterstitialSlot() const override { return _interstitial; }
    AdapterSlot<IAdReward> RewardSlot() const override { return _reward; }
    AdIds* Ids() const override { return _ids; }
    // Stores the record and hands its three switches to the current adapters.
    void SetIds(AdIds* ids) override;
    bool Disabled() const override { return _disabled; }
    void SetDisabled(bool disabled) override { _disabled = disabled; }
    void Init(AdIds* ids) override;
    // Banner and interstitial become do-nothing ones; the rewarded adapter stays, so videos are
    // still served in the ads-disabled mode.
    void OnAdsDisabled() override;

protected:
    virtual void InitEnabled(const std::string& appId) = 0;
    // Logs "<source>: DISABLED" and installs the three do-nothing adapters.
    void InitDisabled();

    AdapterSlot<IAdBunner> _banner;
    AdapterSlot<IAdInterstitial> _interstitial;
    AdapterSlot<IAdReward> _reward;
    AdIds* _ids = nullptr;
    bool _disabled = false;
};

}  // namespace AdsSystem
