#include "engine/platform/ModuleGate.h"

#include <condition_variable>
#include <mutex>

namespace engine {
namespace {

using Clock = std::chrono::steady_clock;

// Loads happen once a process: the gate is the process's.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool held = false;
    Clock::time_point until{};
};

Gate& TheGate() {
    static Gate gate;
    return gate;
}

}  // namespace

void ModuleGate::Hold(std::chrono::milliseconds atMost) {
    Gate& g = TheGate();
    std::lock_guard lock(g.mutex);
    g.held = true;
    g.until = Clock::now() + atMost;
}

void ModuleGate::Release() {
    Gate& g = TheGate();
    {
        std::lock_guard lock(g.mutex);
        g.held = false;
    }
    g.opened.notify_all();
}

bool ModuleGate::held() {
    Gate& g = TheGate();
    std::lock_guard lock(g.mutex);
    return g.held && Clock::now() < g.until;
}

bool ModuleGate::WaitOpen(const std::atomic<bool>* stop) {
    Gate& g = TheGate();
    std::unique_lock lock(g.mutex);
    while (g.held && Clock::now() < g.until) {
        if (stop && *stop) return false;
        // Short waits, so that a stop is seen soon without anyone having to wake us.
        g.opened.wait_for(lock, std::chrono::milliseconds(10));
    }
    return !(stop && *stop);
}

}  // namespace engine
