#include "engine/time/Timer.h"

#include <algorithm>
#include <exception>

#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {
TimerQueue* g_running = nullptr;
}  // namespace

void TimerHandle::Cancel() {
    if (_state) _state->done = true;
}

bool TimerHandle::Pending() const {
    return _state && !_state->done;
}

TimerHandle Timer::After(int seconds, std::function<void()> fn) {
    TimerQueue* queue = TimerQueue::Running();
    if (!queue) {
        Log::Error("Timer: no engine is running; the timer is dropped");
        return {};
    }
    return queue->Add(seconds, std::move(fn));
}

TimerQueue* TimerQueue::Running() {
    return g_running;
}

void TimerQueue::SetRunning(TimerQueue* queue) {
    g_running = queue;
}

TimerHandle TimerQueue::Add(int seconds, std::function<void()> fn) {
    auto state = std::make_shared<TimerHandle::State>();
    // Due now or in the past counts from this frame, so it fires at the next frame start.
    double due = Time::timeAsDouble() + std::max(seconds, 0);
    _timers.push_back({due, _nextSeq++, std::move(fn), state});
    return TimerHandle(state);
}

void TimerQueue::RunDue() {
    const double now = Time::timeAsDouble();
    std::vector<Entry> due;
    for (auto it = _timers.begin(); it != _timers.end();) {
        if (it->state->done) {
            it = _timers.erase(it);
        } else if (it->due <= now) {
            due.push_back(std::move(*it));
            it = _timers.erase(it);
        } else {
            ++it;
        }
    }
    std::sort(due.begin(), due.end(), [](const Entry& a, const Entry& b) {
        return a.due != b.due ? a.due < b.due : a.seq < b.seq;
    });
    // Timers added by these callbacks wait for a later frame.
    for (Entry& e : due) {
        if (e.state->done) continue;  // cancelled by an earlier callback of this frame
        e.state->done = true;
        try {
            if (e.fn) e.fn();
        } catch (const std::exception& ex) {
            Log::Exception(std::string("Timer callback threw: ") + ex.what());
        }
    }
}

}  // namespace engine
