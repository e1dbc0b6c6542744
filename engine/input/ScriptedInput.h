#pragma once
// A timeline of input events fed into Input at given frames or game times, through the same path
// as the window's event pump. Tests script whole interactions up front; the autoplay bot appends
// as it goes (an entry due now is fed at the next frame start).
//
//   auto& script = engine.GetSystem<engine::ScriptedInput>();
//   script.TapAtFrame(3, {270, 480});                 // down and up inside frame 3
//   script.PressAt(1.0, {270, 480}).ReleaseAt(2.5, {270, 480});
//   script.TouchDownAtFrame(10, 7, {100, 100}).TouchUpAtFrame(12, 7, {100, 100});
#include <cstdint>
#include <vector>

#include "engine/input/Input.h"

namespace engine {

class ScriptedInput : public System {
public:
    ScriptedInput();
    // Just before Input, so that what is due this frame counts this frame.
    int order() const override { return Input::kOrder - 10; }
    void OnFrameStart() override;

    // Frame numbers are Time::frameCount() during that frame (the first frame is 0); times are
    // game seconds: an entry is due on the first frame whose game time reaches it.
    ScriptedInput& AtFrame(int64_t frame, const InputEvent& event);
    ScriptedInput& AtTime(double gameSeconds, const InputEvent& event);

    ScriptedInput& PressAtFrame(int64_t frame, Vec2 pos, int button = 0);
    ScriptedInput& ReleaseAtFrame(int64_t frame, Vec2 pos, int button = 0);
    // Down and up inside the same frame.
    ScriptedInput& TapAtFrame(int64_t frame, Vec2 pos, int button = 0);
    ScriptedInput& MoveAtFrame(int64_t frame, Vec2 pos);
    ScriptedInput& TouchDownAtFrame(int64_t frame, int64_t fingerId, Vec2 pos);
    ScriptedInput& TouchMoveAtFrame(int64_t frame, int64_t fingerId, Vec2 pos);
    ScriptedInput& TouchUpAtFrame(int64_t frame, int64_t fingerId, Vec2 pos);
    ScriptedInput& KeyDownAtFrame(int64_t frame, KeyCode key);
    ScriptedInput& KeyUpAtFrame(int64_t frame, KeyCode key);
    // Key down and up inside the same frame.
    ScriptedInput& KeyPressAtFrame(int64_t frame, KeyCode key);
    ScriptedInput& TextAtFrame(int64_t frame, std::string utf8);

    ScriptedInput& PressAt(double gameSeconds, Vec2 pos, int button = 0);
    ScriptedInput& ReleaseAt(double gameSeconds, Vec2 pos, int button = 0);
    // Press at the time, release holdSeconds later (0: the same frame).
    ScriptedInput& TapAt(double gameSeconds, Vec2 pos, double holdSeconds = 0);
    ScriptedInput& TouchDownAt(double gameSeconds, int64_t fingerId, Vec2 pos);
    ScriptedInput& TouchUpAt(double gameSeconds, int64_t fingerId, Vec2 pos);
    ScriptedInput& KeyPressAt(double gameSeconds, KeyCode key);

    // Entries not fed yet.
    size_t pending() const { return entries_.size(); }
    bool finished() const { return pending() == 0; }
    void Clear();

private:
    struct Entry {
        bool byFrame;
        int64_t frame;
        double time;
        InputEvent event;
    };
    ScriptedInput& Add(Entry e);
    bool Due(const Entry& e, int64_t frame, double time) const;

    // Not yet fed, in insertion order: entries that fall due together keep that order.
    std::vector<Entry> entries_;
};

}  // namespace engine
