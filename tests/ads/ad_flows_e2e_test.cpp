// The ad flows end to end: the real start-up on a headless engine installs the default
// controller, the bot plays, an attempt is lost (the car budget runs out), and what follows
// depends on whether the networks fill: a watched video continues the stage with a full budget,
// no fill shows the no-video notice and the bot replays. The ad events reach the plug-in's event
// file on a simulated phone and the metrics endpoint on desktop.
#include <chrono>
#include <filesystem>
#include <thread>

#include "ads/AdRequesters.h"
#include "ads/Ads.h"
#include "ads_test_util.h"
#include "content/AppPreLoadingScene.h"
#include "content/GameScene.h"
#include "content/RateUSPopupTemplate.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneService.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/GameManager.h"
#include "sdk/sdk_test_util.h"
#include "standins/PluginStandin.h"

namespace {

using engine::PlatformKind;

// Quick networks: everything within a second, a short video and close delay.
std::string Networks(double fill) {
    std::string out;
    for (const char* net : {"admob", "facebook"})
        out += std::string("[standins.") + net + "]\nfill_rate = " + std::to_string(fill) +
               "\nlatency = 0.4\njitter = 0.3\nvideo_seconds = 4.0\nclose_delay = 1.5\n";
    return out;
}

class AdFlowsTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine_.reset();
        engine::JavaBridge::Install(nullptr);
        plugin_.reset();
        engine::Prefs::Close();
    }

    void Start(PlatformKind kind, double fill, const std::string& metricsUrl = "") {
        const std::string data = temp_ / "data", assets = temp_ / "assets";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(assets);
        // The level cache is written beside a copy, never into the shipped file.
        std::filesystem::copy_file(std::string(TB_SOURCE_DIR) + "/assets/levels.json",
                                   assets + "/levels.json");
        std::string error;
        const std::string config =
            Networks(fill) + "[endpoints]\nmetrics = \"" + metricsUrl + "\"\n";
        ASSERT_TRUE(engine::Settings::Current().LoadText(adstest::ShippedSettings(), config, error))
            << error;
        engine::PlatformConfig pc = engine::PlatformConfigFromSettings(engine::Settings::Current());
        pc.kind = kind;
        pc.dataDir = data;
        pc.assetsDir = assets;
        engine::Platform::Configure(pc);
        engine::Resources::SetRoot(assets);
        engine::Audio::SetDataFolder(std::string(TB_SOURCE_DIR) + "/assets");
        engine::Prefs::Open(data);
        engine::EngineConfig ec;
        ec.seed = 3;
        engine_ = std::make_unique<engine::Engine>(ec);
        if (kind == PlatformKind::Android) plugin_ = standins::PluginStandin::Install();
        RegisterAppPreLoadingScene();
        RegisterRateUSPopupTemplate();
        RegisterGameScene();
        bot_ = &AutoPlayer::Install(*engine_, 3);
        ASSERT_TRUE(engine::SceneService::LoadScene("AppPreLoading"));
    }

    GameManager* game() { return GameManager::Instance(); }
    standins::AdStandinHub& hub() { return standins::AdStandinHub::Get(); }

    // Steps frames until pred holds or seconds of game time pass; false on the time-out.
    template <class P>
    bool RunUntil(P pred, double seconds) {
        const double until = engine::Time::timeAsDouble() + seconds;
        while (engine::Time::timeAsDouble() < until) {
            if (pred()) return true;
            engine_->Step();
            if (hub().Screen().showing) sawScreen_ = true;
            if (hub().Screen().rewarded) sawVideo_ = true;
        }
        return pred();
    }

    // The game is in play on its first stage and the first ad loads have settled, before the
    // bot has let a car go (a car still driving when the budget runs out is another story).
    void PlayUntilInPlay() {
        ASSERT_TRUE(RunUntil(
            [&] {
                GameManager* g = game();
                return g && g->mainMenuPanel && !g->mainMenuPanel->gameObject()->activeSelf() &&
                       !g->isCameraMoving && AdsSystem::Ads::Inited() &&
                       AdsSystem::Ads::RewardRequester().CurrentController() != nullptr &&
                       engine::Time::timeAsDouble() > 2.5;
            },
            40));
        ASSERT_EQ(bot_->holds(), 0);
    }

    // The car budget runs out: the attempt is lost.
    void LoseTheAttempt() {
        GameManager* g = game();
        stage_ = g->activeLevel;
        g->carCount = 0;
        g->endLevelRoutine = engine::StartRoutine(g, g->LoseGameRoutine());
    }

    bool LosePanelUp() {
        GameManager* g = game();
        return g && g->losePanel && g->losePanel->gameObject()->activeSelf();
    }

    tbtest::TempDir temp_;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<standins::PluginStandin> plugin_;
    AutoPlayer* bot_ = nullptr;
    adstest::LogRecorder log_;
    int stage_ = -1;
    bool sawScreen_ = false, sawVideo_ = false;
};

