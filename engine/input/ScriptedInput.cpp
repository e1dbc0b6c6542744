/*
 * Keeps a list of input events, each tagged with a frame number or a game time, and feeds the due
 * ones into Input when a frame starts. The builder calls all end in AtFrame or AtTime, which
 * append through Add and return the object, so that calls chain. OnFrameStart then splits the list
 * into what is fed now and what stays. Nothing is sorted: entries that are due together go out in
 * the order they were added.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/time/Time.h"

namespace engine {
namespace {
// Game time is summed from float frame times; a script written in round seconds must not miss
// its frame by a rounding error.
constexpr double kTimeSlack = 1e-6;
}  // namespace

ScriptedInput::ScriptedInput() {
    // Input must exist before the first frame, or what is due then would wait a frame.
    if (Engine* e = Engine::TryGet()) e->GetSystem<Input>();
}

void ScriptedInput::OnFrameStart() {
    if (entries_.empty()) return;
    const int64_t frame = Time::frameCount();
    const double time = Time::timeAsDouble();
    // What is not due moves to a new list in its old order, so a later frame still feeds it in
    // insertion order.
    std::vector<Entry> keep;
    keep.reserve(entries_.size());
    for (Entry& e : entries_) {
        if (Due(e, frame, time))
            Input::Feed(e.event);
        else
            keep.push_back(std::move(e));
    }
    entries_.swap(keep);
}

// Tests for "reached", not "equal": an entry added for frame 3 when frame 5 is starting is fed at
// once rather than never. With the slack, an entry for 1.0 is already due at a summed time of
// 0.9999995.
bool ScriptedInput::Due(const Entry& e, int64_t frame, double time) const {
    return e.byFrame ? e.frame <= frame : e.time <= time + kTimeSlack;
}

ScriptedInput& ScriptedInput::Add(Entry e) {
    entries_.push_back(std::move(e));
    return *this;
}

void ScriptedInput::Clear() {
    entries_.clear();
}

ScriptedInput& ScriptedInput::AtFrame(int64_t frame, const InputEvent& event) {
    return Add(Entry{true, frame, 0, event});
}
ScriptedInput& ScriptedInput::AtTime(double gameSeconds, const InputEvent& event) {
    return Add(Entry{false, 0, gameSeconds, event});
}

ScriptedInput& ScriptedInput::PressAtFrame(int64_t frame, Vec2 pos, int button) {
    return AtFrame(frame, InputEvent::MouseDown(pos, button));
}
ScriptedInput& ScriptedInput::ReleaseAtFrame(int64_t frame, Vec2 pos, int button) {
    return AtFrame(frame, InputEvent::MouseUp(pos, button));
}
ScriptedInput& ScriptedInput::TapAtFrame(int64_t frame, Vec2 pos, int button) {
    // The press has to be appended first: both entries fall due in the same frame, and only
    // insertion order puts down before up.
    return PressAtFrame(frame, pos, button).ReleaseAtFrame(frame, pos, button);
}
ScriptedInput& ScriptedInput::MoveAtFrame(int64_t frame, Vec2 pos) {
    return AtFrame(frame, InputEvent::MouseMove(pos));
}
ScriptedInput& ScriptedInput::TouchDownAtFrame(int64_t frame, int64_t fingerId, Vec2 pos) {
    return AtFrame(frame, InputEvent::TouchDown(fingerId, pos));
}
ScriptedInput& ScriptedInput::TouchMoveAtFrame(int64_t frame, int64_t fingerId, Vec2 pos) {
    return AtFrame(frame, InputEvent::TouchMove(fingerId, pos));
}
ScriptedInput& ScriptedInput::TouchUpAtFrame(int64_t frame, int64_t fingerId, Vec2 pos) {
    return AtFrame(frame, InputEvent::TouchUp(fingerId, pos));
}
ScriptedInput& ScriptedInput::KeyDownAtFrame(int64_t frame, KeyCode key) {
    return AtFrame(frame, InputEvent::KeyDown(key));
}
ScriptedInput& ScriptedInput::KeyUpAtFrame(int64_t frame, KeyCode key) {
    return AtFrame(frame, InputEvent::KeyUp(key));
}
ScriptedInput& ScriptedInput::KeyPressAtFrame(int64_t frame, KeyCode key) {
    return KeyDownAtFrame(frame, key).KeyUpAtFrame(frame, key);
}
ScriptedInput& ScriptedInput::TextAtFrame(int64_t frame, std::string utf8) {
    return AtFrame(frame, InputEvent::Text(std::move(utf8)));
}

ScriptedInput& ScriptedInput::PressAt(double t, Vec2 pos, int button) {
    return AtTime(t, InputEvent::MouseDown(pos, button));
}
ScriptedInput& ScriptedInput::ReleaseAt(double t, Vec2 pos, int button) {
    return AtTime(t, InputEvent::MouseUp(pos, button));
}
ScriptedInput& ScriptedInput::TapAt(double t, Vec2 pos, double holdSeconds) {
    // A hold of 0.5 from t = 1.0 gives a release due at 1.5. With a hold of 0 both times are equal
    // and the press goes first because it was added first.
    return PressAt(t, pos).ReleaseAt(t + holdSeconds, pos);
}
ScriptedInput& ScriptedInput::TouchDownAt(double t, int64_t fingerId, Vec2 pos) {
    return AtTime(t, InputEvent::TouchDown(fingerId, pos));
}
ScriptedInput& ScriptedInput::TouchUpAt(double t, int64_t fingerId, Vec2 pos) {
    return AtTime(t, InputEvent::TouchUp(fingerId, pos));
}
ScriptedInput& ScriptedInput::KeyPressAt(double t, KeyCode key) {
    return AtTime(t, InputEvent::KeyDown(key)).AtTime(t, InputEvent::KeyUp(key));
}

}  // namespace engine
