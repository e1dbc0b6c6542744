/*
 * Keeps objects, scenes and component hooks in step. New objects go into one owning list, and
 * Activate and Deactivate feed the start queue and the ticking list that RunStarts and the
 * per-frame passes read. Destroy requests wait as weak handles until EndOfFrame, which passes them
 * to the same immediate routines that scene unloading and the destructor use. Hooks may create,
 * disable or destroy things while a list is being walked, so loops work on swapped-out queues,
 * weak copies or stable indices, and ticking slots are closed up in EndOfFrame.
 */
#include "engine/core/World.h"

#include <algorithm>
#include <cassert>

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
// Set by the constructor and cleared by the destructor only if it still names that world, so a
// world built later stays reachable when an earlier one goes.
World* g_world = nullptr;
}

// The persistent scene lives outside scenes_, so FindScene and loadedScenes do not return it and
// DestroyScene refuses it. It has handle 0; the others count up from 1.
World::World() : persistent_(new Scene("DontDestroyOnLoad", 0)) {
    g_world = this;
}

World::~World() {
    // Scenes go first (their objects run their destroy hooks), then what survived them.
    while (!scenes_.empty()) DestroyScene(scenes_.back().get());
    // Roots are copied out first because each destruction reorders objects_. Children need no
    // entry, as they go with their parents.
    std::vector<GameObject*> rest;
    for (auto& go : objects_)
        if (!go->transform()->parent()) rest.push_back(go.get());
    for (GameObject* go : rest) DestroyObjectNow(go);
    // Cleared last: the hooks above may call Get(), and DestroyScene reaches it through
    // GetRootGameObjects.
    if (g_world == this) g_world = nullptr;
}

World& World::Get() {
    assert(g_world && "no engine is running");
    return *g_world;
}

World* World::TryGet() {
    return g_world;
}

// A child takes its parent's scene. A root goes to the innermost scene being built, else the
// active one, else a new "Untitled", which CreateScene also makes active so that later roots join
// it.
GameObject* World::CreateObject(std::string name, Transform* parent, bool held) {
    GameObject::StructureChangedIn(parent);
    auto owned = std::unique_ptr<GameObject>(new GameObject(std::move(name)));
    GameObject* go = owned.get();
    // Read before the push, so it equals the slot the object is about to take: with three objects
    // present it is 3. RemoveObjectRecord depends on it.
    go->worldIndex_ = objects_.size();
    objects_.push_back(std::move(owned));
    if (parent) {
        go->scene_ = parent->gameObject()->scene_;
        go->transform_.parent_ = parent;
        parent->children_.push_back(&go->transform_);
    } else {
        Scene* s = buildingScene();
        if (!s) s = activeScene_;
        if (!s) s = CreateScene("Untitled");
        go->scene_ = s;
    }
    // Must be set before the state is worked out, or a held object would wake at once.
    go->held_ = held;
    go->UpdateActiveInHierarchy();
    return go;
}

void World::Release(GameObject* go) {
    if (!go || !go->IsAlive() || !go->held_) return;
    go->held_ = false;
    go->UpdateActiveInHierarchy();
}

// The flag goes up before the hook, so neither a nested call nor an exception makes Awake run
// twice. It also decides whether OnDestroy runs later.
void World::Awaken(Component* c) {
    if (c->awoken_) return;
    c->awoken_ = true;
    try {
        c->Awake();
    } catch (const std::exception& e) {
        Log::Exception(std::string("Awake: ") + e.what());
    }
}

void World::Activate(Component* c) {
    c->activeAndEnabled_ = true;
    c->gameObject()->transform()->NoteChange();
    // An index of -1 means the component is not in the ticking list, which keeps it from being
    // added twice.
    if (c->ticks_ != 0 && c->tickIndex_ < 0) {
        c->tickIndex_ = static_cast<int32_t>(ticking_.size());
        ticking_.push_back(c);
        ++tickingLive_;
    }
    // Switching a component off and on before its start queues it again; RunStarts skips the extra
    // entry through started_.
    if (!c->started_) startQueue_.emplace_back(c);
    // The hook runs after all registration, so if it disables its own component, Deactivate finds
    // everything it has to undo.
    try {
        c->OnEnable();
    } catch (const std::exception& e) {
        Log::Exception(std::string("OnEnable: ") + e.what());
    }
}

