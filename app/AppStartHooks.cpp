#include "app/AppStartHooks.h"

#include "sdk/Zelvane.h"

namespace SceneSystem {

std::function<void()> AppStartHooks::InstallGlobalAdController = &AppStartHooks::BootSdkOnly;

void AppStartHooks::BootSdkOnly() {
    ZelvaneSDK::Zelvane::Init();
}

}  // namespace SceneSystem
