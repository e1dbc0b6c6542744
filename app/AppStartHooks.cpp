#include "app/AppStartHooks.h"

#include <memory>

#include "ads/AdStrategies.h"
#include "ads/DefauldGlobalAdController.h"
#include "ads/GlobalAds.h"
#include "sdk/AdsConnection.h"

namespace SceneSystem {

// The SDK is plugged into the ad layer first: the controller's own set-up boots it.
std::function<void()> AppStartHooks::InstallGlobalAdController = [] {
    ZelvaneSDK::ConnectAds();
    GlobalAdsService::AdStrategies::InstallConfigured();
};

void AppStartHooks::InstallDefaultController() {
    ZelvaneSDK::ConnectAds();
    GlobalAdsService::GlobalAds::Init(
        std::make_shared<GlobalAdsService::DefauldGlobalAdController>());
}

}  // namespace SceneSystem
