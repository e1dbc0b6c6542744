/*
 * Turns single SDL events into input records without keeping any state. TranslateSdlEvent picks
 * the event type, converts positions to drawable pixels with the given EventSpace, and maps
 * buttons and keys through Button and KeyFromSdl. An empty result means that the event has no
 * meaning for input and should be dropped.
 */
#include "engine/render/WindowEvents.h"

namespace engine {
namespace {

// SDL numbers the buttons left 1, middle 2, right 3, whereas the records use left 0, right 1,
// middle 2. Other buttons give -1, which the caller drops.
int Button(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

}  // namespace

KeyCode KeyFromSdl(SDL_Keycode key) {
    // Relies on the letters being consecutive in KeyCode, as they are in SDL: SDLK_c minus SDLK_a
    // is 2, giving KeyCode::A + 2. The digits below work the same way from Alpha0.
    if (key >= SDLK_a && key <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (key - SDLK_0));
    switch (key) {
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        // Android's back button arrives as AC_BACK; the game treats it like Escape.
        case SDLK_AC_BACK:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        default:
            // None doubles as "not mapped"; TranslateSdlEvent discards such keys, so a new key
            // needs a case here before it reaches input.
            return KeyCode::None;
    }
}

std::optional<InputEvent> TranslateSdlEvent(const SDL_Event& e, const EventSpace& s) {
    // Mouse positions come in window points: with a scale of 2, a click at (100, 50) becomes (200,
    // 100).
    auto point = [&s](float x, float y) { return Vec2(x * s.scaleX, y * s.scaleY); };
    // Touch positions are fractions of the window: x = 0.5 on a drawable 1080 wide becomes 540.
    auto touchPoint = [&s](float x, float y) {
        return Vec2(x * float(s.drawableWidth), y * float(s.drawableHeight));
    };
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            // SDL mirrors touches as mouse events; Input already makes the first touch the
            // primary button, so the copies would press everything twice.
            if (e.button.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            int b = Button(e.button.button);
            if (b < 0) return std::nullopt;
            Vec2 p = point(float(e.button.x), float(e.button.y));
            return e.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(p, b)
                                                 : InputEvent::MouseUp(p, b);
        }
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID) return std::nullopt;
            return InputEvent::MouseMove(point(float(e.motion.x), float(e.motion.y)));
        case SDL_FINGERDOWN:
            // The finger id is passed through unchanged, so the down, move and up of one finger
            // can be matched while others are on the screen.
            return InputEvent::TouchDown(e.tfinger.fingerId, touchPoint(e.tfinger.x, e.tfinger.y));
        case SDL_FINGERMOTION:
            return InputEvent::TouchMove(e.tfinger.fingerId, touchPoint(e.tfinger.x, e.tfinger.y));
        case SDL_FINGERUP:
            return InputEvent::TouchUp(e.tfinger.fingerId, touchPoint(e.tfinger.x, e.tfinger.y));
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // Holding a key down therefore yields one KeyDown, not a stream of them.
            if (e.key.repeat) return std::nullopt;
            KeyCode k = KeyFromSdl(e.key.keysym.sym);
            if (k == KeyCode::None) return std::nullopt;
            return e.type == SDL_KEYDOWN ? InputEvent::KeyDown(k) : InputEvent::KeyUp(k);
        }
        case SDL_TEXTINPUT:
            // Text arrives apart from the key events, already shaped by keyboard layout and
            // modifiers, so one key press can yield both a KeyDown and a Text record.
            return InputEvent::Text(e.text.text);
        default:
            return std::nullopt;
    }
}

}  // namespace engine
