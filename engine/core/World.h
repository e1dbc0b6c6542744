#pragma once
// Owns every object and scene, runs the per-frame hooks of the components that asked for them and
// carries out deferred destruction at the end of the frame.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

class World {
public:
    World();
    ~World();

    static World& Get();
    // Null once the world is gone (systems outlive it while the engine shuts down).
    static World* TryGet();

    // A held object stays asleep (inactive in the hierarchy) until Release.
    GameObject* CreateObject(std::string name, Transform* parent, bool held = false);
    void Release(GameObject* held);

    // Destroys at the end of this frame, or once `delay` seconds of game time have passed.
    void Destroy(Object* object, float delay = 0);
    void DestroyImmediate(Object* object);
    void DontDestroyOnLoad(GameObject* object);

    Scene* CreateScene(std::string name);
    // Destroys the scene's objects (disable and destroy hooks run) and forgets the scene.
    void DestroyScene(Scene* scene);
    Scene* FindScene(std::string_view name) const;
    Scene* activeScene() const { return activeScene_; }
    void SetActiveScene(Scene* scene) { activeScene_ = scene; }
    Scene* persistentScene() const { return persistent_.get(); }
    std::vector<Scene*> loadedScenes() const;
    // Objects created between Begin and End belong to the scene and wake up together at the end.
    void BeginBuild(Scene* scene);
    void EndBuild(Scene* scene);
    Scene* buildingScene() const { return building_.empty() ? nullptr : building_.back(); }

    const std::vector<std::unique_ptr<GameObject>>& objects() const { return objects_; }

    template <class T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
        std::vector<T*> out;
        for (auto& go : objects_) {
            if (go->destroying_ || (!includeInactive && !go->activeInHierarchy_)) continue;
            for (auto& c : go->components_)
                if (!c->destroying_ && (includeInactive || c->enabled_))
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        }
        return out;
    }
    template <class T>
    T* FindObjectOfType(bool includeInactive = false) const {
        for (auto& go : objects_) {
            if (go->destroying_ || (!includeInactive && !go->activeInHierarchy_)) continue;
            for (auto& c : go->components_)
                if (!c->destroying_ && (includeInactive || c->enabled_))
                    if (auto* t = dynamic_cast<T*>(c.get())) return t;
        }
        return nullptr;
    }
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;

    // The main loop's phases.
    void RunStarts();
    void RunFixedUpdate();
    void RunUpdate();
    void RunLateUpdate();
    void EndOfFrame();
    void BroadcastApplicationPause(bool paused);
    void BroadcastApplicationFocus(bool focused);

    // Raised when a component stops being active (disabled, its object deactivated, destroyed),
    // so that routines and tweens owned by it end.
    Event<Component*> onComponentDeactivated;
    // Raised when a scene has lost its objects, just before the scene itself is freed.
    Event<Scene&> onSceneUnloaded;
    // Raised when a component is destroyed, after its OnDestroy.
    Event<Component*> onComponentDestroyed;

    size_t tickingCount() const { return tickingLive_; }

private:
    friend class GameObject;
    friend class Component;
    void Activate(Component* c);
    void Deactivate(Component* c);
    void Awaken(Component* c);
    void DestroyObjectNow(GameObject* go);
    void DestroyComponentNow(Component* c, bool objectGoing);
    void RemoveObjectRecord(GameObject* go);
    template <class F>
    void TickAll(uint8_t bit, F&& call);

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<std::unique_ptr<Scene>> scenes_;
    std::unique_ptr<Scene> persistent_;
    Scene* activeScene_ = nullptr;
    std::vector<Scene*> building_;
    int nextSceneHandle_ = 1;

    std::vector<Component*> ticking_;
    size_t tickingLive_ = 0;
    bool tickingHoles_ = false;
    std::vector<Weak<Component>> startQueue_;
    std::vector<Weak<Object>> destroyQueue_;
    struct Delayed {
        Weak<Object> object;
        double due;
    };
    std::vector<Delayed> delayed_;
};

// Shorthands used throughout the game.
inline void Destroy(Object* object, float delay = 0) {
    World::Get().Destroy(object, delay);
}
inline void DestroyImmediate(Object* object) {
    World::Get().DestroyImmediate(object);
}
inline void DontDestroyOnLoad(GameObject* object) {
    World::Get().DontDestroyOnLoad(object);
}
template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    return World::Get().FindObjectOfType<T>(includeInactive);
}
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return World::Get().FindObjectsOfType<T>(includeInactive);
}

}  // namespace engine