void World::Deactivate(Component* c) {
    c->activeAndEnabled_ = false;
    c->gameObject()->transform()->NoteChange();
    if (c->tickIndex_ >= 0) {
        // The slot is emptied, not erased, because TickAll may be walking the list. Disabling B in
        // [A, B, C] leaves [A, null, C] and C keeps index 2 until EndOfFrame.
        ticking_[static_cast<size_t>(c->tickIndex_)] = nullptr;
        c->tickIndex_ = -1;
        --tickingLive_;
        tickingHoles_ = true;
    }
    try {
        c->OnDisable();
    } catch (const std::exception& e) {
        Log::Exception(std::string("OnDisable: ") + e.what());
    }
    onComponentDeactivated.Invoke(c);
}

void World::Destroy(Object* object, float delay) {
    if (!object || !object->IsAlive()) return;
    if (delay > 0) {
        // The due time is absolute: a delay of 0.5 asked for at 10.0 falls due at 10.5.
        delayed_.push_back({Weak<Object>(object), Time::timeAsDouble() + delay});
        return;
    }
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        if (go->destroying_) return;
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        if (c->destroying_) return;
    }
    // Queueing the same target twice does no harm: once it is gone, the second weak handle comes
    // up empty.
    destroyQueue_.emplace_back(object);
}

// An Object that is neither a GameObject nor a Component is left as it is.
void World::DestroyImmediate(Object* object) {
    if (!object || !object->IsAlive()) return;
    if (auto* go = dynamic_cast<GameObject*>(object)) {
        DestroyObjectNow(go);
    } else if (auto* c = dynamic_cast<Component*>(object)) {
        DestroyComponentNow(c, false);
    }
}

// With objectGoing the component stays in its object's list, since DestroyObjectNow is walking
// that list by index, and is freed along with the object.
void World::DestroyComponentNow(Component* c, bool objectGoing) {
    if (c->destroying_) return;  // its hooks are running or have run
    c->destroying_ = true;
    Weak<GameObject> holder(c->gameObject());
    GameObject::StructureChangedIn(c->gameObject()->transform());
    // Going alone, it leaves its object's list first: its hooks may then destroy the object at
    // once without meeting it again. It is freed when this returns.
    std::unique_ptr<Component> owned;
    if (!objectGoing) {
        auto& list = c->gameObject_->components_;
        auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
        if (it != list.end()) {
            owned = std::move(*it);
            list.erase(it);
        }
    }
    // Deactivating first puts OnDisable ahead of OnDestroy. A component that never awoke gets no
    // OnDestroy.
    if (c->activeAndEnabled_) Deactivate(c);
    if (c->awoken_) {
        try {
            c->OnDestroy();
        } catch (const std::exception& e) {
            Log::Exception(std::string("OnDestroy: ") + e.what());
        }
    }
    c->MarkDead();
    onComponentDestroyed.Invoke(c);
    // Again once its hooks are over: a cache made under them still holds it. An object gone
    // under the hooks has marked its tree itself.
    GameObject* g = holder.get();
    GameObject::StructureChangedIn(g ? g->transform() : nullptr);
}

void World::DestroyObjectNow(GameObject* go) {
    // Already going: a hook asked again, and the first call finishes the job.
    if (!go->IsAlive() || go->destroying_) return;
    // Disable hooks run for the whole subtree first, then destroy hooks, children first.
    go->destroying_ = true;
    GameObject::StructureChangedIn(go->transform());
    go->UpdateActiveInHierarchy();
    // A child's hooks may destroy a sibling at once.
    std::vector<Weak<GameObject>> kids;
    // Weak copies are needed because the child list shrinks as each child detaches.
    for (Transform* t : go->transform_.children()) kids.emplace_back(t->gameObject());
    for (auto& k : kids)
        if (GameObject* kid = k.get()) DestroyObjectNow(kid);
    // The size is read afresh at each step, so components that a hook appends are reached too.
    for (size_t i = 0; i < go->components_.size(); ++i)
        DestroyComponentNow(go->components_[i].get(), true);
    go->transform_.DetachFromParent();
    go->MarkDead();
    RemoveObjectRecord(go);
}

