/*
 * Runs coroutines for components, resuming each from the engine's update once its wait is over.
 * StartRoutine hands the coroutine to the scheduler, which runs it up to its first wait; each
 * awaitable's await_suspend then records in the shared RoutineEntry what to wait for, and OnUpdate
 * tests that record. An awaited child shares its parent's entry, and the entry's leaf tracks which
 * coroutine of the chain to continue. Stopping only marks an entry; Collect frees the frames
 * later, when no routine is executing.
 */
#include "engine/routine/Routine.h"

#include <exception>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {

// State of one started routine, reached by raw pointer from the promises of its root and of the
// children it awaits.
struct RoutineEntry {
    uint64_t id = 0;
    // Only compared, to find an owner's routines. Access to the component goes through ownerRef,
    // as this pointer may outlive it.
    Component* owner = nullptr;
    Weak<Component> ownerRef;
    Routine::Handle root;
    // The innermost coroutine, the one to resume. If the root awaits A and A awaits B, this is B;
    // when B returns it becomes A.
    std::coroutine_handle<> leaf;
    WaitKind wait = WaitKind::None;
    int64_t frame = 0;
    double until = 0;
    std::function<bool()> condition;
    bool running = false;
    bool finished = false;
    bool stopRequested = false;
};

namespace {

// Owns every running routine; resumes due ones after Update.
class RoutineScheduler : public System {
public:
    RoutineScheduler() {
        deactivated_ =
            World::Get().onComponentDeactivated.Subscribe([this](Component* c) { StopOwner(c); });
    }
    ~RoutineScheduler() override {
        // Unsubscribed first, so that a deactivation raised while the frames are destroyed cannot
        // call StopOwner in the middle of the loop.
        deactivated_.Reset();
        for (auto& e : entries_)
            if (e->root) e->root.destroy();
    }
    int order() const override { return -100; }  // routines before tweens, as expected

    uint64_t Start(Component* owner, Routine routine) {
        auto entry = std::make_unique<RoutineEntry>();
        RoutineEntry* e = entry.get();
        e->id = nextId_++;
        e->owner = owner;
        e->ownerRef.reset(owner);
        e->root = routine.release();
        // Must be set before Resume: the awaitables find the entry through the promise, and
        // without it no wait would be recorded.
        e->root.promise().entry = e;
        e->leaf = e->root;
        entries_.push_back(std::move(entry));
        byId_[e->id] = e;
        Resume(e);
        // Read before Collect, which frees the entry if the routine already ran to its end. The id
        // returned is then unknown to byId_ and IsRunning reports false.
        uint64_t id = e->id;
        Collect();
        return id;
    }

    bool IsRunning(uint64_t id) const {
        auto it = byId_.find(id);
        return it != byId_.end() && !it->second->finished && !it->second->stopRequested;
    }

    // A routine that stops itself runs on to its next suspension and is freed afterwards, since
    // its frame cannot be destroyed while it executes.
    void Stop(uint64_t id) {
        auto it = byId_.find(id);
        if (it == byId_.end()) return;
        RoutineEntry* e = it->second;
        e->stopRequested = true;
        if (!e->running && !inPass_) Collect();
    }

    // Called for StopAllRoutines and whenever a component is deactivated, possibly by one of its
    // own routines; in that case the marks are enough and a later Collect does the freeing.
    void StopOwner(Component* owner) {
        bool any = false;
        for (auto& e : entries_)
            if (e->owner == owner && !e->finished) {
                e->stopRequested = true;
                any = true;
            }
        if (any && !inPass_ && !AnyRunning()) Collect();
    }

    size_t count() const {
        size_t n = 0;
        for (auto& e : entries_)
            if (!e->finished && !e->stopRequested) ++n;
        return n;
    }

    void OnUpdate() override {
        inPass_ = true;
        const int64_t frame = Time::frameCount();
        const double game = Time::timeAsDouble();
        const double real = Time::unscaledTimeAsDouble();
        const size_t n = entries_.size();  // routines started during the pass wait a frame
        for (size_t i = 0; i < n; ++i) {
            RoutineEntry* e = entries_[i].get();
            if (e->finished || e->stopRequested) continue;
            // Also catches an owner that went inactive before it was ever enabled (a routine
            // started from Awake), which raises no deactivation.
            Component* owner = e->ownerRef.get();
            if (!owner || !owner->isActiveAndEnabled()) {
                e->stopRequested = true;
                continue;
            }
            bool due = false;
            switch (e->wait) {
                case WaitKind::Frame:
                    // A routine that waits during frame 10 is not due in frame 10, even if this
                    // pass comes after the wait began; it resumes in frame 11.
                    due = frame > e->frame;
                    break;
                case WaitKind::GameTime:
                    due = game >= e->until;
                    break;
                case WaitKind::RealTime:
                    due = real >= e->until;
                    break;
                case WaitKind::Condition:
                    due = !e->condition || e->condition();
                    break;
                // The routine suspended without recording a wait, so it continues on the next
                // pass.
                case WaitKind::None:
                    due = true;
                    break;
            }
            if (due) Resume(e);
        }
        inPass_ = false;
        // Stop and StopOwner leave freeing to this call during a pass, because Collect reorders
        // entries_ and the loop above goes by index.
        Collect();
    }

private:
    bool AnyRunning() const {
        for (auto& e : entries_)
            if (e->running) return true;
        return false;
    }

