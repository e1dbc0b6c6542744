#pragma once
// Name-keyed bookkeeping of additive loads and unloads over the engine's scene service: one
// pending load and one pending unload per scene name, each with its callback, and the load
// operation of each pending load for progress queries. It listens to the scene service's
// notifications from its first use on.
#include <functional>
#include <memory>
#include <string>

#include "app/ScenesName.h"
#include "engine/scene/SceneService.h"

namespace SceneSystem {

class SimpleSceneManager {
public:
    using Callback = std::function<void()>;

    // false (with an error in the log) when a load of that name is still pending.
    static bool LoadAdditively(const std::string& sceneName, Callback callback);
    // false (with an error in the log) when an unload of that name is still pending.
    static bool Unload(const std::string& sceneName, Callback callback);
    // 0 to 1; 0 when no load of the scene is pending.
    static float GetLoadingProgress(ScenesName scene);
    static std::shared_ptr<engine::AsyncOperation> GetLoadingAsyncOperation(ScenesName scene);

private:
    struct State;
    static State& Get();
    static void AdditiveSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    static void SceneUnloadComplete(engine::Scene& scene);
};

}  // namespace SceneSystem
