/*
 * Tracks scenes loaded additively on request and tells callers when a load or unload has finished.
 * A request files its callback under the scene's name and starts the engine's asynchronous
 * operation; the engine's scene events later lead back to that entry, which is removed before its
 * callbacks run. Loads requested elsewhere are ignored, while every reported unload raises the
 * unload event. The state belongs to the running engine, and its constructor subscribes to the
 * scene events, so tracking begins with the first call made here.
 */
#include "app/SceneManagement.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "base/RunScoped.h"
#include "engine/core/Scene.h"

namespace SceneSystem {

struct SceneManagement::State {
    engine::Event<const std::string&, engine::LoadSceneMode> OnSceneLoadCompleted;
    engine::Event<const std::string&> OnSceneUnloadCompleted;
    // Kept by name: a scene unloaded elsewhere must not leave a dangling reference behind.
    std::vector<std::string> _additiveScenes;
    // An entry marks a load as requested here; its list may be empty.
    std::map<std::string, std::vector<LoadedCallback>> _loadSceneRequests;
    // An entry means an unload is pending; nullopt means that no caller has given a callback yet.
    std::map<std::string, std::optional<std::vector<Callback>>> _unloadSceneCallbacks;
    engine::Subscription _sceneLoaded, _sceneUnloaded;

    State() {
        OnSceneLoadCompleted.Add([](const std::string&, engine::LoadSceneMode) {});
        OnSceneUnloadCompleted.Add([](const std::string&) {});
        _sceneLoaded =
            engine::SceneService::sceneLoaded().Subscribe(&SceneManagement::AdditiveSceneLoaded);
        _sceneUnloaded =
            engine::SceneService::sceneUnloaded().Subscribe(&SceneManagement::SceneUnloadComplete);
    }
};

SceneManagement::State& SceneManagement::Get() {
    return RunScoped<State>::Get();
}

engine::Event<const std::string&, engine::LoadSceneMode>& SceneManagement::OnSceneLoadCompleted() {
    return Get().OnSceneLoadCompleted;
}

engine::Event<const std::string&>& SceneManagement::OnSceneUnloadCompleted() {
    return Get().OnSceneUnloadCompleted;
}

void SceneManagement::LoadAdditively(const std::string& sceneName, LoadedCallback callback) {
    State& s = Get();
    // The entry is made even for a null callback, since AdditiveSceneLoaded skips names without
    // one.
    auto& list = s._loadSceneRequests[sceneName];
    if (callback) list.push_back(std::move(callback));
    engine::SceneService::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
}

void SceneManagement::AdditiveSceneLoaded(engine::Scene& scene, engine::LoadSceneMode mode) {
    State& s = Get();
    const std::string name = scene.name();
    auto it = s._loadSceneRequests.find(name);
    if (it == s._loadSceneRequests.end()) return;
    // Moved out and erased first, so a callback may request the same scene again without touching
    // the list being walked.
    std::vector<LoadedCallback> callbacks = std::move(it->second);
    s._loadSceneRequests.erase(it);
    s._additiveScenes.push_back(name);
    s.OnSceneLoadCompleted.Invoke(name, mode);
    for (auto& cb : callbacks) cb(scene);
}

void SceneManagement::Unload(engine::Scene& scene, Callback callback) {
    Unload(scene.name(), std::move(callback));
}

void SceneManagement::Unload(const std::string& sceneName, Callback callback) {
    State& s = Get();
    auto it = s._unloadSceneCallbacks.find(sceneName);
    // A repeated request joins the pending unload instead of starting a second one.
    if (it != s._unloadSceneCallbacks.end()) {
        if (callback) {
            if (!it->second) it->second.emplace();
            it->second->push_back(std::move(callback));
        }
        return;
    }
    std::optional<std::vector<Callback>> list;
    if (callback) list.emplace().push_back(std::move(callback));
    s._unloadSceneCallbacks.emplace(sceneName, std::move(list));
    // The name goes at the request, not at completion: with A and B loaded, two quick
    // UnloadLastScene calls unload B, then A.
    auto loaded = std::find(s._additiveScenes.begin(), s._additiveScenes.end(), sceneName);
    if (loaded != s._additiveScenes.end()) s._additiveScenes.erase(loaded);
    engine::SceneService::UnloadSceneAsync(sceneName);
}

void SceneManagement::UnloadLastScene(Callback callback) {
    State& s = Get();
    // With nothing loaded, the callback is dropped uncalled.
    if (s._additiveScenes.empty()) return;
    // A copy, because Unload erases this element from the list while still using the name.
    const std::string name = s._additiveScenes.back();
    Unload(name, std::move(callback));
}

std::vector<std::string> SceneManagement::AdditiveSceneNames() {
    return Get()._additiveScenes;
}

void SceneManagement::SceneUnloadComplete(engine::Scene& scene) {
    State& s = Get();
    const std::string name = scene.name();
    s.OnSceneUnloadCompleted.Invoke(name);
    auto it = s._unloadSceneCallbacks.find(name);
    if (it == s._unloadSceneCallbacks.end()) return;
    std::optional<std::vector<Callback>> callbacks = std::move(it->second);
    s._unloadSceneCallbacks.erase(it);
    if (callbacks)
        for (auto& cb : *callbacks)
            if (cb) cb();
}

}  // namespace SceneSystem
