#pragma once
// Scenes by name: registered builders, asynchronous additive or single loads with a progress from
// 0 to 1 that takes at least one frame, asynchronous unloads, and loaded/unloaded notifications.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"

namespace engine {

class Scene;

enum class LoadSceneMode { Single, Additive };

// An operation in flight. Completion callbacks run on the main thread.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    void OnCompleted(std::function<void(AsyncOperation&)> fn);

    // Used by the scene service.
    void SetProgress(float p) { progress_ = p; }
    void Complete();

private:
    float progress_ = 0;
    bool done_ = false;
    std::vector<std::function<void(AsyncOperation&)>> completed_;
};

class SceneService {
public:
    using Builder = std::function<void(Scene& scene)>;

    static void Register(std::string name, Builder builder);
    static bool IsRegistered(std::string_view name);

    // Loading a name without a builder logs one error; its operation stays at 0 for good.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(
        std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view name);
    // Builds a scene at once (start-up of the first scene, tests).
    static Scene* LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);

    static Event<Scene&, LoadSceneMode>& sceneLoaded();
    static Event<Scene&>& sceneUnloaded();
};

}  // namespace engine
