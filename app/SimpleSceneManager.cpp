/*
 * Pairs each additive load or unload request with the engine notification that ends it, using the
 * scene name as the only link. A request stores its callback in a map and then asks the scene
 * service; the matching notification takes the entry out and runs the callback. Both paths share
 * one State per run, whose creation on first use also subscribes the two handlers.
 */
#include "app/SimpleSceneManager.h"

#include <map>
#include <utility>

#include "base/RunScoped.h"
#include "engine/core/Scene.h"
#include "engine/log/Log.h"

namespace SceneSystem {

struct SimpleSceneManager::State {
    std::map<std::string, Callback> _loadedSceneCallbacks;
    std::map<std::string, Callback> _unloadedSceneCallbacks;
    std::map<std::string, std::shared_ptr<engine::AsyncOperation>> _sceneProgrees;
    engine::Subscription _sceneLoaded, _sceneUnloaded;

    State() {
        _sceneLoaded =
            engine::SceneService::sceneLoaded().Subscribe(&SimpleSceneManager::AdditiveSceneLoaded);
        _sceneUnloaded = engine::SceneService::sceneUnloaded().Subscribe(
            &SimpleSceneManager::SceneUnloadComplete);
    }
};

SimpleSceneManager::State& SimpleSceneManager::Get() {
    return RunScoped<State>::Get();
}

bool SimpleSceneManager::LoadAdditively(const std::string& sceneName, Callback callback) {
    State& s = Get();
    engine::Log::Info("Loading " + sceneName);
    // The entry itself marks the name as pending, even when its callback is empty. Completions are
    // matched by name alone, so two pending loads of one name could not be told apart.
    if (s._loadedSceneCallbacks.contains(sceneName)) {
        engine::Log::Error("A load of scene " + sceneName + " is already pending");
        return false;
    }
    s._loadedSceneCallbacks.emplace(sceneName, std::move(callback));
    s._sceneProgrees[sceneName] =
        engine::SceneService::LoadSceneAsync(sceneName, engine::LoadSceneMode::Additive);
    return true;
}

bool SimpleSceneManager::Unload(const std::string& sceneName, Callback callback) {
    State& s = Get();
    engine::Log::Info("UnLoading " + sceneName);
    if (s._unloadedSceneCallbacks.contains(sceneName)) {
        engine::Log::Error("An unload of scene " + sceneName + " is already pending");
        return false;
    }
    s._unloadedSceneCallbacks.emplace(sceneName, std::move(callback));
    engine::SceneService::UnloadSceneAsync(sceneName);
    return true;
}

std::shared_ptr<engine::AsyncOperation> SimpleSceneManager::GetLoadingAsyncOperation(
    ScenesName scene) {
    State& s = Get();
    // Keys are names as text, so ScenesName::Game finds only a load requested as "Game".
    auto it = s._sceneProgrees.find(ToString(scene));
    return it == s._sceneProgrees.end() ? nullptr : it->second;
}

float SimpleSceneManager::GetLoadingProgress(ScenesName scene) {
    auto op = GetLoadingAsyncOperation(scene);
    // Completion erases the operation, so a finished load reads 0 again, not 1; callers learn of
    // the end from their callback.
    return op ? op->progress() : 0.0f;
}

void SimpleSceneManager::AdditiveSceneLoaded(engine::Scene& scene, engine::LoadSceneMode) {
    const std::string name = scene.name();
    State& s = Get();
    auto it = s._loadedSceneCallbacks.find(name);
    // A scene loaded without a request here has no entry and is passed over.
    if (it == s._loadedSceneCallbacks.end()) return;
    // The callback may ask for further loads and unloads of the same scene, so the entries of
    // this one go before it runs and whatever it registers stays.
    Callback callback = std::move(it->second);
    s._loadedSceneCallbacks.erase(it);
    s._sceneProgrees.erase(name);
    if (callback) callback();
}

void SimpleSceneManager::SceneUnloadComplete(engine::Scene& scene) {
    const std::string name = scene.name();
    State& s = Get();
    auto it = s._unloadedSceneCallbacks.find(name);
    if (it == s._unloadedSceneCallbacks.end()) return;
    Callback callback = std::move(it->second);
    // Goes before the callback runs, so that the callback can request another unload of this name
    // without being refused as pending.
    s._unloadedSceneCallbacks.erase(it);
    s._sceneProgrees.erase(name);
    if (callback) callback();  // a reload registers its load, and its progress, here
}

}  // namespace SceneSystem
