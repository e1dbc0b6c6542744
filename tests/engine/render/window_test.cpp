// The window's event pump: SDL events become input records, focus and pause, and quit.
#include <SDL2/SDL.h>

#include <vector>

#include "RenderFixture.h"
#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/render/Window.h"
#include "engine/render/WindowEvents.h"

namespace engine::test {
namespace {

// Pushes made-up SDL events into the queue and checks what the engine makes of them. The fixture's
// tests go the whole way: events are queued, Frame runs the pump, and then Input, the engine's
// flags or this recorder's list of callbacks is read. The WindowEvents tests call the translation
// functions directly, with no window, to pin down scaling, dropped events and key codes. Results
// belong to the frame that handled the event, so checks come right after it.
class HookRecorder : public Component {
public:
    std::vector<std::string> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused ? "pause" : "resume"); }
    void OnApplicationFocus(bool focused) override { calls.push_back(focused ? "focus" : "blur"); }
};

class WindowTest : public RenderTest {
protected:
    // Takes the event by value because SDL wants a pointer it may write to; SDL copies the event
    // into its queue. The assertion ends only this helper, not the test that called it.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
        SDL_Event e{};
        e.type = type;
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
        return e;
    }
    // x and y are fractions of the window from 0 to 1, as SDL reports touches, not pixels.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event WindowEvent(Uint8 which) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = which;
        return e;
    }
    static SDL_Event Key(Uint32 type, SDL_Keycode key, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        e.key.repeat = repeat;
        return e;
    }
};

TEST_F(WindowTest, PointerTouchKeyAndTextEventsReachInput) {
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 10, 20));
    Push(Key(SDL_KEYDOWN, SDLK_SPACE));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    // SDL keeps the text in a fixed array inside the event, so the copy is bounded by its size.
    std::snprintf(text.text.text, sizeof text.text.text, "%s", "hi");
    Push(text);
    Frame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 20));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_EQ(Input::inputString(), "hi");

    // A held key's repeats are not new presses.
    Push(Key(SDL_KEYDOWN, SDLK_SPACE, 1));
    Push(Mouse(SDL_MOUSEBUTTONUP, 12, 22));
    Frame();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    // No key-up was pushed, so the key still counts as held although this frame has no new press.
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    // Touches come in 0..1 of the window and land on drawable pixels.
    Push(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    Frame();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    EXPECT_EQ(Input::GetTouch(0).position, Vec2(kWidth * 0.5f, kHeight * 0.25f));
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    Push(Finger(SDL_FINGERUP, 7, 0.5f, 0.25f));
    Frame();
    // A lifted finger is still listed in the frame that reports its end, so game code can see the
    // Ended phase.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
}