// With every request filled the bot watches the video after the loss and plays on with a full
// budget; on desktop the ad events go to the metrics endpoint.
TEST_F(AdFlowsTest, AWatchedVideoContinuesTheStageWithAFullBudget) {
    sdktest::CaptureServer server;
    Start(PlatformKind::Desktop, 1, server.BaseUrl());
    PlayUntilInPlay();
    ASSERT_TRUE(AdsSystem::Ads::IsRewardLoaded());
    EXPECT_EQ(hub().Banners().size(), 1u) << "the bottom banner shows in play";
    LoseTheAttempt();
    ASSERT_TRUE(RunUntil([&] { return LosePanelUp(); }, 5));
    ASSERT_TRUE(RunUntil([&] { return sawScreen_; }, 6)) << "the bot pressed watch video";
    ASSERT_TRUE(RunUntil([&] { return !LosePanelUp(); }, 20));
    EXPECT_TRUE(sawVideo_);
    EXPECT_EQ(log_.CountContaining(": REWARDED : COMPLETED"), 1u);
    EXPECT_EQ(game()->activeLevel, stage_);
    EXPECT_EQ(game()->carCount, game()->maxCards);
    EXPECT_FALSE(game()->gamePaused);
    EXPECT_EQ(log_.CountContaining("GAME LEVEL: RESTART"), 0u);
    // The next video is on its way at once, and the game goes on being played.
    EXPECT_TRUE(RunUntil([&] { return AdsSystem::Ads::IsRewardLoaded(); }, 3));
    const int holds = bot_->holds();
    EXPECT_TRUE(RunUntil([&] { return bot_->holds() > holds; }, 10)) << "the bot plays on";

    ASSERT_TRUE(RunUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            for (const std::string& t : server.Targets())
                if (t.find("AdEventsTracking") != std::string::npos &&
                    t.find("COMPLETED") != std::string::npos)
                    return true;
            return false;
        },
        30))
        << "the watched video reaches the metrics endpoint";
}

// Without fill there is nothing to watch: the watch-video press shows the no-video notice and
// the bot replays the stage.
TEST_F(AdFlowsTest, WithoutFillTheNoticeShowsAndTheBotReplays) {
    Start(PlatformKind::Desktop, 0);
    PlayUntilInPlay();
    EXPECT_FALSE(AdsSystem::Ads::IsRewardLoaded());
    EXPECT_TRUE(hub().Banners().empty());
    LoseTheAttempt();
    ASSERT_TRUE(RunUntil([&] { return LosePanelUp() && game()->losePanel->alpha >= 0.99f; }, 5));
    // A player presses watch video first.
    auto* rect = game()->adButton->gameObject()->GetComponent<engine::RectTransform>();
    const engine::Vec2 at = rect->screenRect().center();
    engine_->GetSystem<engine::ScriptedInput>().TapAtFrame(engine::Time::frameCount() + 1, at);
    ASSERT_TRUE(RunUntil([&] { return game()->_popupNoAds->gameObject()->activeSelf(); }, 1));
    ASSERT_TRUE(RunUntil([&] { return log_.CountContaining("GAME LEVEL: RESTART") > 0; }, 8));
    EXPECT_FALSE(sawScreen_);
    EXPECT_EQ(log_.CountContaining(": REWARDED : FAILED"),
              log_.CountContaining(": REWARDED : REQUEST"));
    EXPECT_TRUE(
        RunUntil([&] { return game()->carCount == game()->maxCards && !game()->gamePaused; }, 6));
}

// On a simulated phone the ad events go to the plug-in's logger.
TEST_F(AdFlowsTest, OnAPhoneTheAdEventsReachThePluginsEventFile) {
    Start(PlatformKind::Android, 1);
    PlayUntilInPlay();
    LoseTheAttempt();
    ASSERT_TRUE(RunUntil([&] { return LosePanelUp(); }, 5));
    ASSERT_TRUE(RunUntil([&] { return sawScreen_ && !LosePanelUp(); }, 25));
    EXPECT_EQ(game()->carCount, game()->maxCards);
    plugin_->Flush();
    const std::string events = adstest::ReadFile(plugin_->EventsPath());
    size_t adEvents = 0, completed = 0;
    std::istringstream lines(events);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("\"logAdEvent\"") == std::string::npos) continue;
        ++adEvents;
        completed += line.find("\"COMPLETED\"") != std::string::npos;
    }
    EXPECT_GT(adEvents, 5u);
    EXPECT_EQ(completed, 1u);
}

}  // namespace
