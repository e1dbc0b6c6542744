#pragma once
// One-shot timers on game time: the callback runs once, on the main thread, at the start of the
// first frame whose game time reaches the due time. Game time stands still while the time scale
// is 0, and so do the timers.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

class TimerHandle {
public:
    TimerHandle() = default;
    // The callback will not run. Harmless on a fired, cancelled or empty handle.
    void Cancel();
    // Not yet fired and not cancelled.
    bool Pending() const;

private:
    friend class TimerQueue;
    struct State {
        bool done = false;
    };
    explicit TimerHandle(std::shared_ptr<State> state) : _state(std::move(state)) {}
    std::shared_ptr<State> _state;
};

class Timer {
public:
    // Runs fn after `seconds` whole seconds of game time; zero or less runs it at the next frame.
    // Without a running engine nothing is scheduled (logged) and the handle is empty.
    static TimerHandle After(int seconds, std::function<void()> fn);
};

// The timers of one run: the engine owns one, makes it the running queue and runs what is due at
// the start of each frame, after the systems' frame start (input and the UI).
class TimerQueue {
public:
    // The queue Timer::After adds to; null while no engine runs.
    static TimerQueue* Running();
    static void SetRunning(TimerQueue* queue);

    TimerHandle Add(int seconds, std::function<void()> fn);
    void RunDue();
    std::size_t Count() const { return _timers.size(); }

private:
    struct Entry {
        double due;
        std::uint64_t seq;
        std::function<void()> fn;
        std::shared_ptr<TimerHandle::State> state;
    };
    std::vector<Entry> _timers;
    std::uint64_t _nextSeq = 0;
};

}  // namespace engine
