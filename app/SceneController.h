#pragma once
// The app's scene facade: every request goes to the installed loader (a ScenesLoader of its own
// until Init installs another).
#include <functional>
#include <memory>

#include "app/IScenesLoader.h"

namespace SceneSystem {

class SceneController {
public:
    static void Init(std::shared_ptr<IScenesLoader> scenesLoader);
    static void LoadScene(ScenesName scene, std::shared_ptr<ILoadingScreen> loadingScreen,
                          std::function<void()> onLoadedCallback);
    static void ReLoadScene(ScenesName scene, std::shared_ptr<ILoadingScreen> loadingScreen,
                            std::function<void()> onLoadedCallback);
    static void UnLoadScene(ScenesName scene, std::shared_ptr<ILoadingScreen> loadingScreen,
                            std::function<void()> onLoadedCallback);
    static float GetProgress(ScenesName scene);

private:
    static std::shared_ptr<IScenesLoader>& Loader();
};

}  // namespace SceneSystem
