// Winning a stage: the sequence through one displayed level, the saved progress and its events,
// the train explosions, and the debug key.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/LevelSettings.h"
#include "gameplay/Train.h"
#include "progression_test_util.h"
#include "rateus/RateUS.h"

namespace {

using progtest::ProgressionTest;

using WinTest = ProgressionTest;

// Stages 0 and 1 send parked cars 1 and 0 off and save nothing; stage 2 completes the displayed
// level: it saves the next one's first stage, reports it and lets the parking area fly.
TEST_F(WinTest, WinningWalksTheDisplayedLevel) {
    // A phone: the rate-us counter only counts there.
    engine::PlatformConfig pc;
    pc.kind = engine::PlatformKind::Android;
    pc.dataDir = dataDir_;
    pc.assetsDir = assetsDir_;
    engine::Platform::Configure(pc);
    Play();
    // The scene paces the sequence so that both leaving cars are out before the next stage.
    const double nextStage = 0.5 + game()->waitTimeLevel;
    ASSERT_GT(nextStage, 3.02);
    int levelEnds = 0;
    engine::Subscription handler = GameManager::OnLevelEnd.Subscribe([&levelEnds] { ++levelEnds; });

    for (int stage = 0; stage < 3; ++stage) {
        SCOPED_TRACE(stage);
        ASSERT_EQ(game()->activeLevel, stage);
        GameLevel* won = platform();
        engine::Weak<GameLevel> wonAlive(won);
        std::vector<engine::Weak<engine::GameObject>> cars;
        for (size_t space = 0; space < 3; ++space) cars.emplace_back(ParkedCar(space));
        const int rateCount = RateUsSystem::RateUS::Count();
        const size_t gameLines = log_.Starting("GAME LEVEL: ").size();

        game()->FinishParking();
        EXPECT_TRUE(game()->gamePaused);
        EXPECT_EQ(game()->newActiveLevel, stage + 1);
        EXPECT_TRUE(game()->winLevelRoutine.IsRunning());
        EXPECT_TRUE(Shown(game()->fadeInScreen));
        EXPECT_EQ(game()->fadeInScreen->color, engine::Color(1, 1, 1, 1));

        const bool completes = stage == 2;
        EXPECT_EQ(Shown(won->flyingPlatform), completes);
        EXPECT_EQ(Shown(won->originalPlatform), !completes);
        EXPECT_EQ(won->parkingPlaces->transform()->parent() == won->flyingPlatformRoot->transform(),
                  completes);
        EXPECT_EQ(levelEnds, completes ? 1 : 0);
        EXPECT_EQ(RateUsSystem::RateUS::Count(), rateCount + (completes ? 1 : 0));
        if (completes) {
            EXPECT_EQ(engine::Prefs::GetInt("Level", -1), 3);
            EXPECT_EQ(log_.Count("GAME LEVEL: PASSLEVEL: 2"), 1u);
            EXPECT_EQ(engine::Prefs::GetInt("LOG_LEVEL_CURRENT", -1), 2);
        } else {
            EXPECT_FALSE(engine::Prefs::HasKey("Level"));
            EXPECT_EQ(log_.Starting("GAME LEVEL: ").size(), gameLines);
        }

        auto leaving = [&](size_t k) {
            auto* mover = cars[k] ? cars[k]->GetComponent<TracksMovement>() : nullptr;
            return mover && mover->isResetCar && mover->track.get() == won->endPath;
        };
        // Car 1 leaves at 2.5 s, car 0 half a second later; the others stay.
        Run(2.52);
        EXPECT_EQ(leaving(1), !completes);
        EXPECT_FALSE(leaving(0));
        Run(0.5);
        EXPECT_EQ(leaving(1), !completes);
        EXPECT_EQ(leaving(0), !completes);
        EXPECT_FALSE(leaving(2));
        EXPECT_EQ(game()->activeLevel, stage);

        // The next stage: built at the old platform's mark, the camera on its way there.
        Run(nextStage - 3.02 + 0.02);
        EXPECT_EQ(game()->activeLevel, stage + 1);
        EXPECT_FALSE(game()->gamePaused);
        EXPECT_TRUE(game()->isCameraMoving);
        ASSERT_NE(platform(), won);
        EXPECT_LT(glm::distance(platform()->transform()->position(), won->nextLevelPos->position()),
                  1e-4f);
        EXPECT_EQ(game()->levelInfoText->text, "Level " + std::to_string((stage + 1) / 3 + 1));
        EXPECT_EQ(game()->carCount, game()->maxCards);
        Run(1.05);
        EXPECT_FALSE(game()->isCameraMoving);
        EXPECT_LT(glm::distance(game()->playerCamera->transform()->position(),
                                platform()->cameraPos->position()),
                  1e-3f);
        // The cars that stayed went with the stage; the leaving ones go at the end of the road.
        EXPECT_FALSE(cars[2]);
        // The old platform stays while the camera leaves it.
        EXPECT_TRUE(wonAlive);
        Run(0.5);
        for (auto& car : cars) EXPECT_FALSE(car);
    }
    handler.Reset();
    // Nothing but completed displayed levels reached the telemetry.
    EXPECT_EQ(log_.Starting("GAME LEVEL: ").size(), 1u);
}

// Every shown train part goes up, last one first, n / 25 s after the win.
TEST_F(WinTest, TrainsExplodeLastPartFirst) {
    Play();
    LevelEntry record;
    for (int k = 0; k < 3; ++k) {
        TrainEntry train;
        train.numberOfCarts = 9;
        train.trackType = static_cast<LevelType>(k);
        record.trains.push_back(train);
    }
    settings()->SummonTrainsForLevel(platform(), record);
    Step();
    std::vector<engine::Weak<engine::GameObject>> parts = settings()->currentTrains;
    ASSERT_EQ(parts.size(), 30u);
    // A part already gone from view (a smashed cart) is not counted.
    parts[12]->SetActive(false);

    game()->FinishParking();
    const double t0 = engine::Time::timeAsDouble();
    std::map<size_t, double> hiddenAt;
    while (engine::Time::timeAsDouble() - t0 < 1.3) {
        Step();
        for (size_t i = 0; i < parts.size(); ++i)
            if (i != 12 && parts[i] && !parts[i]->activeSelf() && !hiddenAt.contains(i))
                hiddenAt[i] = engine::Time::timeAsDouble() - t0;
    }
    ASSERT_EQ(hiddenAt.size(), 29u);
    const double frame = 1.0 / 60;
    int n = 0;
    for (size_t i = parts.size(); i-- > 0;) {
        if (i == 12) continue;
        ++n;
        SCOPED_TRACE(i);
        EXPECT_GE(hiddenAt[i], n / 25.0 - 1e-6);
        EXPECT_LT(hiddenAt[i], n / 25.0 + frame + 1e-6);
    }
    // 29 parts over 1.16 s: the first part is the last to go.
    EXPECT_NEAR(hiddenAt[0], 29 / 25.0, frame + 1e-6);

    // Each left a burst in the world and a short explosion under the wreck parent.
    int bursts = 0, shortOnes = 0;
    for (auto* ps : engine::FindObjectsOfType<engine::ParticleSystem>()) {
        engine::GameObject* go = ps->gameObject();
        if (go->name() == "TrainExplosion" && !go->transform()->parent()) ++bursts;
        if (go->name() == "Explosion" && go->transform()->parent() == game()->ragdollParent)
            ++shortOnes;
    }
    // Two systems (sparks and smoke) per burst; the oldest bursts may already have burnt out.
    EXPECT_GE(bursts, 2 * 26);
    EXPECT_LE(bursts, 2 * 29);
    EXPECT_EQ(shortOnes, 29);
    Run(1.0);
    shortOnes = 0;
    for (auto* ps : engine::FindObjectsOfType<engine::ParticleSystem>())
        shortOnes += ps->gameObject()->name() == "Explosion";
    EXPECT_LT(shortOnes, 29);
}

// The debug key wins the stage at once, in play and in the menu alike; pressed again during the
// sequence it starts the sequence over rather than running two.
TEST_F(WinTest, DebugKeyUWinsAtOnce) {
    Play();
    Script().KeyPressAtFrame(engine::Time::frameCount(), engine::KeyCode::U);
    Step();
    EXPECT_TRUE(game()->gamePaused);
    EXPECT_EQ(game()->newActiveLevel, 1);
    EXPECT_TRUE(game()->winLevelRoutine.IsRunning());
    Run(1);
    Script().KeyPressAtFrame(engine::Time::frameCount(), engine::KeyCode::U);
    Step();
    Run(0.5 + game()->waitTimeLevel - 0.1);
    EXPECT_EQ(game()->activeLevel, 0) << "the first sequence was stopped";
    Run(0.2);
    EXPECT_EQ(game()->activeLevel, 1);
    Run(3);
    EXPECT_EQ(game()->activeLevel, 1);
    EXPECT_FALSE(game()->gamePaused);

    game()->ShowMainMenu(false);
    Script().KeyPressAtFrame(engine::Time::frameCount(), engine::KeyCode::U);
    Step();
    EXPECT_EQ(game()->newActiveLevel, 2);
    Run(0.6 + game()->waitTimeLevel);
    EXPECT_EQ(game()->activeLevel, 2);
}

}  // namespace

// The bot plays from a fresh data folder through the first displayed level; the progress saved
// there is where the next start begins.
TEST_F(WinTest, PlayedLevelIsWhereTheNextStartBegins) {
    Start(1);
    AutoPlayer::Install(*engine_, 1);
    while (engine::Time::timeAsDouble() < 150 && !engine::Prefs::HasKey("Level")) Step();
    ASSERT_EQ(engine::Prefs::GetInt("Level", -1), 3);
    EXPECT_EQ(log_.Count("GAME LEVEL: PASSLEVEL: 2"), 1u);

    engine_.reset();
    Start(1);
    EXPECT_EQ(game()->activeLevel, 3);
    EXPECT_EQ(settings()->currentLevel, 3);
    EXPECT_EQ(game()->levelInfoText->text, "Level 2");
    EXPECT_EQ(log_.Count(" NUMBER OF LEVEL = 3"), 1u);
}
