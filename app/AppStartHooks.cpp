#include "app/AppStartHooks.h"

#include <memory>

#include "ads/AdStrategies.h"
#include "ads/DefauldGlobalAdController.h"
#include "ads/GlobalAds.h"

namespace SceneSystem {

std::function<void()> AppStartHooks::InstallGlobalAdController =
    &GlobalAdsService::AdStrategies::InstallConfigured;

void AppStartHooks::InstallDefaultController() {
    GlobalAdsService::GlobalAds::Init(
        std::make_shared<GlobalAdsService::DefauldGlobalAdController>());
}

}  // namespace SceneSystem
