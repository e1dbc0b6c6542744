#pragma once
// Sets up how the running engine shows its frames: a window, an invisible offscreen context with
// the same renderer, or no GPU at all. Registers the window (event pump) and the renderer as
// engine systems; the engine owns them from then on.
#include <optional>
#include <string>

#include "engine/core/Math.h"

namespace engine {

class Renderer;

enum class VideoMode : uint8_t {
    Window,     // SDL window, OpenGL 3.3 core, vsync
    Offscreen,  // the same renderer through SDL's offscreen driver (EGL), nothing on screen
    Headless,   // the null renderer: no GL, the screen keeps the given size
};

struct VideoConfig {
    VideoMode mode = VideoMode::Window;
    int width = 540;  // portrait by default
    int height = 960;
    int msaaSamples = 4;  // 0 turns multisampling off; capped at what the context offers
    bool vsync = true;
    std::string title;  // of the window
    // The first two frames show this colour alone (the second also compiles the UI program), so
    // the window shows the game's colour as soon as it exists; the UI draws from the third.
    std::optional<Color> launchColor;
};

// The renderer, owned by the engine; null (the reason logged) when the window or the GL context
// cannot be created. Replaces a window and renderer set up before. Needs a running Engine.
Renderer* CreateVideo(const VideoConfig& config);
Renderer* CreateVideo(VideoMode mode, int width = 540, int height = 960);

}  // namespace engine
