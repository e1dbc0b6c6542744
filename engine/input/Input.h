#pragma once
// Pointer, touches and keys as the engine sees them. The platform layer (the window's event pump)
// turns its native events into InputEvent records and calls Input::Feed; tests and the autoplay
// bot feed the same records through ScriptedInput. No platform type appears here.
//
// Positions are screen points: drawable pixels with the origin at the top left and y growing
// downwards (engine/render/Screen.h), the space of cameras' WorldToScreenPoint and of the UI.
//
// On a phone the platform also synthesises mouse events from touches; the pump drops those and
// Input itself turns the first touch into mouse button 0 (simulateMouseWithTouches), so scripted
// touches behave the same way.
//
// Frame semantics: events fed at any time are queued; Input::OnFrameStart (order kOrder) starts a
// new frame and applies everything queued so far. A window pump should therefore feed from a
// system whose order is lower than kOrder, or before Engine::Step.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

// clang-format off
enum class KeyCode : uint16_t {
    None = 0,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    Escape, Space, Return, Backspace, Tab, Delete,
    LeftArrow, RightArrow, UpArrow, DownArrow,
    Count
};
// clang-format on

// "A", "Alpha1", "Space", ... (for logs and settings); "None" for unknown codes.
const char* KeyName(KeyCode key);
// The inverse of KeyName, case-insensitive; KeyCode::None when the name is unknown.
KeyCode KeyFromName(std::string_view name);

enum class InputEventType : uint8_t {
    MouseDown,    // button, position
    MouseUp,      // button, position
    MouseMove,    // position
    TouchDown,    // fingerId, position
    TouchMove,    // fingerId, position
    TouchUp,      // fingerId, position
    TouchCancel,  // fingerId, position
    KeyDown,      // key (repeats of a held key are dropped)
    KeyUp,        // key
    Text,         // text: UTF-8 typed characters, for input fields
};

struct InputEvent {
    InputEventType type = InputEventType::MouseMove;
    int button = 0;        // 0 primary, 1 secondary, 2 middle
    int64_t fingerId = 0;  // touches only
    Vec2 position{0, 0};   // window pixels, top-left origin
    KeyCode key = KeyCode::None;
    std::string text;
    // Mouse events made from a touch; the event system ignores them (the touch itself acts).
    bool synthetic = false;

    static InputEvent MouseDown(Vec2 pos, int button = 0);
    static InputEvent MouseUp(Vec2 pos, int button = 0);
    static InputEvent MouseMove(Vec2 pos);
    static InputEvent TouchDown(int64_t fingerId, Vec2 pos);
    static InputEvent TouchMove(int64_t fingerId, Vec2 pos);
    static InputEvent TouchUp(int64_t fingerId, Vec2 pos);
    static InputEvent TouchCancel(int64_t fingerId, Vec2 pos);
    static InputEvent KeyDown(KeyCode key);
    static InputEvent KeyUp(KeyCode key);
    static InputEvent Text(std::string utf8);
};

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int64_t fingerId = 0;
    Vec2 position{0, 0};
    Vec2 deltaPosition{0, 0};  // movement since the previous frame
    TouchPhase phase = TouchPhase::Began;
};

// The per-frame input state. The static readers answer for the running engine's Input system
// (created on first use); with no engine running they answer "nothing pressed".
class Input : public System {
public:
    static constexpr int kOrder = -100;
    static constexpr int kMouseButtons = 3;

    int order() const override { return kOrder; }
    void OnFrameStart() override;

    // Queues an event for the next frame start. Safe to call at any time on the main thread.
    static void Feed(const InputEvent& event);

    // The first touch also drives mouse button 0 and the mouse position (on by default).
    static void SetSimulateMouseWithTouches(bool on);

    // Pressed this frame / held (or pressed this frame) / released this frame. A press and a
    // release inside one frame report both Down and Up that frame.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 mousePosition();

    // Current touches, in the order they began. A touch that ends is reported once with phase
    // Ended or Canceled and then dropped. A touch that begins and ends inside one frame is
    // reported Began that frame and Ended the next, so that every touch is seen beginning.
    static int touchCount();
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();

    static bool GetKeyDown(KeyCode key);
    static bool GetKey(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool anyKeyDown();
    // UTF-8 text typed this frame.
    static const std::string& inputString();

    // The events applied at this frame's start, in the order they were fed (the event system
    // uses these so that a press and release inside one frame still click).
    static const std::vector<InputEvent>& frameEvents();

    // Instance side of the static readers.
    void Push(const InputEvent& event) { pending_.push_back(event); }
    void BeginFrame();
    bool mouseDown(int b) const { return Valid(b) && mouse_[b].down; }
    bool mouseHeld(int b) const { return Valid(b) && (mouse_[b].held || mouse_[b].down); }
    bool mouseUp(int b) const { return Valid(b) && mouse_[b].up; }
    Vec2 mousePos() const { return mousePos_; }
    const std::vector<Touch>& touchList() const { return touches_; }
    bool keyDown(KeyCode k) const { return KeyBit(down_, k); }
    bool keyHeld(KeyCode k) const { return KeyBit(held_, k) || KeyBit(down_, k); }
    bool keyUp(KeyCode k) const { return KeyBit(up_, k); }
    bool anyDown() const;
    const std::string& text() const { return text_; }
    const std::vector<InputEvent>& events() const { return applied_; }
    // Whether any mouse event (real or made from a touch) has arrived yet.
    bool mousePresent() const { return mousePresent_; }
    bool simulateMouseWithTouches = true;

private:
    struct Button {
        bool down = false, held = false, up = false;
    };
    struct TouchState {
        Touch touch;
        Vec2 lastFramePos{0, 0};
        bool endPending = false;  // ended in the frame it began: report Ended next frame
        TouchPhase pendingPhase = TouchPhase::Ended;
    };
    static constexpr size_t kKeys = static_cast<size_t>(KeyCode::Count);
    static bool Valid(int b) { return b >= 0 && b < kMouseButtons; }
    static bool KeyBit(const std::vector<bool>& bits, KeyCode k) {
        auto i = static_cast<size_t>(k);
        return i < bits.size() && bits[i];
    }
    void Apply(const InputEvent& e);
    TouchState* FindTouch(int64_t fingerId);

    std::vector<InputEvent> pending_;
    std::vector<InputEvent> applied_;
    Button mouse_[kMouseButtons];
    Vec2 mousePos_{0, 0};
    std::vector<TouchState> states_;
    std::vector<Touch> touches_;
    std::vector<bool> down_ = std::vector<bool>(kKeys), held_ = std::vector<bool>(kKeys),
                      up_ = std::vector<bool>(kKeys);
    std::string text_;
    bool mousePresent_ = false;
    int64_t mouseFinger_ = -1;  // the touch that drives the simulated mouse, -1 none
    bool mouseFingerActive_ = false;
};

}  // namespace engine
