// The ad flows end to end: the real start-up on a headless engine installs the default
// controller, the bot plays, an attempt is lost (the car budget runs out), and what follows
// depends on whether the networks fill: a watched video continues the stage with a full budget,
// no fill shows the no-video notice and the bot replays. The ad events reach the plug-in's event
// file on a simulated phone and the metrics endpoint on desktop.
#include "ad_flows_fixture.h"

namespace {

using adsflow::AdFlowsTest;
using engine::PlatformKind;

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

// The game scene goes while the video is on screen: the video still ends as it should, and
// nothing that went with the scene hears of it.
TEST_F(AdFlowsTest, TheGameSceneGoingWhileAVideoShowsLeavesNoCallbackBehind) {
    Start(PlatformKind::Desktop, 1);
    PlayUntilInPlay();
    LoseTheAttempt();
    ASSERT_TRUE(RunUntil([&] { return LosePanelUp(); }, 5));
    ASSERT_TRUE(RunUntil([&] { return hub().Screen().showing; }, 6));
    engine::Weak<GameManager> gone(game());
    engine::SceneService::UnloadSceneAsync("Game");
    ASSERT_TRUE(RunUntil([&] { return !gone.get(); }, 2));
    ASSERT_TRUE(RunUntil([&] { return !hub().Screen().showing; }, 10)) << "the bot closed it";
    RunUntil([] { return false; }, 2);
    EXPECT_EQ(log_.CountContaining(": REWARDED : COMPLETED"), 1u);
    EXPECT_EQ(GameManager::Instance(), nullptr);
    EXPECT_FALSE(engine_->applicationPaused());
    // The ad layer lives on and preloads the next video.
    EXPECT_TRUE(AdsSystem::Ads::IsRewardLoaded());
}

// The stand-ins draw from the run's seed and time on its virtual clock: the same seed gives the
// same ad events in the same frames.
TEST_F(AdFlowsTest, ASeededRunRepeatsItsAdEventsFrameForFrame) {
    auto record = [&] {
        std::vector<std::string> events;
        const int id = engine::Log::AddCallback(
            [&](const std::string& m, const std::string&, engine::LogType) {
                if (m.rfind("ADMOB: ", 0) == 0 || m.rfind("FB: ", 0) == 0)
                    events.push_back(std::to_string(engine::Time::frameCount()) + " " + m);
            });
        Start(PlatformKind::Desktop, 0.5);
        PlayUntilInPlay();
        LoseTheAttempt();
        RunUntil([] { return false; }, 15);
        engine::Log::RemoveCallback(id);
        return events;
    };
    const std::vector<std::string> first = record();
    EXPECT_GT(first.size(), 6u);
    EXPECT_EQ(record(), first);
}

}  // namespace
