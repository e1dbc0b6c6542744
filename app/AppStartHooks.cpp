#include "app/AppStartHooks.h"

#include <memory>

#include "ads/DefauldGlobalAdController.h"
#include "ads/GlobalAds.h"

namespace SceneSystem {

std::function<void()> AppStartHooks::InstallGlobalAdController =
    &AppStartHooks::InstallDefaultController;

void AppStartHooks::InstallDefaultController() {
    GlobalAdsService::GlobalAds::Init(
        std::make_shared<GlobalAdsService::DefauldGlobalAdController>());
}

}  // namespace SceneSystem
