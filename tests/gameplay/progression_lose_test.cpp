// Losing an attempt and what follows: the lose panel, the watch-video control with and without a
// video, continuing, replaying and the restart's ad and level-file rhythm, and the bot's choice.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Settings.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/ContinueGame.h"
#include "gameplay/LevelLoader.h"
#include "gameplay/LevelSettings.h"
#include "progression_test_util.h"

namespace {

using progtest::ProgressionTest;

class LoseTest : public ProgressionTest {
protected:
    engine::Button* WatchButton() {
        return game()->adButton->gameObject()->GetComponent<engine::Button>();
    }
    // Lost, with the panel fully in.
    void LoseAndWait() {
        Lose();
        Run(2.9);
    }
};

// The lose routine freezes play and brings the panel in after the red flash; a rewarded video
// then continues the same stage with the parked cars where they were and a full budget.
TEST_F(LoseTest, ContinueKeepsTheParkedCarsAndRefillsTheBudget) {
    Play();
    GameLevel* stage = platform();
    engine::Weak<engine::GameObject> first(ParkedCar(0)), second(ParkedCar(1));
    Lose();
    EXPECT_TRUE(game()->gamePaused);
    EXPECT_FALSE(Shown(game()->settingsButton));
    EXPECT_EQ(game()->fadeInScreen->color, engine::Color(1, 0, 0, 1));
    Run(1.95);
    EXPECT_FALSE(Shown(game()->losePanel));
    Run(0.1);
    ASSERT_TRUE(Shown(game()->losePanel));
    EXPECT_LT(game()->losePanel->alpha, 0.2f);
    EXPECT_EQ(game()->losePanel->transform()->position(), game()->centerPosition->position());
    Run(0.8);
    EXPECT_FLOAT_EQ(game()->losePanel->alpha, 1);
    EXPECT_TRUE(WatchButton()->interactable);

    ads_->rewardReady = true;
    game()->WhatchVideo();
    EXPECT_EQ(log_.Count("Reward Butn Click"), 1u);
    EXPECT_EQ(ads_->rewardOrInterShows, 1);
    EXPECT_FALSE(WatchButton()->interactable);
    EXPECT_FALSE(Shown(game()->_popupNoAds));
    // The ad is up for a while; the game waits for it.
    Run(3);
    EXPECT_TRUE(game()->gamePaused);
    ASSERT_TRUE(ads_->rewarded);
    ads_->rewarded();
    Run(0.05);
    EXPECT_EQ(game()->carCount, 0) << "continue comes 0.1 s after the reward";
    Run(0.1);
    EXPECT_FALSE(game()->gamePaused);
    EXPECT_EQ(game()->carCount, game()->maxCards);
    EXPECT_EQ(platform(), stage);
    EXPECT_EQ(game()->activeLevel, 0);
    EXPECT_EQ(game()->parkingsSecured, 2);
    ASSERT_EQ(game()->carsParked.size(), 2u);
    EXPECT_TRUE(first && second);
    EXPECT_EQ(game()->carsParked[0].get(), first.get());
    EXPECT_EQ(platform()->GetEmptyTrack(), 2);
    EXPECT_EQ(game()->fadeInScreen->color.r, 1);
    EXPECT_GT(game()->fadeInScreen->color.g, 0.9f) << "a white flash";
    EXPECT_TRUE(Shown(game()->losePanel));
    Run(0.45);
    EXPECT_FALSE(Shown(game()->losePanel));
    EXPECT_TRUE(Shown(game()->settingsButton));
    EXPECT_EQ(ads_->rewardRequests, 0) << "a continue asks for no new ads";

    // The next loss finds the watch-video control pressable again.
    LoseAndWait();
    EXPECT_TRUE(WatchButton()->interactable);
}

// The heard train's loop stops while the trains stand frozen under the lose panel, and runs again
// when a continue sets them moving.
TEST_F(LoseTest, TheTrainLoopIsSilentWhileTheTrainsAreFrozen) {
    Play();
    auto heard = [this] {
        int playing = 0;
        for (auto& part : settings()->currentTrains)
            if (engine::GameObject* go = part.get())
                if (auto* sound = go->GetComponent<engine::AudioSource>())
                    playing += sound->isPlaying();
        return playing;
    };
    ASSERT_EQ(heard(), 1) << "the first train of a stage is heard";
    LoseAndWait();
    EXPECT_EQ(heard(), 0);
    ads_->rewardReady = true;
    game()->WhatchVideo();
    ASSERT_TRUE(ads_->rewarded);
    ads_->rewarded();
    Run(0.3);
    ASSERT_FALSE(game()->gamePaused);
    EXPECT_EQ(heard(), 1);
}

// A rewarded video closed without the reward counts as a replay.
TEST_F(LoseTest, VideoClosedEarlyReplays) {
    Play();
    ParkedCar(0);
    LoseAndWait();
    ads_->rewardReady = true;
    game()->WhatchVideo();
    ASSERT_TRUE(ads_->closed);
    ads_->closed();
    Run(0.05);
    EXPECT_TRUE(Shown(game()->losePanel));
    Run(0.1);
    EXPECT_EQ(log_.Count("GAME LEVEL: RESTART: 1"), 1u);
    EXPECT_EQ(ads_->rewardRequests, 1);
    EXPECT_EQ(ads_->interRequests, 1);
    EXPECT_FALSE(Shown(game()->losePanel));
    EXPECT_TRUE(Shown(game()->mainMenuPanel));
    EXPECT_TRUE(game()->carsParked.empty());
    EXPECT_EQ(game()->carCount, game()->maxCards);
}

// With no video ready the control shows the notice for about 1.4 s and leaves the panel up; a
// press while the notice is up changes nothing.
TEST_F(LoseTest, NoVideoNoticeAndItsTiming) {
    Play();
    LoseAndWait();
    engine::CanvasGroup* notice = game()->_popupNoAds;
    game()->WhatchVideo();
    EXPECT_EQ(log_.Count("Reward Butn Click"), 1u);
    EXPECT_EQ(ads_->rewardOrInterShows, 0);
    EXPECT_TRUE(game()->_showNoads);
    ASSERT_TRUE(Shown(notice));
    EXPECT_FLOAT_EQ(notice->alpha, 0);
    float punch = 0;
    for (int frame = 0; frame < 6; ++frame) {
        Step();
        punch = std::max(punch, glm::distance(notice->transform()->localScale(), engine::Vec3(1)));
    }
    EXPECT_GT(punch, 0.05f) << "the notice pops";
    EXPECT_GT(notice->alpha, 0.3f);
    EXPECT_LT(notice->alpha, 0.95f);
    Run(0.12);  // 0.22 s
    EXPECT_FLOAT_EQ(notice->alpha, 1);
    // A second press inside the notice's time neither restarts nor stretches it.
    Run(0.28);  // 0.50 s
    game()->WhatchVideo();
    EXPECT_FLOAT_EQ(notice->alpha, 1);
    Run(0.65);  // 1.15 s
    EXPECT_FLOAT_EQ(notice->alpha, 1);
    EXPECT_TRUE(game()->_showNoads);
    Run(0.15);  // 1.30 s
    EXPECT_GT(notice->alpha, 0.05f);
    EXPECT_LT(notice->alpha, 0.95f);
    Run(0.2);  // 1.50 s
    EXPECT_FALSE(Shown(notice));
    EXPECT_FALSE(game()->_showNoads);
    EXPECT_LT(glm::distance(notice->transform()->localScale(), engine::Vec3(1, 1, 1)), 1e-4f);
    EXPECT_TRUE(Shown(game()->losePanel));
    EXPECT_TRUE(game()->gamePaused);
    EXPECT_EQ(ads_->rewardOrInterShows, 0);
    EXPECT_EQ(ads_->rewardRequests, 0);

    // Gone, it comes back on the next press.
    game()->WhatchVideo();
    EXPECT_TRUE(Shown(notice));
    EXPECT_EQ(log_.Count("Reward Butn Click"), 3u);
}

// Replay in stage 7 goes back to stage 6, the first of displayed level 3, built again from its
// record in front of the platform of stage 7, under the main menu.
TEST_F(LoseTest, RestartInStage7RebuildsStage6) {
    Play(6);
    game()->FinishParking();
    Run(0.6 + game()->waitTimeLevel + 1);
    ASSERT_EQ(game()->activeLevel, 7);
    GameLevel* seven = platform();
    const engine::Vec3 mark = seven->nextLevelPos->position();
    engine::Weak<GameLevel> sevenAlive(seven);
    ParkedCar(0);
    LoseAndWait();

    game()->RestartGame();
    EXPECT_EQ(log_.Count("GAME LEVEL: RESTART: 3"), 1u);
    EXPECT_EQ(game()->activeLevel, 6);
    EXPECT_EQ(settings()->currentLevel, 6);
    EXPECT_EQ(game()->levelInfoText->text, "Level 3");
    ASSERT_NE(platform(), seven);
    EXPECT_LT(glm::distance(platform()->transform()->position(), mark), 1e-4f);
    EXPECT_LT(glm::distance(game()->playerCamera->transform()->position(),
                            platform()->cameraPos->position()),
              1e-4f);
    EXPECT_TRUE(game()->carsParked.empty());
    EXPECT_EQ(game()->parkingsSecured, 0);
    EXPECT_EQ(game()->carCount, game()->maxCards);
    EXPECT_FALSE(Shown(game()->losePanel));
    EXPECT_FLOAT_EQ(game()->losePanel->alpha, 0);
    EXPECT_TRUE(Shown(game()->settingsButton));
    EXPECT_TRUE(Shown(game()->mainMenuPanel));
    EXPECT_FLOAT_EQ(game()->mainMenuPanel->alpha, 1);
    EXPECT_FALSE(Shown(game()->mainOverlayPanel));
    EXPECT_FALSE(Shown(game()->coinsParent));
    EXPECT_FALSE(Shown(game()->shopPanel));
    EXPECT_TRUE(game()->gamePaused);
    EXPECT_FALSE(game()->endLevelRoutine.IsRunning());
    // Saved progress only moves when a displayed level is completed.
    EXPECT_EQ(engine::Prefs::GetInt("Level", -1), 6);

    Run(0.15);
    EXPECT_TRUE(game()->gamePaused);
    Run(0.1);
    EXPECT_FALSE(game()->gamePaused);
    EXPECT_FALSE(sevenAlive);
    EXPECT_EQ(settings()->loadedLevels.size(), 1u);

    // From the menu the play control goes straight on; the camera stays with the platform.
    game()->HideAndPlay();
    Run(0.5);
    EXPECT_FALSE(game()->isCameraMoving);
    EXPECT_EQ(game()->activeLevel, 6);
}

// A restart while the lose routine is still running stops it: no panel turns up afterwards.
TEST_F(LoseTest, RestartStopsTheLoseRoutine) {
    Play();
    Lose();
    Run(1);
    game()->RestartGame();
    Run(2);
    EXPECT_FALSE(Shown(game()->losePanel));
    EXPECT_FALSE(game()->gamePaused);
}

// An interstitial comes at the third restart with one ready, not at the first two; without one
// ready the count goes on, and the next restart with one ready shows it.
TEST_F(LoseTest, InterstitialEveryThirdRestart) {
    Play();
    ads_->interReady = true;
    const struct {
        bool ready;
        int shows;  // after this restart
    } rows[] = {{true, 0},  {true, 0},  {true, 1}, {true, 1}, {false, 1},
                {false, 1}, {false, 1}, {true, 2}, {true, 2}};
    int restarts = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(restarts);
        ads_->interReady = row.ready;
        game()->RestartGame();
        ++restarts;
        EXPECT_EQ(ads_->interShows, row.shows);
        EXPECT_EQ(ads_->rewardRequests, restarts);
        EXPECT_EQ(ads_->interRequests, restarts);
        Run(0.3);
    }
    EXPECT_EQ(log_.Count("GAME LEVEL: RESTART: 1"), static_cast<size_t>(restarts));
    EXPECT_EQ(GameManager::s_timeToInter, 1);
}

