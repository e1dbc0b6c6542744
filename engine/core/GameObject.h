#pragma once
// An object of the scene graph: name, tag, active flag, transform and components.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {

class Scene;
class World;

class GameObject : public Object {
public:
    ~GameObject() override;

    // Creates an active object in the scene being built, or the active scene, or under parent.
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // 0..31; the physics world leaves pairs of layers apart that are set to ignore each other.
    static constexpr int kLayers = 32;
    int layer() const { return layer_; }
    // Out of range: logged, unchanged.
    void SetLayer(int layer);

    Transform* transform() { return &transform_; }
    const Transform* transform() const { return &transform_; }
    Scene* scene() const { return scene_; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        Attach(std::move(c));
        return raw;
    }

    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (!c->destroying_)
                if (auto* t = As<T>(c.get())) return t;
        return nullptr;
    }
    // A component as T, or null. A final component class is told by its exact type, which
    // costs a comparison rather than a walk of the class tree.
    template <class T>
    static T* As(Component* c) {
        if constexpr (std::is_final_v<T> && std::is_base_of_v<Component, T>)
            return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
        else
            return dynamic_cast<T*>(c);
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (!c->destroying_)
                if (auto* t = As<T>(c.get())) out.push_back(t);
        return out;
    }
    // Searches this object and then its descendants, depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (includeInactive || activeInHierarchy_)
            if (T* t = GetComponent<T>()) return t;
        for (Transform* c : transform_.children())
            if (T* t = c->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const GameObject* g = this; g;
             g = g->transform_.parent() ? g->transform_.parent()->gameObject() : nullptr)
            if (T* t = g->GetComponent<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    bool isDestroying() const { return destroying_; }

    // Bumped whenever an object or component comes or goes or the tree changes shape, so that
    // caches of the tree know when to rebuild.
    static uint64_t structureSerial() { return structureSerial_; }
    // Anything may have changed: every tree counts as changed.
    static void StructureChanged() { anywhereSerial_ = ++structureSerial_; }
    // The tree holding `at` changed; null: a new tree of its own came, no other changed.
    static void StructureChangedIn(Transform* at);
    // The serial of the last change to the tree whose top is `root`, so that a cache of one
    // tree is not rebuilt for objects coming and going elsewhere.
    static uint64_t treeSerial(const Transform* root);

    // Called by Transform when the parent changes: activation and scene follow the new parent.
    void OnParentChanged();

private:
    friend class World;
    friend class Component;
    explicit GameObject(std::string name);
    void Attach(std::unique_ptr<Component> component);
    void UpdateActiveInHierarchy();

    template <class T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        // Straight into the one list: a list an object would make costs more than its look.
        if (includeInactive || activeInHierarchy_)
            for (auto& c : components_)
                if (!c->destroying_)
                    if (auto* t = As<T>(c.get())) out.push_back(t);
        for (Transform* c : transform_.children())
            c->gameObject()->CollectInChildren<T>(out, includeInactive);
    }

    std::string name_;
    std::string tag_ = "Untagged";
    uint8_t layer_ = 0;
    Transform transform_{this};
    Scene* scene_ = nullptr;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool held_ = false;
    size_t worldIndex_ = 0;
    static inline uint64_t structureSerial_ = 0;
    static inline uint64_t anywhereSerial_ = 0;
};

}  // namespace engine