// Removes by moving the last object into the gap. Taking B from [A, B, C, D] gives [A, D, C], and
// D's index changes from 3 to 1.
void World::RemoveObjectRecord(GameObject* go) {
    size_t i = go->worldIndex_;
    assert(i < objects_.size() && objects_[i].get() == go);
    std::unique_ptr<GameObject> doomed = std::move(objects_[i]);
    // When the object is itself last there is nothing to move, and its slot is already null.
    if (i != objects_.size() - 1) {
        objects_[i] = std::move(objects_.back());
        objects_[i]->worldIndex_ = i;
    }
    objects_.pop_back();
    doomed.reset();
    // Detached before it went: the tree it left is marked already.
    GameObject::StructureChangedIn(nullptr);
}

// Moves the whole tree, starting at the root even if a child was passed in. DestroyScene picks
// roots by their scene, so the tree outlives the scene it came from.
void World::DontDestroyOnLoad(GameObject* go) {
    if (!go) return;
    GameObject* root = go->transform_.root()->gameObject();
    std::vector<GameObject*> stack{root};
    while (!stack.empty()) {
        GameObject* g = stack.back();
        stack.pop_back();
        g->scene_ = persistent_.get();
        for (Transform* c : g->transform_.children()) stack.push_back(c->gameObject());
    }
}

Scene* World::CreateScene(std::string name) {
    scenes_.push_back(std::unique_ptr<Scene>(new Scene(std::move(name), nextSceneHandle_++)));
    Scene* s = scenes_.back().get();
    if (!activeScene_) activeScene_ = s;
    return s;
}

void World::DestroyScene(Scene* scene) {
    if (!scene || scene == persistent_.get()) return;
    std::vector<GameObject*> roots = scene->GetRootGameObjects();
    for (GameObject* go : roots) DestroyObjectNow(go);
    scene->loaded_ = false;
    std::erase(building_, scene);
    // Listeners still get a live scene here, with its objects already destroyed. The search comes
    // afterwards because they may change scenes_.
    onSceneUnloaded.Invoke(*scene);
    auto it =
        std::find_if(scenes_.begin(), scenes_.end(), [scene](auto& p) { return p.get() == scene; });
    std::unique_ptr<Scene> doomed;
    if (it != scenes_.end()) {
        doomed = std::move(*it);
        scenes_.erase(it);
    }
    // The oldest remaining scene takes over as the active one.
    if (activeScene_ == scene) activeScene_ = scenes_.empty() ? nullptr : scenes_.front().get();
}

Scene* World::FindScene(std::string_view name) const {
    for (auto& s : scenes_)
        if (s->name() == name) return s.get();
    return nullptr;
}

std::vector<Scene*> World::loadedScenes() const {
    std::vector<Scene*> out;
    for (auto& s : scenes_) out.push_back(s.get());
    return out;
}

// Builds can nest: new roots go to the scene begun last.
void World::BeginBuild(Scene* scene) {
    scene->building_ = true;
    building_.push_back(scene);
}

void World::EndBuild(Scene* scene) {
    std::erase(building_, scene);
    scene->building_ = false;
    // The building flag must be down before this, so that the roots can wake.
    for (GameObject* go : scene->GetRootGameObjects()) go->UpdateActiveInHierarchy();
}

// Scans every object in the world, so the cost follows the world's size and not the scene's.
std::vector<GameObject*> Scene::GetRootGameObjects() const {
    std::vector<GameObject*> out;
    for (auto& go : World::Get().objects())
        if (go->scene() == this && !go->transform()->parent() && Weak<GameObject>(go.get()))
            out.push_back(go.get());
    // Creation order is not kept by the world's swap-removal; handles are stable enough for
    // the few callers, which only need the set.
    return out;
}

