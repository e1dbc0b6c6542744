#pragma once
// The running engine: the world, the systems that lower layers plug in (input, HTTP, physics,
// routines, tweens, rendering, audio), the clock and the main loop.
//
// One frame, in order:
//   clock advances (virtual: a set frame time; real: measured), game time by the time scale
//   posted main-thread work and queued log callbacks run; systems' OnFrameStart; due timers
//   pending Start hooks
//   for each due fixed step: FixedUpdate, systems' OnFixedStep (physics and its contact hooks)
//   Update, systems' OnUpdate (routines, tweens), LateUpdate, systems' OnLateUpdate
//   systems' OnRender
//   deferred destruction; systems' OnFrameEnd
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "engine/time/Timer.h"

namespace engine {

class System {
public:
    virtual ~System() = default;
    // Lower runs earlier within each phase.
    virtual int order() const { return 0; }
    // The hooks a system does not override do nothing and mark themselves so: the engine calls
    // each of them once, and no more (an override must not call these).
    virtual void OnFrameStart() { idle_ |= kIdleFrameStart; }
    virtual void OnFixedStep() { idle_ |= kIdleFixedStep; }
    virtual void OnUpdate() { idle_ |= kIdleUpdate; }
    virtual void OnLateUpdate() { idle_ |= kIdleLateUpdate; }
    virtual void OnRender() { idle_ |= kIdleRender; }
    virtual void OnFrameEnd() { idle_ |= kIdleFrameEnd; }

private:
    friend class Engine;
    enum : uint8_t {
        kIdleFrameStart = 1,
        kIdleFixedStep = 2,
        kIdleUpdate = 4,
        kIdleLateUpdate = 8,
        kIdleRender = 16,
        kIdleFrameEnd = 32,
    };
    uint8_t idle_ = 0;  // the hooks found empty
};

struct EngineConfig {
    bool virtualClock = true;       // headless runs and tests: each frame advances frameTime
    double frameTime = 1.0 / 60.0;  // seconds of real time per virtual frame
    double maxRealFrame = 0.25;     // a real frame longer than this counts as this long
    int maxFixedStepsPerFrame = 8;
    uint64_t seed = 0;
};

class Engine {
public:
    explicit Engine(EngineConfig config = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Get();
    static Engine* TryGet();

    const EngineConfig& config() const { return config_; }
    World& world() { return *world_; }

    // Runs one frame.
    void Step();
    // Runs frames until Quit() or a limit (<= 0 means none) is reached. The seconds limit counts
    // game time, and real time for frames in which game time all but stands still, so it always
    // ends the run.
    void Run(int64_t maxFrames = 0, double maxGameSeconds = 0);
    // Run's limits and progress, kept between frames where the platform calls each frame
    // (engine/core/MainLoop.h).
    struct RunProgress {
        int64_t maxFrames = 0;
        double maxGameSeconds = 0;
        int64_t frames = 0;
        double elapsed = 0;
    };
    RunProgress BeginRun(int64_t maxFrames, double maxGameSeconds);
    // Runs one frame of the run, unless it is over (Quit or a limit): then false.
    bool StepWithin(RunProgress& run);
    // What one frame adds to the run's clock; below this share of real time game time counts
    // as stalled.
    static constexpr double kStalledScale = 0.1;
    static double RunClockAdvance(double gameDelta, double realDelta);
    void Quit() { quit_ = true; }
    bool quitRequested() const { return quit_; }

    // Thread-safe: runs fn on the main thread at the start of the next frame.
    void Post(std::function<void()> fn);

    // Systems: the engine owns them. Get returns the one of type T, creating it on first use.
    // What a type found is kept in a slot of that type, so a look-up costs no cast.
    template <class T>
    T& GetSystem() {
        if (T* t = FindSystem<T>()) return *t;
        auto owned = std::make_unique<T>();
        T* raw = owned.get();
        AddSystem(std::move(owned));
        return *raw;
    }
    template <class T>
    T* FindSystem() const {
        const size_t slot = SystemSlot<T>();
        if (slot < slots_.size() && slots_[slot]) return static_cast<T*>(slots_[slot]);
        for (auto& s : systems_)
            if (auto* t = dynamic_cast<T*>(s.get())) {
                if (slot >= slots_.size()) slots_.resize(slot + 1, nullptr);
                slots_[slot] = t;
                return t;
            }
        return nullptr;
    }
    void AddSystem(std::unique_ptr<System> system);
    void RemoveSystem(System* system);

    // Application pause and focus, as the platform reports them; components get their hooks.
    void SetApplicationPaused(bool paused);
    void SetApplicationFocused(bool focused);
    bool applicationPaused() const { return paused_; }
    bool applicationFocused() const { return focused_; }

    // Real seconds the clock adds next frame; the virtual clock ignores what is measured.
    void SetFrameTime(double seconds) { config_.frameTime = seconds; }

    // Called right before (true) and right after (false) each fixed step: its FixedUpdates, the
    // systems' steps and the starts of what the step made. Benchmarks measure steps with it.
    void SetFixedStepObserver(std::function<void(bool before)> observer) {
        stepObserver_ = std::move(observer);
    }

private:
    static size_t NextSystemSlot() {
        static size_t next = 0;
        return next++;
    }
    template <class T>
    static size_t SystemSlot() {
        static const size_t slot = NextSystemSlot();
        return slot;
    }
    void ForgetSlotsOf(const System* system);
    void DrainPosted();
    // Calls f on each system in order whose hook (one of System's kIdle bits) is not empty.
    template <class F>
    void ForSystems(uint8_t hook, F&& f);

    EngineConfig config_;
    std::unique_ptr<World> world_;
    std::vector<std::unique_ptr<System>> systems_;
    std::vector<System*> ordered_;
    // Per hook (by the bit's place): the ordered systems whose hook was not found empty, made
    // again when the order changes or a call finds a hook empty.
    struct HookList {
        std::vector<System*> systems;
        bool stale = true;
    };
    HookList hooks_[6];
    mutable std::vector<System*> slots_;  // by SystemSlot<T>(): what FindSystem<T> found
    bool orderDirty_ = true;
    FixedStepper stepper_;
    TimerQueue timers_;
    std::mutex postMutex_;
    std::vector<std::function<void()>> posted_;
    std::atomic<bool> anyPosted_{false};  // posted_ may hold work
    std::function<void(bool)> stepObserver_;
    bool quit_ = false;
    bool paused_ = false;
    bool focused_ = true;
    int64_t lastRealNs_ = 0;
};

}  // namespace engine
