// Per-frame input state fed through Input::Feed and ScriptedInput on a headless engine.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

class InputTest : public ::testing::Test {
protected:
    Engine engine;
    // Taken from the engine, so the engine has to be declared first: members are initialised in
    // the order of their declaration.
    ScriptedInput& script = engine.GetSystem<ScriptedInput>();

    struct MouseState {
        bool down, held, up;
        bool operator==(const MouseState&) const = default;
    };
    // Runs one frame and reports button 0 as the game would see it during that frame.
    MouseState Frame() {
        engine.Step();
        return Now();
    }
    static MouseState Now() {
        return {Input::GetMouseButtonDown(0), Input::GetMouseButton(0), Input::GetMouseButtonUp(0)};
    }
};

TEST_F(InputTest, PressAndReleaseInsideOneFrameReportBoth) {
    Input::Feed(InputEvent::MouseDown({10, 20}));
    Input::Feed(InputEvent::MouseUp({12, 22}));
    // Held reads true for this frame although the button is up again by its end, so code that
    // looks at the held state alone still sees the click.
    EXPECT_EQ(Frame(), (MouseState{true, true, true}));
    EXPECT_EQ(Input::mousePosition(), Vec2(12, 22));
    EXPECT_EQ(Frame(), (MouseState{false, false, false}));
}

TEST_F(InputTest, HeldButtonIsDownOnceThenHeldThenUpOnce) {
    // Frames count from 0, so row i of the table below is frame i. Held is already false in the
    // release frame 4, unlike in a click that starts and ends in one frame.
    script.PressAtFrame(1, {5, 5}).ReleaseAtFrame(4, {5, 5});
    std::vector<MouseState> seen;
    for (int i = 0; i < 6; ++i) seen.push_back(Frame());
    const std::vector<MouseState> expected = {
        {false, false, false}, {true, true, false},  {false, true, false},
        {false, true, false},  {false, false, true}, {false, false, false},
    };
    EXPECT_EQ(seen, expected);
}

TEST_F(InputTest, OtherButtonsAndStrayReleasesAreSeparate) {
    Input::Feed(InputEvent::MouseUp({0, 0}, 0));  // never pressed: no release reported
    Input::Feed(InputEvent::MouseDown({0, 0}, 1));
    engine.Step();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    EXPECT_FALSE(Input::GetMouseButtonDown(7));
}

TEST_F(InputTest, TouchPhasesFollowTheFinger) {
    script.TouchDownAtFrame(0, 7, {100, 100})
        .TouchMoveAtFrame(1, 7, {110, 95})
        .TouchUpAtFrame(3, 7, {110, 95});
    struct Row {
        int count;
        TouchPhase phase;
        Vec2 delta;
    };
    // Frame 2 has no event, yet the finger is still there and reads as Stationary. The delta is
    // the step since the frame before, (110 - 100, 95 - 100). Ended is reported in frame 3 with
    // the touch still counted; the count drops one frame later, and that last row's phase and
    // delta go unread.
    const Row rows[] = {
        {1, TouchPhase::Began, {0, 0}},      {1, TouchPhase::Moved, {10, -5}},
        {1, TouchPhase::Stationary, {0, 0}}, {1, TouchPhase::Ended, {0, 0}},
        {0, TouchPhase::Began, {0, 0}},
    };
    for (size_t f = 0; f < std::size(rows); ++f) {
        engine.Step();
        SCOPED_TRACE("frame " + std::to_string(f));
        ASSERT_EQ(Input::touchCount(), rows[f].count);
        if (rows[f].count == 0) continue;
        Touch t = Input::GetTouch(0);
        EXPECT_EQ(t.fingerId, 7);
        EXPECT_EQ(t.phase, rows[f].phase);
        EXPECT_EQ(t.deltaPosition, rows[f].delta);
    }
}

