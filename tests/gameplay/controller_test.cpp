// The controller's menu, camera, light, sky, sound, flash, message and progress operations.
#include <gtest/gtest.h>

#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/LevelInfoManager.h"
#include "gameplay_test_util.h"

namespace {

// Runs the controller's operations in the whole game scene and reads the results back from the
// scene objects, the preferences and the audio state. Each test calls Start first, because the
// engine and the scene exist only from then on. Effects that a call applies at once are checked
// straight after it, while flights, fades and delayed calls are checked after Run has moved the
// virtual clock past a chosen moment. Several tests depend on the order of their calls, since the
// controller remembers earlier ones, such as how often the menu was hidden or which sky pair comes
// next.
class ControllerTest : public gptest::GameTest {
protected:
    engine::Vec3 CameraAt() { return game()->playerCamera->transform()->position(); }
    // Returns the distance itself, not a yes or no, so each caller picks its limit: a tiny one for
    // having arrived, a large one for still being on the way.
    float Near(const engine::Vec3& a, const engine::Vec3& b) { return glm::distance(a, b); }
};

TEST_F(ControllerTest, OnlyTheFirstMenuHideFliesTheCamera) {
    Start();
    const engine::Vec3 menu = game()->cameraMenuPos->position();
    const engine::Vec3 play = platform()->cameraPos->position();
    EXPECT_LT(Near(CameraAt(), menu), 1e-4f);

    game()->HideMainMenu();
    EXPECT_TRUE(game()->isCameraMoving);
    EXPECT_EQ(game()->gameStartIndex, 1);
    // Sampled in mid-flight: the camera must be clear of both ends, which rules out a jump. By
    // 0.45 s in total it has landed.
    Run(0.2);
    EXPECT_GT(Near(CameraAt(), menu), 1.0f);
    EXPECT_GT(Near(CameraAt(), play), 1.0f);
    Run(0.25);
    EXPECT_FALSE(game()->isCameraMoving);
    EXPECT_LT(Near(CameraAt(), play), 1e-3f);
    EXPECT_FALSE(game()->mainMenuPanel->gameObject()->activeSelf());
    EXPECT_TRUE(game()->mainOverlayPanel->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(game()->mainOverlayPanel->alpha, 1);
    EXPECT_TRUE(game()->coinsParent->activeSelf());

    // Back in the menu the camera returns to its menu pose; the next hide leaves it there.
    game()->ShowMainMenu(false);
    EXPECT_LT(Near(CameraAt(), menu), 1e-4f);
    EXPECT_FALSE(game()->coinsParent->activeSelf());
    game()->HideMainMenu();
    EXPECT_FALSE(game()->isCameraMoving);
    Run(0.5);
    EXPECT_LT(Near(CameraAt(), menu), 1e-4f);
    EXPECT_EQ(game()->gameStartIndex, 2);
}

TEST_F(ControllerTest, PlayMakesInputLiveDuringTheFirstFlight) {
    Start();
    game()->HideAndPlay();
    // The flag is what keeps taps out, not the flight itself, so HideAndPlay clears it at once
    // while the camera is still travelling.
    EXPECT_FALSE(game()->isCameraMoving);
    Run(0.2);
    // The camera still flies.
    EXPECT_GT(Near(CameraAt(), platform()->cameraPos->position()), 0.5f);
}

TEST_F(ControllerTest, AnimatedMenuAndTheLosePanel) {
    Start();
    game()->HideAndPlay();
    Run(0.5);
    game()->ShowMainMenu(true);
    EXPECT_TRUE(game()->mainMenuPanel->gameObject()->activeSelf());
    // The panel is switched on before its fade starts, so it is active but fully transparent on
    // the frame of the call.
    EXPECT_FLOAT_EQ(game()->mainMenuPanel->alpha, 0);
    Run(0.65);
    EXPECT_FLOAT_EQ(game()->mainMenuPanel->alpha, 1);
    EXPECT_FALSE(game()->mainOverlayPanel->gameObject()->activeSelf());
    EXPECT_FALSE(game()->shopPanel->activeSelf());
    EXPECT_EQ(game()->shopPanel->transform()->position(), game()->shopOutsidePos->position());

    // While the lose panel is up the menu stays away.
    game()->HideAndPlay();
    Run(0.5);
    // The menu was hidden again just before, so finding it inactive afterwards shows that both the
    // animated and the immediate call were refused.
    game()->losePanel->gameObject()->SetActive(true);
    game()->ShowMainMenu(true);
    game()->ShowMainMenu(false);
    EXPECT_FALSE(game()->mainMenuPanel->gameObject()->activeSelf());
}

TEST_F(ControllerTest, SoundSwitchSilencesEverythingAndIsRemembered) {
    Start();
    EXPECT_TRUE(game()->musicOn);
    EXPECT_FLOAT_EQ(engine::Audio::masterVolume(), 1);
    game()->SwitchMusic();
    EXPECT_FALSE(game()->musicOn);
    EXPECT_FLOAT_EQ(engine::Audio::masterVolume(), 0);
    EXPECT_EQ(engine::Prefs::GetInt("Audio", -1), 0);
    EXPECT_EQ(game()->musicButton->sprite.name, game()->musicOffSprite.name);
    game()->sfxSource->PlayOneShot(game()->boom);
    for (const auto& voice : engine::Audio::voices()) EXPECT_FALSE(voice.audible()) << voice.clip;

    // The next start reads the switch back.
    engine_.reset();
    // The preference store stays open until TearDown, so the new engine finds the stored 0. The
    // old engine was reset first because the assignment in Start would otherwise build the new one
    // while the old one still lived.
    Start();
    EXPECT_FALSE(game()->musicOn);
    EXPECT_FLOAT_EQ(engine::Audio::masterVolume(), 0);
    game()->SwitchMusic();
    EXPECT_EQ(engine::Prefs::GetInt("Audio", -1), 1);
    EXPECT_FLOAT_EQ(engine::Audio::masterVolume(), 1);
}

TEST_F(ControllerTest, SignalLight) {
    Start();
    auto emits = [](const std::shared_ptr<engine::Material>& m) {
        return m->IsKeywordEnabled("_EMISSION");
    };
    // Every stage starts red (the crossing zone turns it green on its first frame when empty).
    game()->SetActiveLevel(0, false, true);
    // Checked without stepping a frame, because the crossing zone could already turn the signal
    // green on the next one.
    EXPECT_FALSE(emits(game()->greenLight));
    EXPECT_TRUE(emits(game()->redLight));
    EXPECT_EQ(platform()->spotlight->color, engine::Color::Red());
    game()->SetLight(1);
    EXPECT_TRUE(emits(game()->greenLight));
    EXPECT_FALSE(emits(game()->redLight));
    EXPECT_EQ(platform()->spotlight->color, engine::Color::Green());
    // State 2 keeps the green lamp and spotlight that state 1 switched on.
    game()->SetLight(2);
    EXPECT_TRUE(emits(game()->greenLight));
    EXPECT_EQ(platform()->spotlight->color, engine::Color::Green());
    game()->SetLight(0);
    EXPECT_FALSE(emits(game()->greenLight));
    EXPECT_TRUE(emits(game()->redLight));
}

TEST_F(ControllerTest, SkyTakesOnePairPerStageAndWraps) {
    Start();
    const engine::Color sceneTop = game()->Sky->GetColor("_TopColor");
    const engine::Color sceneBottom = game()->Sky->GetColor("_BottomColor");
    // Gives a blend several frames in which to show, so an unchanged sky means that none was
    // started.
    Step(3);
    // Stage 0 keeps the scene's sky.
    EXPECT_EQ(game()->Sky->GetColor("_TopColor"), sceneTop);
    EXPECT_EQ(game()->Sky->GetColor("_BottomColor"), sceneBottom);

    const size_t pairs = game()->topColors.size();
    // With a single pair, stage 2 would ask for the colours already on the sky, and the check for
    // a blended first frame could not hold.
    ASSERT_GE(pairs, 2u);
    // Runs one stage past the last pair to reach the wrap: with 3 pairs, stages 1 to 4 use pairs
    // 0, 1, 2 and 0, and the stored index, which points at the next pair, reads 1, 2, 0 and 1.
    for (size_t stage = 1; stage <= pairs + 1; ++stage) {
        SCOPED_TRACE(stage);
        const size_t index = (stage - 1) % pairs;
        game()->SetActiveLevel(static_cast<int32_t>(stage), false, false);
        // Blended on the first frame, exact on the second; bottom from topColors.
        Step();
        EXPECT_NE(game()->Sky->GetColor("_BottomColor"), game()->topColors[index]);
        Step();
        EXPECT_EQ(game()->Sky->GetColor("_BottomColor"), game()->topColors[index]);
        EXPECT_EQ(game()->Sky->GetColor("_TopColor"), game()->bottomColors[index]);
        EXPECT_EQ(game()->skyBoxColorIndex, static_cast<int32_t>((index + 1) % pairs));
    }
}

TEST_F(ControllerTest, FlashFadesOutAndANewOneReplacesIt) {
    Start();
    engine::Image* screen = game()->fadeInScreen;
    game()->FlashFadeIn(engine::Color::Red(), 2, 1);
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    EXPECT_EQ(screen->color, engine::Color(1, 0, 0, 1));
    Run(1);
    // Halfway through a 2 s flash the alpha is about half; the wide tolerance leaves the exact
    // curve open.
    EXPECT_NEAR(screen->color.a, 0.5f, 0.25f);
    game()->FlashFadeIn(engine::Color::White(), 0.4f, 1);
    EXPECT_EQ(screen->color, engine::Color(1, 1, 1, 1));
    Run(0.5);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    // The first flash's end does not come back.
    Run(1.5);
    // 3 s have now passed since the first flash, which would have ended at 2 s, so its end has had
    // time to interfere with the screen.
    EXPECT_FALSE(screen->gameObject()->activeSelf());
}

TEST_F(ControllerTest, FloatingMessageRisesFadesAndGoes) {
    Start();
    engine::Transform* parent = game()->carsButton->transform();
    game()->ShowMessageUI("You need 500 coins.", parent, parent->position());
    // An assertion that stops the test, since the message is fetched by index 2 next.
    ASSERT_EQ(parent->childCount(), 3u);  // the icon, the new-car badge and the message
    engine::Transform* message = parent->GetChild(2);
    EXPECT_EQ(message->gameObject()->GetComponentInChildren<engine::Text>()->text,
              "You need 500 coins.");
    const float y = message->localPosition().y;
    // The message destroys itself, so the raw pointer must not be used once this weak reference is
    // empty.
    engine::Weak<engine::GameObject> alive(message->gameObject());
    Run(2.25);
    ASSERT_TRUE(alive);
    EXPECT_NEAR(message->localPosition().y, y + 220, 1);
    EXPECT_LT(message->gameObject()->GetComponent<engine::CanvasGroup>()->alpha, 0.1f);
    Run(0.1);
    EXPECT_FALSE(alive);
    EXPECT_EQ(parent->childCount(), 2u);
}

TEST_F(ControllerTest, ProgressBarSegments) {
    Start();
    LevelInfoManager* info = LevelInfoManager::Instance();
    struct Row {
        int bolt;
        float progress, fill;
    };
    // The rows imply three linear segments: 0 to 0.16, 0.16 to 0.84 and 0.84 to 1. Bolt 2 at 0.25
    // gives 0.84 + 0.25 * 0.16 = 0.88. Bolts outside 0 to 2 count as the nearest one, so 5 fills
    // the bar and -1 acts like 0.
    const Row rows[] = {{0, 0, 0},         {0, 1, 0.16f}, {1, 0.5f, 0.5f},
                        {2, 0.25f, 0.88f}, {5, 1, 1.0f},  {-1, 1, 0.16f}};
    for (const Row& r : rows) {
        info->ReportProgress(r.bolt, r.progress);
        // The fill is read only after the bar has had time to settle, also when it has to move
        // back, as from 1 to 0.16 in the last row.
        Run(0.3);
        EXPECT_NEAR(info->progressBar->fillAmount, r.fill, 1e-4f) << r.bolt << " " << r.progress;
    }
}

TEST_F(ControllerTest, DelayCallsBackOnceAfterItsTime) {
    Start();
    int calls = 0;
    const float at = engine::Time::time();
    float when = 0;
    // The callback writes to locals by reference, so it has to run before the test returns; the 1
    // s run below sees to that and also leaves time for a wrongly repeated call to be counted.
    game()->Delay(0.5f, [&] {
        ++calls;
        when = engine::Time::time();
    });
    Run(1);
    EXPECT_EQ(calls, 1);
    // The lower limit allows only for float rounding, as the call must not come early; the upper
    // one leaves room for the frame on which it lands.
    EXPECT_GE(when - at, 0.5f - 1e-4f);
    EXPECT_LT(when - at, 0.55f);
}

}  // namespace
