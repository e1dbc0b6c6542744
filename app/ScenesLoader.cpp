/*
 * Builds each request as a chain of SimpleSceneManager calls, where every step starts from the
 * callback of the one before. With a loading screen the order is: load the screen's scene, show
 * it, do the requested work, report to the caller, hide the screen, unload its scene. The lambdas
 * capture by value, so the screen and the caller's callback live until the chain has finished with
 * them.
 */
#include "app/ScenesLoader.h"

#include <utility>

#include "app/SimpleSceneManager.h"

namespace SceneSystem {
namespace {

using Callback = std::function<void()>;

// Lets the chains below call or pass on the callback without testing it for empty.
Callback Calling(Callback callback) {
    return [callback = std::move(callback)] {
        if (callback) callback();
    };
}

}  // namespace

float ScenesLoader::GetProgress(ScenesName scene) {
    return SimpleSceneManager::GetLoadingProgress(scene);
}

void ScenesLoader::LoadScene(ScenesName scene, std::shared_ptr<ILoadingScreen> loadingScreen,
                             Callback onLoadedCallback) {
    if (!loadingScreen) {
        SimpleSceneManager::LoadAdditively(ToString(scene), Calling(std::move(onLoadedCallback)));
        return;
    }
    const std::string screenScene = ToString(loadingScreen->Scene());
    auto onLoaded = Calling(std::move(onLoadedCallback));
    SimpleSceneManager::LoadAdditively(screenScene, [=] {
        loadingScreen->Show([=] {
            SimpleSceneManager::LoadAdditively(ToString(scene), [=] {
                // The caller is told before the screen starts to hide, so what it does in the
                // callback happens while the screen is still up.
                onLoaded();
                loadingScreen->Hide([=] { SimpleSceneManager::Unload(screenScene, nullptr); });
            });
            // Comes after LoadAdditively, which starts the load whose operation the screen is to
            // follow.
            loadingScreen->AddProgress(SimpleSceneManager::GetLoadingAsyncOperation(scene));
        });
    });
}

void ScenesLoader::ReLoadScene(ScenesName scene, std::shared_ptr<ILoadingScreen> loadingScreen,
                               Callback onLoadedCallback) {
    const std::string name = ToString(scene);
    auto onLoaded = Calling(std::move(onLoadedCallback));
    if (!loadingScreen) {
        // The load waits for the unload's callback, because both use the same scene name.
        SimpleSceneManager::Unload(name,
                                   [=] { SimpleSceneManager::LoadAdditively(name, onLoaded); });
        return;
    }
    const std::string screenScene = ToString(loadingScreen->Scene());
    SimpleSceneManager::LoadAdditively(screenScene, [=] {
        loadingScreen->Show([=] {
            // The old scene goes only once the screen has reported that it is shown.
            SimpleSceneManager::Unload(name, [=] {
                SimpleSceneManager::LoadAdditively(name, [=] {
                    onLoaded();
                    loadingScreen->Hide([=] { SimpleSceneManager::Unload(screenScene, nullptr); });
                });
                loadingScreen->AddProgress(SimpleSceneManager::GetLoadingAsyncOperation(scene));
            });
        });
    });
}

void ScenesLoader::UnLoadScene(ScenesName scene, std::shared_ptr<ILoadingScreen>,
                               Callback onLoadedCallback) {
    // Despite its name, the callback is handed to the unload here.
    SimpleSceneManager::Unload(ToString(scene), Calling(std::move(onLoadedCallback)));
}

}  // namespace SceneSystem
