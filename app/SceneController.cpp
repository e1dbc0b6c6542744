/*
 * Passes scene requests on to one loader, kept in state that belongs to the running engine, so a
 * loader installed in one run does not carry over to the next. Callbacks are wrapped on the way,
 * which lets a loader call them without a check.
 */
#include "app/SceneController.h"

#include <utility>

#include "app/ScenesLoader.h"
#include "base/RunScoped.h"
#include "engine/log/Log.h"

namespace SceneSystem {
namespace {

struct ControllerState {
    // A default loader exists from the first use, so requests made before Init work too.
    std::shared_ptr<IScenesLoader> _scenesLoader = std::make_shared<ScenesLoader>();
};

// Calling an empty std::function throws; the wrapper can be called either way and does nothing for
// an empty one.
std::function<void()> Calling(std::function<void()> callback) {
    return [callback = std::move(callback)] {
        if (callback) callback();
    };
}

}  // namespace

std::shared_ptr<IScenesLoader>& SceneController::Loader() {
    return RunScoped<ControllerState>::Get()._scenesLoader;
}

void SceneController::Init(std::shared_ptr<IScenesLoader> scenesLoader) {
    if (!scenesLoader) {
        engine::Log::Error("SceneController.Init without a loader; the current one stays");
        return;
    }
    Loader() = std::move(scenesLoader);
}

void SceneController::LoadScene(ScenesName scene, std::shared_ptr<ILoadingScreen> loadingScreen,
                                std::function<void()> onLoadedCallback) {
    // The local copy keeps the loader alive through the call, even if Init replaces it meanwhile.
    auto loader = Loader();
    loader->LoadScene(scene, std::move(loadingScreen), Calling(std::move(onLoadedCallback)));
}

void SceneController::ReLoadScene(ScenesName scene, std::shared_ptr<ILoadingScreen> loadingScreen,
                                  std::function<void()> onLoadedCallback) {
    auto loader = Loader();
    loader->ReLoadScene(scene, std::move(loadingScreen), Calling(std::move(onLoadedCallback)));
}

void SceneController::UnLoadScene(ScenesName scene, std::shared_ptr<ILoadingScreen> loadingScreen,
                                  std::function<void()> onLoadedCallback) {
    auto loader = Loader();
    loader->UnLoadScene(scene, std::move(loadingScreen), Calling(std::move(onLoadedCallback)));
}

float SceneController::GetProgress(ScenesName scene) {
    auto loader = Loader();
    return loader->GetProgress(scene);
}

}  // namespace SceneSystem
