#pragma once
// The scene-instance accessor: the cached component of the loaded scene, or else the single one
// found there (then cached). The cache reads as empty once its object is destroyed, so a scene
// loaded again is found afresh.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"

template <class T>
class SceneInstance {
public:
    static T* Get() {
        if (T* cached = Cache().get()) return cached;
        if (!engine::Engine::TryGet()) return nullptr;
        T* found = engine::FindObjectOfType<T>();
        Cache().reset(found);
        return found;
    }

private:
    static engine::Weak<T>& Cache() {
        static engine::Weak<T> cache;
        return cache;
    }
};
