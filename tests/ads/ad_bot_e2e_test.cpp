// The bot on the ad paths, end to end on the real start-up: the impatient player skips every
// video and presses for videos whether one is ready or not, and every style closes a promo by
// its close control, never through it.
#include "ad_flows_fixture.h"
#include "crosspromo/CrossPromo.h"
#include "gameplay/CurrentCarManager.h"

namespace {

using adsflow::AdFlowsTest;
using engine::PlatformKind;

int64_t Coins() {
    CurrentCarManager* cars = CurrentCarManager::Instance();
    return cars ? cars->points() : -1;
}

// Every video it sees, from the lose panel or from coins-for-video in the menu, it leaves about
// a second in: none is ever watched to its reward, and the skipped one restarts the stage.
TEST_F(AdFlowsTest, TheImpatientBotSkipsEveryVideoAndIsNeverRewarded) {
    style_ = AutoStyle::Impatient;
    Start(PlatformKind::Android, 1);
    ASSERT_TRUE(RunUntil([&] { return InPlay() && AdsSystem::Ads::IsRewardLoaded(); }, 40));
    LoseTheAttempt();
    // How long each video stays up, as the player sees it.
    std::vector<double> onScreen;
    double since = -1;
    auto watch = [&] {
        const bool video = hub().Screen().showing && hub().Screen().rewarded;
        const double now = engine::Time::unscaledTimeAsDouble();
        if (video && since < 0) since = now;
        if (!video && since >= 0) {
            onScreen.push_back(now - since);
            since = -1;
        }
    };
    ASSERT_TRUE(RunUntil(
        [&] {
            watch();
            return log_.CountContaining("GAME LEVEL: RESTART") > 0;
        },
        30));
    // Back in the menu with a video ready, coins-for-video shows and is pressed.
    ASSERT_TRUE(RunUntil([&] { return AdsSystem::Ads::IsRewardLoaded(); }, 5));
    const int64_t coins = Coins();
    engine::GameObject* menu = game()->mainMenuPanel->gameObject();
    menu->SetActive(false);
    menu->SetActive(true);
    ASSERT_TRUE(RunUntil(
        [&] {
            watch();
            return onScreen.size() >= 2;
        },
        15));
    RunUntil([] { return false; }, 1);
    EXPECT_EQ(Coins(), coins);
    for (double seconds : onScreen) {
        EXPECT_GT(seconds, 0.6);
        EXPECT_LT(seconds, 2.0);
    }
    EXPECT_EQ(log_.CountContaining(": REWARDED : COMPLETED"), 0u);
    EXPECT_EQ(log_.CountContaining(": REWARDED : CLOSED"),
              log_.CountContaining(": REWARDED : SHOW"));
}

// With nothing loaded the impatient player still presses watch video: the notice shows, and it
// replays.
TEST_F(AdFlowsTest, TheImpatientBotPressesForAVideoWithNoneReady) {
    style_ = AutoStyle::Impatient;
    Start(PlatformKind::Desktop, 0);
    ASSERT_TRUE(RunUntil([&] { return InPlay(); }, 40));
    LoseTheAttempt();
    ASSERT_TRUE(RunUntil([&] { return game()->_popupNoAds->gameObject()->activeSelf(); }, 8));
    EXPECT_GE(log_.Count("Reward Butn Click"), 1u);
    ASSERT_TRUE(RunUntil([&] { return log_.CountContaining("GAME LEVEL: RESTART") > 0; }, 10));
    EXPECT_FALSE(sawScreen_);
}

// The promo of a first start covers the menu's play control: every style waits for its close
// button and presses that, so the promo's store link is never opened.
TEST_F(AdFlowsTest, EveryStyleClosesTheFirstStartPromoByItsCloseControl) {
    for (AutoStyle style :
         {AutoStyle::Careful, AutoStyle::Eager, AutoStyle::FirstTime, AutoStyle::Impatient}) {
        SCOPED_TRACE(AutoStyleName(style));
        style_ = style;
        CrossPromoSystem::CrossPromo::Shutdown();
        Start(PlatformKind::Desktop, 1, "", "[ads]\nstrategy = \"splash_cross\"\n");
        // The promo's video decodes on a worker in real time: the frames give it a moment.
        auto promoShown = [] {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            return CrossPromoSystem::CrossPromo::InterstitiaIsShown();
        };
        ASSERT_TRUE(RunUntil(promoShown, 20));
        ASSERT_TRUE(RunUntil([&] { return !promoShown(); }, 20));
        EXPECT_TRUE(RunUntil([&] { return InPlay(); }, 20)) << "the bot played on";
        EXPECT_EQ(log_.CountContaining("CLICKED"), 0u);
        EXPECT_EQ(log_.CountContaining("Open URL"), 0u);
        EXPECT_GE(log_.CountContaining("CROSS PROM: INTER"), 1u);
    }
}

}  // namespace
