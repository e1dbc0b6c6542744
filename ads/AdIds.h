#pragma once
// The identifier record of one ad network: its app id, its three ad units or placements, and the
// switches that make its adapters refuse requests.
#include <string>

#include "base/Id.h"

namespace AdsSystem {

class AdIds {
public:
    AdIds() = default;
    AdIds(Id appPlatformIdId, Id rewardPlatformId, Id bannerPlatformId, Id interstitialPlatformId,
          bool rewardDisabled, bool bannerDisabled, bool interstitialDisabled, bool testMode);

    bool RewardDisabled = false;
    bool BannerDisabled = false;
    bool InterstitialDisabled = false;
    bool TestMode = false;
    Id AppPlatformID;
    Id RewardPlatformID;
    Id BannerPlatformID;
    Id InterstitialPlatformID;

    // Read at the moment of each request, so later overwrites of the ids take effect at once.
    std::string CurrentAppID() const { return AppPlatformID.CurrentPlatformId(); }
    std::string CurrentRewardID() const { return RewardPlatformID.CurrentPlatformId(); }
    std::string CurrentBannerID() const { return BannerPlatformID.CurrentPlatformId(); }
    std::string CurrentInterstitialID() const { return InterstitialPlatformID.CurrentPlatformId(); }
};

}  // namespace AdsSystem
