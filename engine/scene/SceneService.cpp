/*
 * Builds and destroys scenes by name, either at once or through a queue worked off at the end of
 * frames. LoadSceneAsync and UnloadSceneAsync queue an Op that shares its AsyncOperation with the
 * caller; OnFrameEnd reports progress, does the work and completes it. LoadScene skips the queue
 * and calls the same DoLoad. The loaded event is raised by DoLoad, while the unloaded event is
 * passed on from World.
 */
#include "engine/scene/SceneService.h"

#include <map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace engine {
namespace {

// A local static is built on first use, so scenes may be registered during static initialisation.
// std::less<> lets find take a string_view without making a string.
std::map<std::string, SceneService::Builder, std::less<>>& Builders() {
    static std::map<std::string, SceneService::Builder, std::less<>> b;
    return b;
}

struct Op {
    enum Kind { Load, Unload } kind;
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> op;
    int framesWaited = 0;
    bool broken = false;
};

// Runs queued loads and unloads at the end of frames: a load reports progress 0.9 on its first
// frame and completes on the next, so it always spans at least one frame.
class SceneOps : public System {
public:
    std::vector<Op> ops;
    Event<Scene&, LoadSceneMode> loaded;
    Event<Scene&> unloaded;
    Subscription worldUnloaded;

    SceneOps() {
        worldUnloaded =
            World::Get().onSceneUnloaded.Subscribe([this](Scene& s) { unloaded.Invoke(s); });
    }
    int order() const override { return 100; }

    void OnFrameEnd() override {
        // The queue is emptied first because builders and callbacks may queue more operations, and
        // growing the vector being looped over would invalidate o.
        std::vector<Op> current;
        current.swap(ops);
        std::vector<Op> keep;
        for (auto& o : current) {
            if (o.broken) {
                keep.push_back(std::move(o));  // stays pending for good
                continue;
            }
            // An operation queued during frame 5 gets 0.9 at the end of frame 5, and is carried
            // out and completed at the end of frame 6.
            if (o.framesWaited++ == 0) {
                o.op->SetProgress(0.9f);
                keep.push_back(std::move(o));
                continue;
            }
            if (o.kind == Op::Load)
                DoLoad(o.name, o.mode);
            else
                DoUnload(o.name);
            // Completed after the work, so callbacks see its result. An unload that finds no such
            // scene completes as well.
            o.op->Complete();
        }
        for (auto& o : ops) keep.push_back(std::move(o));  // queued by callbacks
        ops.swap(keep);
    }

    Scene* DoLoad(std::string_view name, LoadSceneMode mode);
    void DoUnload(std::string_view name);
};

SceneOps& Ops() {
    return Engine::Get().GetSystem<SceneOps>();
}

}  // namespace

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> fn) {
    // A callback added after completion runs immediately, so a late caller does not miss it.
    if (done_) {
        fn(*this);
        return;
    }
    completed_.push_back(std::move(fn));
}

void AsyncOperation::Complete() {
    progress_ = 1;
    done_ = true;
    // Moved out before the calls. As done_ is already set, a callback that adds another has it run
    // at once and does not touch this list.
    auto fns = std::move(completed_);
    for (auto& fn : fns) fn(*this);
}

Scene* SceneOps::DoLoad(std::string_view name, LoadSceneMode mode) {
    auto it = Builders().find(name);
    // Checked before any scene is destroyed, so an unknown name leaves the loaded ones in place.
    if (it == Builders().end()) return nullptr;
    World& w = World::Get();
    if (mode == LoadSceneMode::Single) {
        for (Scene* s : w.loadedScenes()) w.DestroyScene(s);
    }
    Scene* scene = w.CreateScene(std::string(name));
    // The newest scene becomes the active one, so that what its components create without a
    // parent (a platform built at start, say) lives and dies with it, not with the scene that
    // loaded it and is about to go.
    w.SetActiveScene(scene);
    w.BeginBuild(scene);
    it->second(*scene);
    w.EndBuild(scene);
    // Raised after EndBuild, so listeners receive a scene whose builder has finished.
    loaded.Invoke(*scene, mode);
    return scene;
}

void SceneOps::DoUnload(std::string_view name) {
    World& w = World::Get();
    Scene* s = w.FindScene(name);
    if (!s) return;
    w.DestroyScene(s);
}

void SceneService::Register(std::string name, Builder builder) {
    // Registering a name again replaces its builder.
    Builders()[std::move(name)] = std::move(builder);
}

bool SceneService::IsRegistered(std::string_view name) {
    return Builders().find(name) != Builders().end();
}

std::shared_ptr<AsyncOperation> SceneService::LoadSceneAsync(std::string_view name,
                                                             LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    Op o{Op::Load, std::string(name), mode, op};
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + std::string(name) + "' cannot be loaded: it is not registered");
        // Decided at the time of the request: registering the name later does not revive this
        // operation.
        o.broken = true;
    }
    Ops().ops.push_back(std::move(o));
    return op;
}

std::shared_ptr<AsyncOperation> SceneService::UnloadSceneAsync(std::string_view name) {
    auto op = std::make_shared<AsyncOperation>();
    // The mode is just a filler here, as unloads do not read it.
    Ops().ops.push_back(Op{Op::Unload, std::string(name), LoadSceneMode::Additive, op});
    return op;
}

Scene* SceneService::LoadScene(std::string_view name, LoadSceneMode mode) {
    if (!IsRegistered(name)) {
        Log::Error("Scene '" + std::string(name) + "' cannot be loaded: it is not registered");
        return nullptr;
    }
    return Ops().DoLoad(name, mode);
}

Event<Scene&, LoadSceneMode>& SceneService::sceneLoaded() {
    return Ops().loaded;
}
Event<Scene&>& SceneService::sceneUnloaded() {
    return Ops().unloaded;
}

}  // namespace engine
