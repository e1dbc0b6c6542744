/*
 * Fills an identifier record in one step: the switches are copied, while the ids arrive by value
 * and are moved into place, so an Id variable the caller passes in keeps its contents.
 */
#include "ads/AdIds.h"

#include <utility>

namespace AdsSystem {

AdIds::AdIds(Id appPlatformIdId, Id rewardPlatformId, Id bannerPlatformId,
             Id interstitialPlatformId, bool rewardDisabled, bool bannerDisabled,
             bool interstitialDisabled, bool testMode)
    : RewardDisabled(rewardDisabled),
      BannerDisabled(bannerDisabled),
      InterstitialDisabled(interstitialDisabled),
      TestMode(testMode),
      AppPlatformID(std::move(appPlatformIdId)),
      RewardPlatformID(std::move(rewardPlatformId)),
      BannerPlatformID(std::move(bannerPlatformId)),
      InterstitialPlatformID(std::move(interstitialPlatformId)) {}

}  // namespace AdsSystem
