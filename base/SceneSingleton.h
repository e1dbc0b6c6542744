#pragma once
// Per-scene singleton component base: Instance() answers the T of the loaded scenes, creating an
// object named after T's qualified class name when there is none. It is not kept across scene
// unloads, so the next scene gets a fresh one.
#include "base/RunScoped.h"
#include "base/TypeName.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

template <class T>
class SceneSingleton : public engine::Component {
public:
    static T* Instance() {
        if (!engine::Engine::TryGet()) return nullptr;
        PerKind& kind = RunScoped<PerKind>::Get();
        if (!kind.instance) {
            T* found = engine::FindObjectOfType<T>();
            if (!found) {
                engine::GameObject* go = engine::GameObject::Create(QualifiedTypeName<T>());
                found = go->AddComponent<T>();
            }
            kind.instance.reset(found);
        }
        return kind.instance.get();
    }

private:
    struct PerKind {
        engine::Weak<T> instance;
    };
};
