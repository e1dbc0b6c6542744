// The controller's input loop: the tap opens the barrier and releases cars, the UI and the
// frozen states keep it out, and the debug keys always work.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/RailTrack.h"
#include "gameplay_test_util.h"

namespace {

using engine::Vec2;

class InputTest : public gptest::GameTest {
protected:
    // In play: the menu hidden and its fade over, the camera at the platform.
    void Play() {
        Start();
        game()->HideAndPlay();
        Run(0.5);
        ASSERT_FALSE(game()->mainMenuPanel->gameObject()->activeSelf());
    }
    int64_t Now() const { return engine::Time::frameCount(); }
    Vec2 GameView() const { return {270, 600}; }
    Vec2 SettingsControl() {
        auto* rect = engine::RectTransform::Of(game()->settingsButton->gameObject());
        return rect->screenRect().center();
    }
    bool BarrierOpen() { return platform()->barricadeAnimator->GetBool("IsOpen"); }
};

TEST_F(InputTest, HeldTapOpensTheBarrierAndReleasesCarsAtItsPace) {
    Play();
    // Stage 0 opens three spaces; every car of the second held here needs one.
    for (RailTrack* track : platform()->tracks) track->isTaken = false;
    Script().PressAtFrame(Now(), GameView());
    Step();
    EXPECT_TRUE(game()->isTapDown);
    EXPECT_TRUE(BarrierOpen());
    const float first = game()->lastCarSpawn;
    EXPECT_FLOAT_EQ(first, engine::Time::time());

    // One car at once, then one each time more than spawnCarEvery has passed.
    int releases = 1;
    float last = first;
    while (engine::Time::time() < first + 1.0f) {
        Step();
        if (game()->lastCarSpawn != last) {
            EXPECT_GT(game()->lastCarSpawn - last, game()->spawnCarEvery);
            last = game()->lastCarSpawn;
            ++releases;
        }
    }
    EXPECT_EQ(releases, 4);

    Script().ReleaseAtFrame(Now(), GameView());
    Step();
    EXPECT_FALSE(game()->isTapDown);
    EXPECT_FALSE(BarrierOpen());
    const float stopped = game()->lastCarSpawn;
    Run(1);
    EXPECT_EQ(game()->lastCarSpawn, stopped);
}

TEST_F(InputTest, PressAndReleaseInOneFrameReleaseNothing) {
    Play();
    Script().TapAtFrame(Now(), GameView());
    Step();
    EXPECT_FALSE(game()->isTapDown);
    EXPECT_FALSE(BarrierOpen());
    EXPECT_EQ(game()->lastCarSpawn, 0);
}

TEST_F(InputTest, NoCarWithoutAFreePathOrBudget) {
    Play();
    for (RailTrack* track : platform()->tracks) track->isHeadedTo = true;
    Script().PressAtFrame(Now(), GameView());
    Step();
    EXPECT_TRUE(game()->isTapDown);
    EXPECT_TRUE(BarrierOpen());
    EXPECT_EQ(game()->lastCarSpawn, 0);

    // A path frees up: the held tap releases a car at once.
    platform()->tracks[2]->isHeadedTo = false;
    Step();
    EXPECT_GT(game()->lastCarSpawn, 0);

    game()->carCount = 0;
    const float before = game()->lastCarSpawn;
    Run(1);
    EXPECT_EQ(game()->lastCarSpawn, before);
}

TEST_F(InputTest, TapThatStartsOnTheUiNeverOpensTheBarrier) {
    Play();
    Script().PressAtFrame(Now(), SettingsControl());
    Step(3);
    EXPECT_FALSE(game()->isTapDown);
    EXPECT_FALSE(BarrierOpen());
    EXPECT_EQ(game()->lastCarSpawn, 0);
}

TEST_F(InputTest, HeldTapSlidingOverTheUiIsReleased) {
    Play();
    Script().PressAtFrame(Now(), GameView());
    Step();
    ASSERT_TRUE(game()->isTapDown);
    Script().MoveAtFrame(Now(), SettingsControl());
    Step();
    EXPECT_FALSE(game()->isTapDown);
    // Back on the game view the tap stays released until pressed again.
    Script().MoveAtFrame(Now(), GameView());
    Step(2);
    EXPECT_FALSE(game()->isTapDown);
    EXPECT_FALSE(BarrierOpen());
}

TEST_F(InputTest, AnyTouchOverTheUiReleasesTheTap) {
    Play();
    Script().TouchDownAtFrame(Now(), 1, GameView());
    Step();
    ASSERT_TRUE(game()->isTapDown);
    // A second finger lands on a control while the first still holds the game view.
    Script().TouchDownAtFrame(Now(), 2, SettingsControl());
    Step();
    EXPECT_FALSE(game()->isTapDown);
}

TEST_F(InputTest, MenuFrozenPlayAndCameraFlightsIgnoreTheTap) {
    Start();
    // The menu is up.
    Script().PressAtFrame(Now(), GameView());
    Step(2);
    EXPECT_FALSE(game()->isTapDown);
    Script().ReleaseAtFrame(Now(), GameView());
    Step();

    game()->HideAndPlay();
    Run(0.5);
    for (int state = 0; state < 2; ++state) {
        SCOPED_TRACE(state);
        game()->gamePaused = state == 0;
        game()->isCameraMoving = state == 1;
        Script().PressAtFrame(Now(), GameView());
        Step(2);
        EXPECT_FALSE(game()->isTapDown);
        EXPECT_FALSE(BarrierOpen());
        Script().ReleaseAtFrame(Now(), GameView());
        Step();
    }
    EXPECT_EQ(game()->lastCarSpawn, 0);
}

TEST_F(InputTest, DebugResetKeyWorksInEveryState) {
    Start();
    auto dirty = [] {
        engine::Prefs::SetInt("Level", 9);
        engine::Prefs::SetInt("Money", 5);
        CurrentCarManager::Instance()->SetPoints(5);
    };
    for (int state = 0; state < 3; ++state) {
        SCOPED_TRACE(state);
        if (state == 1) game()->gamePaused = true;
        if (state == 2) game()->isCameraMoving = true;
        dirty();
        Script().KeyPressAtFrame(Now(), engine::KeyCode::Y);
        Step();
        EXPECT_EQ(engine::Prefs::GetInt("Level", -1), 0);
        EXPECT_EQ(engine::Prefs::GetInt("Bolt", -1), 0);
        EXPECT_EQ(engine::Prefs::GetInt("Money", -1), 1000);
        EXPECT_EQ(CurrentCarManager::Instance()->points(), 1000);
    }
    // The running stage is not touched.
    EXPECT_EQ(game()->activeLevel, 0);
}

TEST_F(InputTest, DrivingSoundFollowsTheCarsOnTheirWay) {
    Play();
    ASSERT_NE(game()->source, nullptr);
    game()->carsInLevel = 2;
    Step();
    EXPECT_TRUE(game()->source->isPlaying());
    game()->carsInLevel = 0;
    Step();
    EXPECT_FALSE(game()->source->isPlaying());
}

}  // namespace