    // The old wait is cleared before resuming, not after: the coroutine records its next wait
    // inside resume(), and clearing later would wipe it.
    void Resume(RoutineEntry* e) {
        e->wait = WaitKind::None;
        e->condition = nullptr;
        e->running = true;
        e->leaf.resume();
        e->running = false;
    }

    // Frees finished and stopped routines; never while one of them is executing.
    void Collect() {
        if (AnyRunning()) return;
        for (size_t i = 0; i < entries_.size();) {
            RoutineEntry* e = entries_[i].get();
            if (e->finished || e->stopRequested) {
                if (e->root) e->root.destroy();  // destroys awaited children with it
                byId_.erase(e->id);
                // The last entry fills the gap and i stays put, so the moved entry is checked
                // next. With A, B, C, freeing A leaves C, B; routines therefore do not keep their
                // starting order.
                entries_[i] = std::move(entries_.back());
                entries_.pop_back();
            } else {
                ++i;
            }
        }
    }

    // Held by pointer so that entries keep their address when a routine starts another and the
    // vector grows.
    std::vector<std::unique_ptr<RoutineEntry>> entries_;
    std::unordered_map<uint64_t, RoutineEntry*> byId_;
    // Ids start at 1 and are not reused, so 0 can mean no routine and an old handle finds nothing.
    uint64_t nextId_ = 1;
    Subscription deactivated_;
    bool inPass_ = false;
};

// Queries and stops pass false, so that asking about routines does not create the scheduler.
RoutineScheduler* Scheduler(bool create) {
    Engine* eng = Engine::TryGet();
    if (!eng) return nullptr;
    if (create) return &eng->GetSystem<RoutineScheduler>();
    return eng->FindSystem<RoutineScheduler>();
}

}  // namespace

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle_) handle_.destroy();
        handle_ = std::exchange(o.handle_, {});
    }
    return *this;
}

Routine::~Routine() {
    // Frees a coroutine that was never started or a child held by its parent's frame. After
    // release() the handle is empty and the scheduler owns the frame.
    if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A child that returned hands control straight to its parent within the same resume. After an
    // exception finished is already set, so the parent is left suspended and control goes back to
    // Resume.
    if (p.continuation && p.entry && !p.entry->finished) {
        p.entry->leaf = p.continuation;
        return p.continuation;
    }
    if (p.entry) p.entry->finished = true;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string what = "unknown exception";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    // The log takes the trace here, where a listener wants one.
    Log::Exception("Routine: " + what);
    // The whole routine ends; the awaiting parents are not resumed.
    if (entry) entry->finished = true;
}

// Starts the child at once in the parent's place and gives it the same entry, so a wait inside the
// child holds up the whole chain.
std::coroutine_handle<> Routine::Awaiter::await_suspend(
    std::coroutine_handle<promise_type> parent) noexcept {
    RoutineEntry* e = parent.promise().entry;
    child.promise().entry = e;
    child.promise().continuation = parent;
    if (e) e->leaf = child;
    return child;
}

namespace {
RoutineEntry* EntryOf(Routine::Handle h) {
    return h.promise().entry;
}
}  // namespace

void WaitForSeconds::await_suspend(Routine::Handle h) const noexcept {
    if (RoutineEntry* e = EntryOf(h)) {
        e->wait = WaitKind::GameTime;
        // Waiting 0.5 at time 10.0 gives 10.5, and the first pass at or after that resumes, so the
        // wait may run over by part of a frame.
        e->until = Time::timeAsDouble() + seconds;
    }
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const noexcept {
    if (RoutineEntry* e = EntryOf(h)) {
        e->wait = WaitKind::RealTime;
        e->until = Time::unscaledTimeAsDouble() + seconds;
    }
}

void NextFrame::await_suspend(Routine::Handle h) const noexcept {
    if (RoutineEntry* e = EntryOf(h)) {
        e->wait = WaitKind::Frame;
        e->frame = Time::frameCount();
    }
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    if (RoutineEntry* e = EntryOf(h)) {
        e->wait = WaitKind::Condition;
        // Copied into the entry and tested once per pass. An empty condition does not wait
        // forever: OnUpdate treats it as due.
        e->condition = condition;
    }
}

bool RoutineHandle::IsRunning() const {
    RoutineScheduler* s = Scheduler(false);
    return s && id_ && s->IsRunning(id_);
}

void RoutineHandle::Stop() {
    if (RoutineScheduler* s = Scheduler(false)) s->Stop(id_);
    id_ = 0;
}

RoutineHandle StartRoutine(Component* owner, Routine routine) {
    // An empty routine gives an empty handle without a warning. On either early return the
    // by-value parameter destroys the coroutine before its body has run.
    if (!routine.valid()) return {};
    // From Awake the owner is not yet enabled in the hierarchy's sense, but it is about to be.
    if (!Weak<Component>(owner) || !owner->enabled() || !owner->gameObject() ||
        !owner->gameObject()->activeInHierarchy()) {
        Log::Warning("Routine not started: its owner is inactive or gone");
        return {};
    }
    return RoutineHandle(Scheduler(true)->Start(owner, std::move(routine)));
}

void StopRoutine(RoutineHandle& handle) {
    handle.Stop();
}

void StopAllRoutines(Component* owner) {
    if (RoutineScheduler* s = Scheduler(false)) s->StopOwner(owner);
}

size_t RunningRoutineCount() {
    RoutineScheduler* s = Scheduler(false);
    return s ? s->count() : 0;
}

}  // namespace engine
