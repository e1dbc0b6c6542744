#pragma once
// The window and its OpenGL 3.3 core context on SDL2, or the same through SDL's offscreen video
// driver (EGL) when nothing may appear on screen. As a system it pumps SDL's events at the start
// of each frame, before input applies them: pointer, touch, key and text events become the
// engine's InputEvent records; focus, background and minimise become the application's focus and
// pause; a quit request stops the engine.
#include <memory>
#include <string>

#include "engine/core/Engine.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Window : public System {
public:
    struct Options {
        std::string title;
        int width = 540;  // in window points; the drawable may be larger on high-DPI screens
        int height = 960;
        bool offscreen = false;
        bool vsync = true;
    };

    static constexpr int kOrder = -200;  // before Input (-100) starts its frame

    // Null (and the reason logged) when SDL, the window or the context cannot be had.
    static std::unique_ptr<Window> Create(const Options& options);
    ~Window() override;

    int order() const override { return kOrder; }
    void OnFrameStart() override { PumpEvents(); }

    void PumpEvents();
    // Handles one event as the pump would (tests push events through here too).
    void HandleEvent(const SDL_Event& event);
    void SwapBuffers();
    void MakeCurrent();

    bool offscreen() const { return options_.offscreen; }
    int width() const;
    int height() const;
    int drawableWidth() const;
    int drawableHeight() const;
    float pixelScale() const;
    const std::string& videoDriver() const { return driver_; }

private:
    Window() = default;
    void UpdateScreen();

    Options options_;
    SDL_Window* window_ = nullptr;
    void* context_ = nullptr;
    std::string driver_;
    bool minimised_ = false;
};

}  // namespace engine
