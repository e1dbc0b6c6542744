#pragma once
// A list-based scene service: additive loads with any number of callbacks per pending name, and
// unloads of the scenes it loaded, by name or the last one. It listens to the scene service's
// notifications from its first use on.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/SceneService.h"

namespace SceneSystem {

class SceneManagement {
public:
    using LoadedCallback = std::function<void(engine::Scene& scene)>;
    using Callback = std::function<void()>;

    // Raised for each completed load requested here. Starts with one do-nothing handler.
    static engine::Event<const std::string&, engine::LoadSceneMode>& OnSceneLoadCompleted();
    // Raised for every unloaded scene. Starts with one do-nothing handler.
    static engine::Event<const std::string&>& OnSceneUnloadCompleted();

    // A second request for a pending name starts a second load.
    static void LoadAdditively(const std::string& sceneName, LoadedCallback callback);
    static void Unload(engine::Scene& scene, Callback callback);
    // A request for a name whose unload is pending only adds its callback.
    static void Unload(const std::string& sceneName, Callback callback);
    // Unloads the last scene loaded here; nothing when there is none.
    static void UnloadLastScene(Callback callback);

    // Names of the scenes loaded here and not unloaded through here, in order of completion.
    static std::vector<std::string> AdditiveSceneNames();

private:
    struct State;
    static State& Get();
    static void AdditiveSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode);
    static void SceneUnloadComplete(engine::Scene& scene);
};

}  // namespace SceneSystem
