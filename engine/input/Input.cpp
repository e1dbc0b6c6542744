/*
 * Turns queued input events into a per-frame snapshot of mouse, touches, keys and typed text that
 * the static readers answer from. Feed puts events on a pending list; at frame start BeginFrame
 * drops the last frame's one-frame flags, ages the touches, applies the batch in feeding order and
 * rebuilds the public touch list. Between two frame starts the snapshot stays fixed, so readers
 * agree within a frame. Apply is the one place where events change state, and it calls itself to
 * derive mouse events from the touch that drives the mouse.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {
namespace {

// Indexed by the numeric value of KeyCode, so the order must match the enum: Alpha0 has value 27
// and its name sits at index 27. A new key needs its name at the same position, because an entry
// left out at the end would be a null pointer that KeyFromName then compares.
constexpr std::array<const char*, static_cast<size_t>(KeyCode::Count)> kKeyNames = {
    "None",      "A",      "B",      "C",         "D",          "E",       "F",        "G",
    "H",         "I",      "J",      "K",         "L",          "M",       "N",        "O",
    "P",         "Q",      "R",      "S",         "T",          "U",       "V",        "W",
    "X",         "Y",      "Z",      "Alpha0",    "Alpha1",     "Alpha2",  "Alpha3",   "Alpha4",
    "Alpha5",    "Alpha6", "Alpha7", "Alpha8",    "Alpha9",     "Escape",  "Space",    "Return",
    "Backspace", "Tab",    "Delete", "LeftArrow", "RightArrow", "UpArrow", "DownArrow"};

Input* Current() {
    Engine* e = Engine::TryGet();
    return e ? &e->GetSystem<Input>() : nullptr;
}

// Readers look the system up through FindSystem and treat null as no input, whereas Feed and the
// setter go through GetSystem in Current.
const Input* CurrentConst() {
    Engine* e = Engine::TryGet();
    return e ? e->FindSystem<Input>() : nullptr;
}

// Bytes are cast to unsigned char first because std::tolower is undefined for negative values,
// which a plain char may hold for non-ASCII text.
bool EqualsNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The readers return references, so their fallback values need static storage; a temporary would
// dangle.
const std::vector<Touch> kNoTouches;
const std::vector<InputEvent> kNoEvents;
const std::string kNoText;

}  // namespace

const char* KeyName(KeyCode key) {
    auto i = static_cast<size_t>(key);
    return i < kKeyNames.size() ? kKeyNames[i] : "None";
}

KeyCode KeyFromName(std::string_view name) {
    // Starts at 1 because "None" ends in the fallback return anyway.
    for (size_t i = 1; i < kKeyNames.size(); ++i)
        if (EqualsNoCase(kKeyNames[i], name)) return static_cast<KeyCode>(i);
    return KeyCode::None;
}

InputEvent InputEvent::MouseDown(Vec2 pos, int button) {
    InputEvent e;
    e.type = InputEventType::MouseDown;
    e.position = pos;
    e.button = button;
    return e;
}
InputEvent InputEvent::MouseUp(Vec2 pos, int button) {
    InputEvent e;
    e.type = InputEventType::MouseUp;
    e.position = pos;
    e.button = button;
    return e;
}
InputEvent InputEvent::MouseMove(Vec2 pos) {
    InputEvent e;
    e.type = InputEventType::MouseMove;
    e.position = pos;
    return e;
}
static InputEvent TouchEvent(InputEventType type, int64_t fingerId, Vec2 pos) {
    InputEvent e;
    e.type = type;
    e.fingerId = fingerId;
    e.position = pos;
    return e;
}
InputEvent InputEvent::TouchDown(int64_t fingerId, Vec2 pos) {
    return TouchEvent(InputEventType::TouchDown, fingerId, pos);
}
InputEvent InputEvent::TouchMove(int64_t fingerId, Vec2 pos) {
    return TouchEvent(InputEventType::TouchMove, fingerId, pos);
}
InputEvent InputEvent::TouchUp(int64_t fingerId, Vec2 pos) {
    return TouchEvent(InputEventType::TouchUp, fingerId, pos);
}
InputEvent InputEvent::TouchCancel(int64_t fingerId, Vec2 pos) {
    return TouchEvent(InputEventType::TouchCancel, fingerId, pos);
}
InputEvent InputEvent::KeyDown(KeyCode key) {
    InputEvent e;
    e.type = InputEventType::KeyDown;
    e.key = key;
    return e;
}
InputEvent InputEvent::KeyUp(KeyCode key) {
    InputEvent e;
    e.type = InputEventType::KeyUp;
    e.key = key;
    return e;
}
InputEvent InputEvent::Text(std::string utf8) {
    InputEvent e;
    e.type = InputEventType::Text;
    e.text = std::move(utf8);
    return e;
}

void Input::OnFrameStart() {
    BeginFrame();
}

// The order matters: flags and ended touches from the last frame go first, then the new events
// apply, then deltas are computed from the final positions. Held keys and buttons are left alone,
// since only an up event ends them.
void Input::BeginFrame() {
    for (Button& b : mouse_) {
        b.down = false;
        b.up = false;
    }
    std::fill(down_.begin(), down_.end(), false);
    std::fill(up_.begin(), up_.end(), false);
    text_.clear();
    applied_.clear();

    // A touch whose end was already reported is removed here, which gives its Ended or Canceled
    // phase exactly one frame of visibility.
    std::erase_if(states_, [](const TouchState& s) {
        return !s.endPending &&
               (s.touch.phase == TouchPhase::Ended || s.touch.phase == TouchPhase::Canceled);
    });
    for (TouchState& s : states_) {
        // Taken before the new events apply, so that several moves in one batch add up: from x 10
        // through 13 to 18 gives a delta of 8.
        s.lastFramePos = s.touch.position;
        if (s.endPending) {
            s.touch.phase = s.pendingPhase;
            s.endPending = false;
        } else {
            s.touch.phase = TouchPhase::Stationary;
        }
    }

    std::vector<InputEvent> work;
    // Swapping empties the queue before anything is applied, so the batch being walked is separate
    // from the list Push appends to.
    work.swap(pending_);
    for (const InputEvent& e : work) Apply(e);

    touches_.clear();
    for (TouchState& s : states_) {
        s.touch.deltaPosition =
            s.touch.phase == TouchPhase::Began ? Vec2(0, 0) : s.touch.position - s.lastFramePos;
        touches_.push_back(s.touch);
    }
}

Input::TouchState* Input::FindTouch(int64_t fingerId) {
    for (TouchState& s : states_)
        if (s.touch.fingerId == fingerId) return &s;
    return nullptr;
}

// Applies one event and records it in applied_. A mouse event derived from a touch is applied
// recursively, so it follows its touch directly in frameEvents. Mouse cases never alter states_,
// so the recursion leaves touch pointers valid.
void Input::Apply(const InputEvent& e) {
    applied_.push_back(e);
    switch (e.type) {
        case InputEventType::MouseMove:
            mousePos_ = e.position;
            mousePresent_ = true;
            break;
        case InputEventType::MouseDown:
            mousePos_ = e.position;
            mousePresent_ = true;
            // An invalid button still moves the pointer but sets no flags. A second down without
            // an up between them is no new press.
            if (Valid(e.button) && !mouse_[e.button].held) {
                mouse_[e.button].down = true;
                mouse_[e.button].held = true;
            }
            break;
        case InputEventType::MouseUp:
            mousePos_ = e.position;
            mousePresent_ = true;
            if (Valid(e.button) && mouse_[e.button].held) {
                mouse_[e.button].up = true;
                mouse_[e.button].held = false;
            }
            break;
        case InputEventType::TouchDown: {
            TouchState* s = FindTouch(e.fingerId);
            if (s && s->touch.phase != TouchPhase::Ended &&
                s->touch.phase != TouchPhase::Canceled && !s->endPending) {
                // Down again for a finger that never lifted: the platform lost an up.
                s->touch.position = e.position;
                break;
            }
            // Keeps at most one entry per finger id, which FindTouch relies on. The pointer
            // difference is the entry's index, and s must not be used after the erase.
            if (s) states_.erase(states_.begin() + (s - states_.data()));
            TouchState fresh;
            fresh.touch.fingerId = e.fingerId;
            fresh.touch.position = e.position;
            fresh.touch.phase = TouchPhase::Began;
            fresh.lastFramePos = e.position;
            states_.push_back(fresh);
            // One finger drives the mouse until it lifts or is cancelled. Other fingers already
            // down do not inherit it; the next new touch does.
            if (simulateMouseWithTouches && !mouseFingerActive_) {
                mouseFinger_ = e.fingerId;
                mouseFingerActive_ = true;
                InputEvent m = InputEvent::MouseDown(e.position, 0);
                m.synthetic = true;
                Apply(m);
            }
            break;
        }
        case InputEventType::TouchMove: {
            TouchState* s = FindTouch(e.fingerId);
            if (!s || s->endPending || s->touch.phase == TouchPhase::Ended ||
                s->touch.phase == TouchPhase::Canceled)
                break;
            s->touch.position = e.position;
            // Began outlasts a move in the same batch, so readers still see the touch start.
            if (s->touch.phase != TouchPhase::Began) s->touch.phase = TouchPhase::Moved;
            if (mouseFingerActive_ && mouseFinger_ == e.fingerId) {
                InputEvent m = InputEvent::MouseMove(e.position);
                m.synthetic = true;
                Apply(m);
            }
            break;
        }
        case InputEventType::TouchUp:
        case InputEventType::TouchCancel: {
            TouchState* s = FindTouch(e.fingerId);
            if (!s || s->endPending || s->touch.phase == TouchPhase::Ended ||
                s->touch.phase == TouchPhase::Canceled)
                break;
            TouchPhase end =
                e.type == InputEventType::TouchUp ? TouchPhase::Ended : TouchPhase::Canceled;
            s->touch.position = e.position;
            // For a down and up in one batch, frame N reports Began, frame N+1 Ended, and frame
            // N+2 drops the touch.
            if (s->touch.phase == TouchPhase::Began) {
                s->endPending = true;
                s->pendingPhase = end;
            } else {
                s->touch.phase = end;
            }
            // Tests the active finger rather than simulateMouseWithTouches, so the button is
            // released even if simulation was switched off mid-touch. A cancel releases it too.
            if (mouseFingerActive_ && mouseFinger_ == e.fingerId) {
                mouseFingerActive_ = false;
                InputEvent m = InputEvent::MouseUp(e.position, 0);
                m.synthetic = true;
                Apply(m);
            }
            break;
        }
        case InputEventType::KeyDown: {
            auto i = static_cast<size_t>(e.key);
            // The range check guards the vector indexing below, which has none of its own.
            if (e.key == KeyCode::None || i >= kKeys) break;
            // Only the change from released to held counts as a press, which filters out key
            // repeats.
            if (!held_[i]) {
                down_[i] = true;
                held_[i] = true;
            }
            break;
        }
        case InputEventType::KeyUp: {
            auto i = static_cast<size_t>(e.key);
            if (e.key == KeyCode::None || i >= kKeys) break;
            if (held_[i]) {
                up_[i] = true;
                held_[i] = false;
            }
            break;
        }
        case InputEventType::Text:
            text_ += e.text;
            break;
    }
}

// Counts presses that began this frame, not keys still held. A touch counts only through its
// simulated mouse button.
bool Input::anyDown() const {
    if (std::find(down_.begin(), down_.end(), true) != down_.end()) return true;
    for (const Button& b : mouse_)
        if (b.down) return true;
    return false;
}

// With no engine running the event is dropped, not kept for later.
void Input::Feed(const InputEvent& event) {
    if (Input* in = Current()) in->Push(event);
}

void Input::SetSimulateMouseWithTouches(bool on) {
    if (Input* in = Current()) in->simulateMouseWithTouches = on;
}

bool Input::GetMouseButtonDown(int button) {
    const Input* in = CurrentConst();
    return in && in->mouseDown(button);
}
bool Input::GetMouseButton(int button) {
    const Input* in = CurrentConst();
    return in && in->mouseHeld(button);
}
bool Input::GetMouseButtonUp(int button) {
    const Input* in = CurrentConst();
    return in && in->mouseUp(button);
}
Vec2 Input::mousePosition() {
    const Input* in = CurrentConst();
    return in ? in->mousePos() : Vec2(0, 0);
}
int Input::touchCount() {
    const Input* in = CurrentConst();
    return in ? static_cast<int>(in->touchList().size()) : 0;
}
// A bad index yields a default Touch, whose phase is Began, so check touchCount first.
Touch Input::GetTouch(int index) {
    const Input* in = CurrentConst();
    if (!in || index < 0 || index >= static_cast<int>(in->touchList().size())) return Touch{};
    return in->touchList()[static_cast<size_t>(index)];
}
// The list is rebuilt at each frame start, so don't keep element pointers or iterators across
// frames.
const std::vector<Touch>& Input::touches() {
    const Input* in = CurrentConst();
    return in ? in->touchList() : kNoTouches;
}
bool Input::GetKeyDown(KeyCode key) {
    const Input* in = CurrentConst();
    return in && in->keyDown(key);
}
bool Input::GetKey(KeyCode key) {
    const Input* in = CurrentConst();
    return in && in->keyHeld(key);
}
bool Input::GetKeyUp(KeyCode key) {
    const Input* in = CurrentConst();
    return in && in->keyUp(key);
}
bool Input::anyKeyDown() {
    const Input* in = CurrentConst();
    return in && in->anyDown();
}
const std::string& Input::inputString() {
    const Input* in = CurrentConst();
    return in ? in->text() : kNoText;
}
const std::vector<InputEvent>& Input::frameEvents() {
    const Input* in = CurrentConst();
    return in ? in->events() : kNoEvents;
}

}  // namespace engine
