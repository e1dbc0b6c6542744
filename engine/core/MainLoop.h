#pragma once
// Hands the frame loop to the platform. The desktop runs the frames here, until Quit or a limit,
// and then calls ended. In the browser a blocking loop would freeze the page: the browser calls
// one frame per display refresh (emscripten_set_main_loop), this returns at once, and ended runs
// after the browser's last frame of the run. Either way ended runs once, on the main thread.
#include <cstdint>
#include <functional>

#include "engine/core/Engine.h"

namespace engine {

void RunMainLoop(Engine& engine, int64_t maxFrames, double maxGameSeconds,
                 std::function<void()> ended);

}  // namespace engine
