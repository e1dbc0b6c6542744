#pragma once
// SDL events turned into the engine's input records (internal to the render library and its
// tests; nothing above the engine sees SDL).
#include <SDL2/SDL.h>

#include <optional>

#include "engine/input/Input.h"

namespace engine {

// Window points to drawable pixels, and the drawable size for touches (which SDL gives as 0..1).
struct EventSpace {
    float scaleX = 1, scaleY = 1;
    int drawableWidth = 1, drawableHeight = 1;
};

KeyCode KeyFromSdl(SDL_Keycode key);

// The input record for a pointer, touch, key or text event; nothing for other events and for
// key repeats.
std::optional<InputEvent> TranslateSdlEvent(const SDL_Event& event, const EventSpace& space);

}  // namespace engine
