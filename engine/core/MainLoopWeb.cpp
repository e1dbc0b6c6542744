// The web build's frame loop: the browser calls one frame per display refresh.
#include <emscripten.h>

#include <memory>

#include "engine/core/MainLoop.h"

namespace engine {
namespace {

struct Loop {
    Engine* engine = nullptr;
    Engine::RunProgress run;
    std::function<void()> ended;
};

// One loop per page: the browser holds one main loop at a time.
std::unique_ptr<Loop>& Current() {
    static std::unique_ptr<Loop> loop;
    return loop;
}

void Frame(void*) {
    Loop& loop = *Current();
    if (loop.engine->StepWithin(loop.run)) return;
    emscripten_cancel_main_loop();
    std::unique_ptr<Loop> done = std::move(Current());
    if (done->ended) done->ended();
}

}  // namespace

void RunMainLoop(Engine& engine, int64_t maxFrames, double maxGameSeconds,
                 std::function<void()> ended) {
    auto loop = std::make_unique<Loop>();
    loop->engine = &engine;
    loop->run = engine.BeginRun(maxFrames, maxGameSeconds);
    loop->ended = std::move(ended);
    Current() = std::move(loop);
    // 0 frames a second: the browser's own pace (requestAnimationFrame); no simulated infinite
    // loop, so the caller returns and main() with it, while the page keeps running.
    emscripten_set_main_loop_arg(&Frame, nullptr, 0, 0);
}

}  // namespace engine