// Every third restart downloads the level file again.
class RefreshTest : public ProgressionTest {
protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        server_.Get(LevelLoader::kPath, [this](const httplib::Request&, httplib::Response& res) {
            ++requests_;
            res.set_content(gptest::ShippedLevels(), "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    void TearDown() override {
        ProgressionTest::TearDown();
        server_.stop();
        thread_.join();
    }
    // Frames until no download runs (real time passes for the server's answer).
    void AwaitDownloads() {
        for (int i = 0; i < 400 && LevelLoader::Instance()->_loading; ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> requests_{0};
};

TEST_F(RefreshTest, LevelFileRefreshedOnEveryThirdRestart) {
    Play();
    // The start's own download is over (no endpoint was set); from now on the server answers.
    LevelLoader::configURL = "http://127.0.0.1:" + std::to_string(port_) + LevelLoader::kPath;
    const int expected[] = {0, 0, 1, 1, 1, 2, 2};
    for (int k = 0; k < 7; ++k) {
        SCOPED_TRACE(k);
        game()->RestartGame();
        Run(0.3);
        AwaitDownloads();
        EXPECT_EQ(requests_.load(), expected[k]);
    }
    EXPECT_EQ(GameManager::_updateCount, 1);
    LevelLoader::configURL.value().clear();
}

// On the lose panel the bot watches a video when one is ready and replays otherwise.
TEST_F(LoseTest, BotWatchesAVideoWhenReadyElseReplays) {
    for (bool ready : {true, false}) {
        SCOPED_TRACE(ready);
        ads_->rewardReady = ready;
        ads_->rewardOrInterShows = 0;
        log_.lines.clear();
        Play();
        AutoPlayer::Install(*engine_, 3);
        Lose();
        // The panel is in at 2.8 s; the bot reads it for 2 to 2.6 s before its first press.
        Run(5.5);
        EXPECT_EQ(ads_->rewardOrInterShows, ready ? 1 : 0);
        EXPECT_EQ(log_.Count("GAME LEVEL: RESTART: 1"), ready ? 0u : 1u);
        EXPECT_EQ(log_.Count("Reward Butn Click"), ready ? 1u : 0u);
        engine_.reset();
    }
}

}  // namespace
