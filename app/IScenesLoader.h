#pragma once
// How scenes are loaded and unloaded for the app; SceneController forwards to one of these.
// Operations in slot order. A missing loading screen or callback is allowed.
#include <functional>
#include <memory>

#include "app/ILoadingScreen.h"
#include "app/ScenesName.h"

namespace SceneSystem {

class IScenesLoader {
public:
    virtual ~IScenesLoader() = default;
    virtual float GetProgress(ScenesName scene) = 0;
    virtual void LoadScene(ScenesName scene, std::shared_ptr<ILoadingScreen> loadingScreen,
                           std::function<void()> onLoadedCallback) = 0;
    virtual void ReLoadScene(ScenesName scene, std::shared_ptr<ILoadingScreen> loadingScreen,
                             std::function<void()> onLoadedCallback) = 0;
    virtual void UnLoadScene(ScenesName scene, std::shared_ptr<ILoadingScreen> loadingScreen,
                             std::function<void()> onLoadedCallback) = 0;
};

}  // namespace SceneSystem