TEST_F(InputTest, TouchEndedInTheFrameItBeganIsSeenBeganThenEnded) {
    Input::Feed(InputEvent::TouchDown(2, {50, 60}));
    Input::Feed(InputEvent::TouchCancel(2, {50, 60}));
    engine.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
    // A touch has a single phase per frame, so its end waits for this step, in which nothing new
    // is fed. A mouse button can report down and up together and needs no such wait.
    engine.Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
    engine.Step();
    EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, FirstTouchDrivesTheMouseAndSecondDoesNot) {
    Input::Feed(InputEvent::TouchDown(1, {10, 10}));
    Input::Feed(InputEvent::TouchDown(2, {300, 300}));
    engine.Step();
    EXPECT_EQ(Input::touchCount(), 2);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(10, 10));
    // Of the two touches fed, the first adds a mouse press marked synthetic; the second adds none.
    int synthetic = 0;
    for (const InputEvent& e : Input::frameEvents()) synthetic += e.synthetic ? 1 : 0;
    EXPECT_EQ(synthetic, 1);

    Input::Feed(InputEvent::TouchUp(2, {300, 300}));
    engine.Step();
    EXPECT_FALSE(Input::GetMouseButtonUp(0));
    EXPECT_TRUE(Input::GetMouseButton(0));
    Input::Feed(InputEvent::TouchUp(1, {20, 20}));
    engine.Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(20, 20));

    // No finger is down at this point, so finger 3 would press the mouse as a first touch if the
    // switch were still on.
    Input::SetSimulateMouseWithTouches(false);
    Input::Feed(InputEvent::TouchDown(3, {1, 1}));
    engine.Step();
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
}

TEST_F(InputTest, KeysDownHeldUpAndTypedText) {
    Input::Feed(InputEvent::KeyDown(KeyCode::Y));
    Input::Feed(InputEvent::KeyDown(KeyCode::Y));  // auto-repeat is not a new press
    Input::Feed(InputEvent::Text("hé"));
    engine.Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Y));
    EXPECT_TRUE(Input::anyKeyDown());
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::U));
    EXPECT_EQ(Input::inputString(), "hé");
    engine.Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Y));
    EXPECT_TRUE(Input::GetKey(KeyCode::Y));
    EXPECT_EQ(Input::inputString(), "");
    script.KeyUpAtFrame(Time::frameCount(), KeyCode::Y)
        .KeyPressAtFrame(Time::frameCount(), KeyCode::U);
    engine.Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Y));
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::U));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::U));
}

TEST_F(InputTest, ScriptByGameTimeFallsDueOnTheFirstFrameThatReachesIt) {
    // 60 frames a second: frame k ends its clock advance at (k + 1) / 60 s.
    script.TapAt(0.05, {1, 2}, 0.1);  // press in frame 2 (0.05 s), release in frame 8 (0.15 s)
    // Minus 1 means not seen. The loop overwrites the number, so a second press or release in a
    // later frame would show up as a wrong one.
    int pressFrame = -1, releaseFrame = -1;
    for (int f = 0; f < 12; ++f) {
        engine.Step();
        if (Input::GetMouseButtonDown(0)) pressFrame = f;
        if (Input::GetMouseButtonUp(0)) releaseFrame = f;
    }
    EXPECT_EQ(pressFrame, 2);
    EXPECT_EQ(releaseFrame, 8);
    EXPECT_TRUE(script.finished());
}

TEST_F(InputTest, EntriesDueTogetherKeepTheirOrderAndLateOnesFeedAtOnce) {
    engine.Step();
    engine.Step();
    // Added after its frame has passed: fed at the next frame start, in insertion order.
    script.ReleaseAtFrame(0, {3, 3}).PressAtFrame(0, {3, 3});
    EXPECT_EQ(script.pending(), 2u);
    engine.Step();
    // In the other order the same two entries would read {true, true, true}, as for a click inside
    // one frame.
    EXPECT_EQ(Now(), (MouseState{true, true, false}));  // the stray release came first
    EXPECT_EQ(script.pending(), 0u);
}

TEST(InputKeyNames, RoundTripAndUnknown) {
    // Count is the end mark, not a key. Two codes sharing one name would fail here, since the name
    // leads back to one of them.
    for (int k = 1; k < static_cast<int>(KeyCode::Count); ++k) {
        auto key = static_cast<KeyCode>(k);
        EXPECT_EQ(KeyFromName(KeyName(key)), key) << KeyName(key);
    }
    EXPECT_EQ(KeyFromName("space"), KeyCode::Space);
    EXPECT_EQ(KeyFromName("F13"), KeyCode::None);
    EXPECT_STREQ(KeyName(KeyCode::Count), "None");
}

// There is no fixture, so no engine is alive: feeding has to leave no trace, and asking for a
// touch past the count gives one with finger id 0.
TEST(InputWithoutEngine, ReadsAsNothingPressed) {
    Input::Feed(InputEvent::MouseDown({1, 1}));
    EXPECT_FALSE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
}

}  // namespace
