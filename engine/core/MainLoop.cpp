/*
 * Runs the frames to the end inside the call, then ended if set.
 */
#include "engine/core/MainLoop.h"

namespace engine {

void RunMainLoop(Engine& engine, int64_t maxFrames, double maxGameSeconds,
                 std::function<void()> ended) {
    engine.Run(maxFrames, maxGameSeconds);
    if (ended) ended();
}

}  // namespace engine
