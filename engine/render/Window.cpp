/*
 * Opens an SDL window with an OpenGL context, turns SDL's events into engine state and input, and
 * publishes the drawable size to Screen. Create first brings up the video state shared by the
 * process, then makes the window, the context and the swap interval in that order, since each
 * needs the one before. After that PumpEvents drains SDL's queue through HandleEvent, which deals
 * with application and window events itself and hands the rest to Input. Sizes are asked of SDL on
 * each call and not cached, so a resize only has to call UpdateScreen.
 */
#include "engine/render/Window.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/render/Screen.h"
#include "engine/render/WindowEvents.h"

namespace engine {

namespace {

// SDL video starts once and stays up for the rest of the process, with the GL library held:
// taking it down unloads Mesa's driver (leaking what the driver still held) and a later window
// would pay the start-up again. So the first window fixes the driver for the process.
struct VideoState {
    bool up = false;
    bool offscreen = false;
    std::string driver;
};
VideoState g_video;

bool StartVideo(bool offscreen) {
    if (g_video.up) {
        if (g_video.offscreen == offscreen) return true;
        Log::Error(std::string("Window: SDL video already runs ") +
                   (g_video.offscreen ? "offscreen" : "with a display") +
                   "; one process cannot switch");
        return false;
    }
    // The driver is picked when video starts, so the hint must come first; it overrides
    // SDL_VIDEODRIVER from the environment.
    if (offscreen)
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    else
        SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::Error(std::string("Window: SDL video did not start: ") + SDL_GetError());
        return false;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    // SDL returns null when no driver is active, and a std::string must not be built from null.
    g_video.driver = driver ? driver : "";
    if (offscreen && g_video.driver != "offscreen") {
        Log::Error("Window: asked for the offscreen driver but SDL chose \"" + g_video.driver +
                   "\"");
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    // SDL counts loads of the library. This one has no matching unload, so destroying the last
    // window does not drop it.
    if (SDL_GL_LoadLibrary(nullptr) != 0) {
        Log::Error(std::string("Window: no OpenGL library: ") + SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return false;
    }
    g_video.up = true;
    g_video.offscreen = offscreen;
    return true;
}

}  // namespace

std::unique_ptr<Window> Window::Create(const Options& options) {
    if (!StartVideo(options.offscreen)) return nullptr;
    // The constructor is private, so std::make_unique cannot be used. Owning the window from here
    // on lets each early return below release what was already made through the destructor.
    std::unique_ptr<Window> w(new Window());
    w->options_ = options;
    w->driver_ = g_video.driver;

#ifdef __EMSCRIPTEN__
    // WebGL 2, which is OpenGL ES 3.0.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
#else
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
#endif
    // SDL reads the GL attributes when it creates the window and the context, so they are all set
    // before SDL_CreateWindow.
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // The renderer draws into its own multisampled target; the back buffer only gets a copy.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.offscreen) flags |= SDL_WINDOW_HIDDEN;
    // A zero or negative size is raised to 1: 0 by -5 asks for a 1 by 1 window.
    int width = std::max(options.width, 1), height = std::max(options.height, 1);
    w->window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                  SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (!w->window_) {
        Log::Error(std::string("Window: cannot create the window: ") + SDL_GetError());
        return nullptr;
    }
    w->context_ = SDL_GL_CreateContext(w->window_);
    if (!w->context_) {
        Log::Error(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
        return nullptr;
    }
    SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
    // Interval 0 swaps without waiting. Otherwise -1 asks for adaptive vsync, where a late frame
    // is shown at once, and 1 for plain vsync if the driver refuses that. Only when both fail is
    // there a warning, and the window is still returned.
    if (options.offscreen || !options.vsync) {
        SDL_GL_SetSwapInterval(0);
    } else if (SDL_GL_SetSwapInterval(-1) != 0 && SDL_GL_SetSwapInterval(1) != 0) {
        Log::Warning(std::string("Window: no vsync: ") + SDL_GetError());
    }
    // Screen gets its size here because no resize event has been handled yet.
    w->UpdateScreen();
    Log::Info("Window: " + w->driver_ + " " + std::to_string(w->drawableWidth()) + "x" +
              std::to_string(w->drawableHeight()) + " pixels");
    return w;
}

// Either pointer may be null after a failed Create. The context goes before the window it was made
// for.
Window::~Window() {
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(window_);
}

// In window points; the requested width stands in when there is no window.
int Window::width() const {
    int w = options_.width, h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return w;
}

int Window::height() const {
    int w = 0, h = options_.height;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
    return h;
}

// In pixels and at least 1, so that ratios and targets based on it never see zero.
int Window::drawableWidth() const {
    int w = options_.width, h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return std::max(w, 1);
}

int Window::drawableHeight() const {
    int w = 0, h = options_.height;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
    return std::max(h, 1);
}

// Pixels per window point, taken from the width alone: 1080 pixels over 540 points gives 2.
float Window::pixelScale() const {
    return float(drawableWidth()) / float(std::max(width(), 1));
}

void Window::UpdateScreen() {
    Screen::Set(drawableWidth(), drawableHeight(), pixelScale());
}

void Window::MakeCurrent() {
    if (window_ && context_) SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

void Window::SwapBuffers() {
    if (window_) SDL_GL_SwapWindow(window_);
}

void Window::PumpEvents() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) HandleEvent(e);
}

// Without an engine the focus, pause and quit notices are dropped, but minimised_ and the screen
// size are still kept up to date.
void Window::HandleEvent(const SDL_Event& e) {
    Engine* engine = Engine::TryGet();
    switch (e.type) {
        case SDL_QUIT:
            if (engine) engine->Quit();
            return;
        case SDL_APP_WILLENTERBACKGROUND:
            if (engine) engine->SetApplicationPaused(true);
            return;
        case SDL_APP_DIDENTERFOREGROUND:
            if (engine) engine->SetApplicationPaused(false);
            return;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    if (engine) engine->SetApplicationFocused(true);
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    if (engine) engine->SetApplicationFocused(false);
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    minimised_ = true;
                    if (engine) engine->SetApplicationPaused(true);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // Only a restore or maximise that follows a minimise lifts the pause.
                    // Maximising an ordinary window must not undo a pause set for another reason.
                    if (minimised_ && engine) engine->SetApplicationPaused(false);
                    minimised_ = false;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // SDL can send both events for one resize; the second just publishes the same size
                // again.
                case SDL_WINDOWEVENT_RESIZED:
                    UpdateScreen();
                    break;
                default:
                    break;
            }
            return;
        default:
            break;
    }
    // Measured anew for each event, since an earlier one in the same pump may have resized the
    // window. With 540 points over 1080 pixels scaleX is 2, so x = 100 in points is pixel 200.
    EventSpace space;
    space.drawableWidth = drawableWidth();
    space.drawableHeight = drawableHeight();
    space.scaleX = float(space.drawableWidth) / float(std::max(width(), 1));
    space.scaleY = float(space.drawableHeight) / float(std::max(height(), 1));
    if (auto ev = TranslateSdlEvent(e, space)) Input::Feed(*ev);
}

}  // namespace engine
