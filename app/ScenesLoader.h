#pragma once
// The app's scene loader over SimpleSceneManager. With a loading screen, the screen's own scene is
// loaded and shown around the request and unloaded after it.
#include "app/IScenesLoader.h"

namespace SceneSystem {

class ScenesLoader : public IScenesLoader {
public:
    float GetProgress(ScenesName scene) override;
    void LoadScene(ScenesName scene, std::shared_ptr<ILoadingScreen> loadingScreen,
                   std::function<void()> onLoadedCallback) override;
    void ReLoadScene(ScenesName scene, std::shared_ptr<ILoadingScreen> loadingScreen,
                     std::function<void()> onLoadedCallback) override;
    // The loading screen is not used.
    void UnLoadScene(ScenesName scene, std::shared_ptr<ILoadingScreen> loadingScreen,
                     std::function<void()> onLoadedCallback) override;
};

}  // namespace SceneSystem