// With several matches the first in objects_ order wins, which removals can change.
GameObject* World::Find(std::string_view name) const {
    for (auto& go : objects_)
        if (!go->destroying_ && go->activeInHierarchy_ && go->name() == name) return go.get();
    return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (auto& go : objects_)
        if (!go->destroying_ && go->activeInHierarchy_ && go->tag() == tag) out.push_back(go.get());
    return out;
}

// Repeats until the queue stays empty, so components activated by a Start get their own Start in
// the same call.
void World::RunStarts() {
    while (!startQueue_.empty()) {
        std::vector<Weak<Component>> queue;
        queue.swap(startQueue_);
        for (auto& w : queue) {
            Component* c = w.get();
            // A component disabled before its turn is dropped here; Activate queues it again when
            // it is next enabled.
            if (!c || c->started_ || !c->activeAndEnabled_ || c->destroying_) continue;
            c->started_ = true;
            try {
                c->Start();
            } catch (const std::exception& e) {
                Log::Exception(std::string("Start: ") + e.what());
            }
        }
    }
}

// Walks by index because a hook may activate a component and make the vector reallocate. With five
// entries at the beginning, a new one lands in slot 5, beyond this pass. Components that have not
// started are passed over.
template <class F>
void World::TickAll(uint8_t bit, F&& call) {
    const size_t n = ticking_.size();  // components added during the pass wait for the next one
    for (size_t i = 0; i < n; ++i) {
        Component* c = ticking_[i];
        if (c && (c->ticks_ & bit) && c->started_) {
            // An escaping exception ends this call only, as the game's hooks expect.
            try {
                call(c);
            } catch (const std::exception& e) {
                Log::Exception(e.what());
            }
        }
    }
}

void World::RunFixedUpdate() {
    TickAll(Component::kTickFixed, [](Component* c) { c->FixedUpdate(); });
}
void World::RunUpdate() {
    TickAll(Component::kTickUpdate, [](Component* c) { c->Update(); });
}
void World::RunLateUpdate() {
    TickAll(Component::kTickLateUpdate, [](Component* c) { c->LateUpdate(); });
}

void World::EndOfFrame() {
    const double now = Time::timeAsDouble();
    // The last entry fills a removed slot, so i stays put to examine it: if a is due in [a, b, c],
    // the list becomes [c, b] and slot 0 is checked again.
    for (size_t i = 0; i < delayed_.size();) {
        if (!delayed_[i].object) {
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
        } else if (delayed_[i].due <= now) {
            destroyQueue_.push_back(delayed_[i].object);
            delayed_[i] = delayed_.back();
            delayed_.pop_back();
        } else {
            ++i;
        }
    }
    // Destroy hooks may queue more destruction; it happens in this same pass.
    while (!destroyQueue_.empty()) {
        std::vector<Weak<Object>> queue;
        queue.swap(destroyQueue_);
        for (auto& w : queue) DestroyImmediate(w.get());
    }
    // Closes the gaps in order: [A, null, C] becomes [A, C] and C's index drops from 2 to 1. This
    // must not happen inside a TickAll pass, whose slots would shift.
    if (tickingHoles_) {
        size_t j = 0;
        for (size_t i = 0; i < ticking_.size(); ++i) {
            if (Component* c = ticking_[i]) {
                c->tickIndex_ = static_cast<int32_t>(j);
                ticking_[j++] = c;
            }
        }
        ticking_.resize(j);
        tickingHoles_ = false;
    }
}

void World::BroadcastApplicationPause(bool paused) {
    auto comps = FindObjectsOfType<Component>();
    // Weak copies let one component's hook destroy another that is still waiting for its call.
    std::vector<Weak<Component>> weak(comps.begin(), comps.end());
    for (auto& w : weak)
        if (Component* c = w.get()) c->OnApplicationPause(paused);
}

void World::BroadcastApplicationFocus(bool focused) {
    auto comps = FindObjectsOfType<Component>();
    std::vector<Weak<Component>> weak(comps.begin(), comps.end());
    for (auto& w : weak)
        if (Component* c = w.get()) c->OnApplicationFocus(focused);
}

}  // namespace engine