TEST_F(WindowTest, FocusMinimiseBackgroundAndQuitReachTheEngine) {
    // The recorder has to exist before the first event, or the early callbacks would be missing
    // from the list compared below.
    auto* rec = GameObject::Create("Recorder")->AddComponent<HookRecorder>();
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    Frame();
    EXPECT_FALSE(engine_->applicationFocused());
    Push(WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    // Two events in one frame: both must take effect, and in the order they were queued, which
    // gives "focus" before "pause" in the list.
    Push(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    Frame();
    EXPECT_TRUE(engine_->applicationFocused());
    EXPECT_TRUE(engine_->applicationPaused());
    Push(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    Frame();
    EXPECT_FALSE(engine_->applicationPaused());
    SDL_Event bg{};
    // Mobile systems report going to the background with their own events; they must lead to the
    // same pause and resume as minimising and restoring a window.
    bg.type = SDL_APP_WILLENTERBACKGROUND;
    Push(bg);
    Frame();
    EXPECT_TRUE(engine_->applicationPaused());
    bg.type = SDL_APP_DIDENTERFOREGROUND;
    Push(bg);
    Frame();
    EXPECT_FALSE(engine_->applicationPaused());
    // The exact list also shows that no callback came twice and that minimising sent no extra
    // "blur".
    EXPECT_EQ(rec->calls,
              (std::vector<std::string>{"blur", "focus", "pause", "resume", "pause", "resume"}));
    EXPECT_FALSE(engine_->quitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Frame();
    EXPECT_TRUE(engine_->quitRequested());
}

TEST(WindowEvents, PointsScaleToDrawablePixelsOnHighDpiScreens) {
    // Two pixels per window unit on each axis, and a drawable area of 1080 x 1920.
    EventSpace space{2, 2, 1080, 1920};
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 100;
    e.motion.y = 50;
    auto ev = TranslateSdlEvent(e, space);
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->type, InputEventType::MouseMove);
    // Mouse positions are multiplied by the scale: 100 * 2 and 50 * 2.
    EXPECT_EQ(ev->position, Vec2(200, 100));

    // SDL_Event is a union, so the mouse values would otherwise show through in the finger's
    // fields.
    e = {};
    e.type = SDL_FINGERMOTION;
    e.tfinger.fingerId = 3;
    e.tfinger.x = 0.25f;
    e.tfinger.y = 0.5f;
    ev = TranslateSdlEvent(e, space);
    ASSERT_TRUE(ev);
    EXPECT_EQ(ev->type, InputEventType::TouchMove);
    // Touch fractions are multiplied by the drawable size, not the scale: 0.25 * 1080 = 270 and
    // 0.5 * 1920 = 960.
    EXPECT_EQ(ev->position, Vec2(270, 960));

    e = {};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_X1;  // not a button the game knows
    EXPECT_FALSE(TranslateSdlEvent(e, space));
}

// SDL can send a mouse event alongside a touch, marked with SDL_TOUCH_MOUSEID. Passing both on
// would make one tap count twice.
TEST(WindowEvents, MouseCopiesOfTouchesAreDropped) {
    EventSpace space{1, 1, 540, 960};
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP, SDL_MOUSEMOTION}) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        if (type == SDL_MOUSEMOTION)
            e.motion.which = SDL_TOUCH_MOUSEID;
        else
            e.button.which = SDL_TOUCH_MOUSEID;
        EXPECT_FALSE(TranslateSdlEvent(e, space)) << type;
        // The same event with an ordinary mouse id must get through, which shows that the id alone
        // caused the drop.
        if (type == SDL_MOUSEMOTION)
            e.motion.which = 0;
        else
            e.button.which = 0;
        EXPECT_TRUE(TranslateSdlEvent(e, space)) << type;
    }
}

TEST(WindowEvents, KeysMapToTheEngineCodes) {
    // Several SDL keys may share one engine code: the Android back key acts as Escape and the
    // keypad's Enter as Return. A key without an engine code, here F1, gives None.
    const std::pair<SDL_Keycode, KeyCode> rows[] = {
        {SDLK_a, KeyCode::A},
        {SDLK_z, KeyCode::Z},
        {SDLK_0, KeyCode::Alpha0},
        {SDLK_9, KeyCode::Alpha9},
        {SDLK_ESCAPE, KeyCode::Escape},
        {SDLK_AC_BACK, KeyCode::Escape},
        {SDLK_KP_ENTER, KeyCode::Return},
        {SDLK_LEFT, KeyCode::LeftArrow},
        {SDLK_F1, KeyCode::None},
    };
    for (auto [sdl, code] : rows) EXPECT_EQ(KeyFromSdl(sdl), code) << SDL_GetKeyName(sdl);
}

TEST_F(WindowTest, OffscreenWindowHasTheAskedSize) {
    Window* w = engine_->FindSystem<Window>();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->offscreen());
    EXPECT_EQ(w->videoDriver(), "offscreen");
    // Offscreen, the drawable size equals the size asked for, and Screen has to report the same
    // numbers.
    EXPECT_EQ(w->drawableWidth(), kWidth);
    EXPECT_EQ(w->drawableHeight(), kHeight);
    EXPECT_EQ(Screen::width(), kWidth);
    EXPECT_EQ(Screen::height(), kHeight);
}

}  // namespace
}  // namespace engine::test
