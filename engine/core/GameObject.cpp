/*
 * Keeps an object's effective active state, its scene and the tree's change serials in step with
 * its parent and flags. SetActive and OnParentChanged both lead to UpdateActiveInHierarchy, which
 * has World awaken, activate or deactivate the components and then goes down to the children.
 * Attach does the same for a single new component.
 */
#include "engine/core/GameObject.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/log/Log.h"

namespace engine {

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return World::Get().CreateObject(std::move(name), parent);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer >= kLayers) {
        Log::Warning("Object " + name_ + ": layer " + std::to_string(layer) + " is outside 0.." +
                     std::to_string(kLayers - 1) + ", unchanged");
        return;
    }
    layer_ = static_cast<uint8_t>(layer);
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    UpdateActiveInHierarchy();
}

void GameObject::OnParentChanged() {
    Transform* p = transform_.parent();
    // An object without a parent stays in the scene it was in.
    Scene* target = p ? p->gameObject()->scene_ : scene_;
    if (target != scene_) {
        // The subtree follows its new root's scene.
        std::vector<GameObject*> stack{this};
        while (!stack.empty()) {
            GameObject* g = stack.back();
            stack.pop_back();
            g->scene_ = target;
            for (Transform* c : g->transform_.children()) stack.push_back(c->gameObject());
        }
    }
    // Runs after the scene is settled, because a root's state depends on its scene.
    UpdateActiveInHierarchy();
}

void GameObject::UpdateActiveInHierarchy() {
    Transform* p = transform_.parent();
    // A root counts as under an active parent unless its scene is still being built.
    bool parentActive = p ? p->gameObject()->activeInHierarchy_ : !(scene_ && scene_->building_);
    bool now = activeSelf_ && parentActive && !destroying_ && !held_;
    // Children depend on this flag alone, so when it stays the same the subtree needs no visit.
    if (now == activeInHierarchy_) {
        return;
    }
    activeInHierarchy_ = now;
    transform_.NoteChange();
    World& w = World::Get();
    if (now) {
        // Components added by a hook during this pass are handled by Attach itself.
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->destroying_) continue;
            if (!c->awoken_) w.Awaken(c);
            // Checked again because awakening may have deactivated this object or already
            // activated the component.
            if (activeInHierarchy_ && c->enabled_ && !c->activeAndEnabled_) w.Activate(c);
        }
    } else {
        for (size_t i = 0; i < components_.size(); ++i) {
            Component* c = components_[i].get();
            if (c->activeAndEnabled_) w.Deactivate(c);
        }
    }
    // A hook may have re-parented or deactivated us; children follow the current state.
    auto kids = transform_.children();
    // Iterates over a copy, so a hook that re-parents a child cannot upset the loop.
    for (Transform* c : kids) c->gameObject()->UpdateActiveInHierarchy();
}

void GameObject::StructureChangedIn(Transform* at) {
    // With the serial at 7, a change makes it 8 and stamps only that tree's root; other trees keep
    // their older stamps.
    ++structureSerial_;
    if (at) at->root()->treeSerial_ = structureSerial_;
}

uint64_t GameObject::treeSerial(const Transform* root) {
    // A change that may be anywhere outdates every tree without visiting the roots.
    return std::max(root->treeSerial_, anywhereSerial_);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* c = component.get();
    c->gameObject_ = this;
    StructureChangedIn(&transform_);
    // Stored before awakening, so hooks can already find it on the object. On an inactive object
    // it waits for UpdateActiveInHierarchy.
    components_.push_back(std::move(component));
    if (activeInHierarchy_) {
        World& w = World::Get();
        w.Awaken(c);
        if (activeInHierarchy_ && c->enabled_ && !c->destroying_ && !c->activeAndEnabled_)
            w.Activate(c);
    }
}

}  // namespace engine
