/*
 * Drives the main loop: Step computes the frame's real and scaled time, then takes the world and
 * the plugged-in systems through the phases in a fixed order. ForSystems makes each system phase
 * from cached, sorted lists, which adding or removing a system marks for rebuilding. Other threads
 * hand work in through Post, and Step drains it near the start of a frame. Run, BeginRun and
 * StepWithin wrap Step with limits. One engine exists at a time, reachable through a global
 * pointer that the constructor sets and the destructor clears.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <chrono>

#include "engine/core/FrameStats.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"

namespace engine {
namespace {
Engine* g_engine = nullptr;

// The steady clock does not go backwards, so a measured frame time cannot come out negative.
int64_t NowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
}  // namespace

Engine::Engine(EngineConfig config)
    : config_(config), stepper_(0.02, config.maxFixedStepsPerFrame) {
    assert(!g_engine && "one engine at a time");
    g_engine = this;
    Time::state() = Time::State{};
    TimerQueue::SetRunning(&timers_);
    Log::SetMainThread();
    Random::Seed(config_.seed);
    world_ = std::make_unique<World>();
    lastRealNs_ = NowNs();
}

Engine::~Engine() {
    // Components die before the systems that serve them.
    world_.reset();
    // These lists hold raw pointers into systems_, so they are emptied before the systems go. The
    // systems then die newest first, which lets one rely on those added before it.
    ordered_.clear();
    for (HookList& h : hooks_) h.systems.clear();
    while (!systems_.empty()) {
        ForgetSlotsOf(systems_.back().get());
        systems_.pop_back();
    }
    if (TimerQueue::Running() == &timers_) TimerQueue::SetRunning(nullptr);
    if (g_engine == this) g_engine = nullptr;
}

Engine& Engine::Get() {
    assert(g_engine && "no engine is running");
    return *g_engine;
}

Engine* Engine::TryGet() {
    return g_engine;
}

void Engine::AddSystem(std::unique_ptr<System> system) {
    systems_.push_back(std::move(system));
    orderDirty_ = true;
}

void Engine::ForgetSlotsOf(const System* system) {
    for (System*& s : slots_)
        if (s == system) s = nullptr;
}

void Engine::RemoveSystem(System* system) {
    std::unique_ptr<System> doomed;
    // Moving the match out leaves a null entry for the sweep below. The system is thus off the
    // list before its destructor runs.
    for (auto& s : systems_)
        if (s.get() == system) doomed = std::move(s);
    std::erase_if(systems_, [](auto& s) { return !s; });
    ForgetSlotsOf(system);
    doomed.reset();
    // Its destructor may have looked itself up again.
    ForgetSlotsOf(system);
    orderDirty_ = true;
}

// The place of the hook's bit picks the list: kIdleUpdate is 4, so its list is hooks_[2].
template <class F>
void Engine::ForSystems(uint8_t hook, F&& f) {
    if (orderDirty_) {
        ordered_.clear();
        for (auto& s : systems_) ordered_.push_back(s.get());
        // Stable, so systems with equal order() keep the order in which they were added.
        std::stable_sort(ordered_.begin(), ordered_.end(),
                         [](System* a, System* b) { return a->order() < b->order(); });
        orderDirty_ = false;
        for (HookList& h : hooks_) h.stale = true;
    }
    // A system added during a phase joins from the next phase: the list changes only here.
    HookList& list = hooks_[std::countr_zero(hook)];
    if (list.stale) {
        list.systems.clear();
        for (System* s : ordered_)
            if (!(s->idle_ & hook)) list.systems.push_back(s);
        list.stale = false;
    }
    const size_t n = list.systems.size();
    for (size_t i = 0; i < n; ++i) {
        System* s = list.systems[i];
        f(*s);
        // Found empty (its first call): left out from the next phase on.
        if (s->idle_ & hook) list.stale = true;
    }
}

void Engine::Post(std::function<void()> fn) {
    std::lock_guard lock(postMutex_);
    posted_.push_back(std::move(fn));
    anyPosted_.store(true, std::memory_order_release);
}

void Engine::DrainPosted() {
    // Most frames have nothing posted: no lock for them. A post that comes just after this look
    // runs at the next frame, as one after the swap always did.
    if (!anyPosted_.load(std::memory_order_acquire)) return;
    std::vector<std::function<void()>> work;
    {
        std::lock_guard lock(postMutex_);
        // The batch is swapped out so that it runs without the lock: a function may call Post
        // itself, and that work waits for the next frame. The flag is cleared under the same lock
        // that Post sets it under, so no post can be left behind with the flag down.
        work.swap(posted_);
        anyPosted_.store(false, std::memory_order_relaxed);
    }
    for (auto& fn : work) {
        try {
            fn();
        } catch (const std::exception& e) {
            Log::Exception(e.what());
        }
    }
}

void Engine::Step() {
    // Read once, so one frame reports to the same object throughout; null means nothing is
    // measured.
    FrameStats* stats = FrameStats::Current();
    if (stats) stats->BeginFrame();
    Time::State& ts = Time::state();
    double real;
    if (config_.virtualClock) {
        real = config_.frameTime;
    } else {
        int64_t now = NowNs();
        // With the default cap of 0.25, a stall of 2 s adds 0.25 s. The rest is dropped, not
        // carried over, since lastRealNs_ moves to now.
        real = std::min(static_cast<double>(now - lastRealNs_) * 1e-9, config_.maxRealFrame);
        lastRealNs_ = now;
    }
    ts.unscaledDeltaTime = real;
    ts.unscaledTime += real;
    ts.deltaTime = real * ts.timeScale;
    ts.time += ts.deltaTime;

    Log::DispatchPending();
    DrainPosted();
    ForSystems(System::kIdleFrameStart, [](System& s) { s.OnFrameStart(); });
    timers_.RunDue();
    if (stats) stats->EndPhase(FrameStats::kFrameStart);

    World& w = *world_;
    w.RunStarts();
    int steps = stepper_.Advance(ts.deltaTime);
    for (int i = 0; i < steps; ++i) {
        if (stepObserver_) stepObserver_(true);
        ts.inFixedStep = true;
        w.RunFixedUpdate();
        ForSystems(System::kIdleFixedStep, [](System& s) { s.OnFixedStep(); });
        ts.inFixedStep = false;
        // What the step created gets its Start before the next step's FixedUpdate, with
        // inFixedStep already false.
        w.RunStarts();
        if (stepObserver_) stepObserver_(false);
    }
    if (stats) stats->EndPhase(FrameStats::kFixedSteps);

    w.RunStarts();
    w.RunUpdate();
    ForSystems(System::kIdleUpdate, [](System& s) { s.OnUpdate(); });
    w.RunLateUpdate();
    ForSystems(System::kIdleLateUpdate, [](System& s) { s.OnLateUpdate(); });
    if (stats) stats->EndPhase(FrameStats::kUpdate);
    ForSystems(System::kIdleRender, [](System& s) { s.OnRender(); });
    if (stats) stats->EndPhase(FrameStats::kRender);
    w.EndOfFrame();
    ForSystems(System::kIdleFrameEnd, [](System& s) { s.OnFrameEnd(); });
    ++ts.frameCount;
    if (stats) {
        stats->EndPhase(FrameStats::kFrameEnd);
        stats->EndFrame();
    }
}

void Engine::Run(int64_t maxFrames, double maxGameSeconds) {
    RunProgress run = BeginRun(maxFrames, maxGameSeconds);
    while (StepWithin(run)) {
    }
}

Engine::RunProgress Engine::BeginRun(int64_t maxFrames, double maxGameSeconds) {
    lastRealNs_ = NowNs();
    // Frames count from 0, but elapsed starts at the current game time, so maxGameSeconds is a
    // point on the game clock.
    return {maxFrames, maxGameSeconds, 0, Time::timeAsDouble()};
}

// Limits are checked before the frame: with maxFrames 3, the fourth call returns false. A Quit
// during a frame lets that frame finish, and the seconds limit can be overshot by part of a frame.
bool Engine::StepWithin(RunProgress& run) {
    if (quit_) return false;
    if (run.maxFrames > 0 && run.frames >= run.maxFrames) return false;
    if (run.maxGameSeconds > 0 && run.elapsed >= run.maxGameSeconds) return false;
    Step();
    ++run.frames;
    const Time::State& ts = Time::state();
    run.elapsed += RunClockAdvance(ts.deltaTime, ts.unscaledDeltaTime);
    return true;
}

// With 0.02 s of real time the threshold is 0.002: a game delta of 0.001 counts as 0.02, while
// 0.01 counts as itself.
double Engine::RunClockAdvance(double gameDelta, double realDelta) {
    // Game time that all but stands still (a popup eased the time scale to 0) would hold a
    // limit of game seconds off for ever: such a frame counts its real time instead.
    return gameDelta < realDelta * kStalledScale ? realDelta : gameDelta;
}

// Repeated reports are ignored, so components hear only changes. The flag is set before the
// broadcast, so hooks that ask the engine see the new state. Step does not look at it: frames go
// on while paused.
void Engine::SetApplicationPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    world_->BroadcastApplicationPause(paused);
}

void Engine::SetApplicationFocused(bool focused) {
    if (focused_ == focused) return;
    focused_ = focused;
    world_->BroadcastApplicationFocus(focused);
}

}  // namespace engine
