#pragma once
// Persistent singleton component base: T derives from CrossSceneSingelton<T>. Instance() hands out
// the one T of the run: one already placed in a loaded scene, or else a new object
// "(singleton) Ns.Class" that survives scene unloads. Once any component of kind T has been
// destroyed the kind is closed for the rest of the run and Instance() answers null. A class that
// overrides OnDestroy without calling this base keeps its kind open.
#include <mutex>
#include <string>

#include "base/RunScoped.h"
#include "base/TypeName.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

template <class T>
class CrossSceneSingelton : public engine::Component {
public:
    static T* Instance() {
        std::lock_guard lock(Lock());
        PerKind& kind = RunScoped<PerKind>::Get();
        if (kind.applicationIsQuitting || !engine::Engine::TryGet()) return nullptr;
        if (!kind._instance) {
            // Several placed ones: the first found serves, silently.
            kind._instance.reset(engine::FindObjectOfType<T>());
            if (!kind._instance) {
                engine::GameObject* go = engine::GameObject::Create(ObjectName());
                T* created = go->AddComponent<T>();
                kind._instance.reset(created);
                engine::DontDestroyOnLoad(go);
            }
        }
        return kind._instance.get();
    }

    static std::string ObjectName() { return "(singleton) " + QualifiedTypeName<T>(); }

protected:
    void OnDestroy() override { RunScoped<PerKind>::Get().applicationIsQuitting = true; }

private:
    struct PerKind {
        engine::Weak<T> _instance;
        bool applicationIsQuitting = false;
    };
    // Recursive: T's own Awake may ask for Instance() while it is being created.
    static std::recursive_mutex& Lock() {
        static std::recursive_mutex lock;
        return lock;
    }
};
