#include "engine/render/Display.h"

#include <memory>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"

namespace engine {

Renderer* CreateVideo(const VideoConfig& config) {
    Engine* engine = Engine::TryGet();
    if (!engine) {
        Log::Error("CreateVideo: no engine is running");
        return nullptr;
    }
    // The renderer's GL objects go before the context that holds them.
    if (Renderer* old = engine->FindSystem<Renderer>()) engine->RemoveSystem(old);
    if (Window* old = engine->FindSystem<Window>()) engine->RemoveSystem(old);

    if (config.mode == VideoMode::Headless) {
        Screen::Set(config.width, config.height, 1);
        auto renderer = std::make_unique<Renderer>();
        Renderer* raw = renderer.get();
        engine->AddSystem(std::move(renderer));
        return raw;
    }

    Window::Options opt;
    opt.title = config.title;
    opt.width = config.width;
    opt.height = config.height;
    opt.offscreen = config.mode == VideoMode::Offscreen;
    opt.vsync = config.vsync;
    std::unique_ptr<Window> window = Window::Create(opt);
    if (!window) return nullptr;
    Window* win = window.get();
    auto renderer = std::make_unique<Renderer>(win, config.msaaSamples, config.launchColor);
    if (!renderer->hasGpu()) return nullptr;
    Renderer* raw = renderer.get();
    // Added in this order, the engine tears the renderer down before the window.
    engine->AddSystem(std::move(window));
    engine->AddSystem(std::move(renderer));
    // The pump feeds input from its first frame; input must be there before that frame starts.
    engine->GetSystem<Input>();
    return raw;
}

Renderer* CreateVideo(VideoMode mode, int width, int height) {
    VideoConfig c;
    c.mode = mode;
    c.width = width;
    c.height = height;
    return CreateVideo(c);
}

}  // namespace engine
