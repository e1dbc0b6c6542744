#pragma once
// Routines: C++20 coroutines owned by a component. A routine waits game seconds, real seconds,
// one frame or a condition, may await another routine, and ends when it returns, when it is
// stopped through its handle, or when its owner is disabled or destroyed. It never resumes into a
// destroyed owner. Waits resume after the frame's Update, on the main thread.
//
//   engine::Routine Blink(Lamp* lamp) {
//       co_await engine::WaitForSeconds{0.5f};
//       lamp->Toggle();
//   }
//   handle = engine::StartRoutine(this, Blink(lamp));
//
// GCC 12: keep awaited expressions plain and build a lambda for WaitUntil outside the co_await
// line. A child routine may be awaited as a temporary (`co_await Fly();`) or held in a named
// variable (`auto child = Fly(); co_await child;`); the tests run both under AddressSanitizer.
// A routine may be started from its owner's Awake.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

class Component;
struct RoutineEntry;

class Routine {
public:
    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : handle_(h) {}
    Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    bool valid() const { return static_cast<bool>(handle_); }
    Handle release() { return std::exchange(handle_, {}); }

    // Awaiting a routine runs it inside the awaiting one until it returns.
    struct Awaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) noexcept;
        void await_resume() const noexcept {}
    };
    Awaiter operator co_await() & noexcept { return {handle_}; }
    Awaiter operator co_await() && noexcept { return {handle_}; }

private:
    Handle handle_;
};

enum class WaitKind : uint8_t { None, Frame, GameTime, RealTime, Condition };

// Awaitables.
struct WaitForSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const noexcept;
    void await_resume() const noexcept {}
};
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition && condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// A handle to a started routine; stale handles are harmless.
class RoutineHandle {
public:
    RoutineHandle() = default;
    explicit RoutineHandle(uint64_t id) : id_(id) {}
    bool IsRunning() const;
    void Stop();
    explicit operator bool() const { return IsRunning(); }
    uint64_t id() const { return id_; }

private:
    uint64_t id_ = 0;
};

// Runs the routine at once up to its first wait. An inactive or missing owner starts nothing.
RoutineHandle StartRoutine(Component* owner, Routine routine);
void StopRoutine(RoutineHandle& handle);
void StopAllRoutines(Component* owner);
// Number of routines running (all owners).
size_t RunningRoutineCount();

}  // namespace engine
