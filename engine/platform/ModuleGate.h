#pragma once
// Libraries that workers load at run time (the video module, libcurl) are loaded under the
// dynamic loader's lock, which the main thread's own look-ups (the GL driver's, a stack trace)
// take too: a frame can wait tens of milliseconds behind such a load. While the launch runs the
// program holds these loads back; a worker that wants one waits here until the hold ends, at its
// deadline at the latest. Nothing is held unless the program asks.
#include <atomic>
#include <chrono>

namespace engine {

class ModuleGate {
public:
    // Holds loads back until Release(), or for atMost.
    static void Hold(std::chrono::milliseconds atMost);
    static void Release();
    static bool held();
    // Waits until no hold is on; a worker that is being stopped (stop set) gives up early.
    // False when it gave up. Never call it on the main thread.
    static bool WaitOpen(const std::atomic<bool>* stop = nullptr);
};

}  // namespace engine
