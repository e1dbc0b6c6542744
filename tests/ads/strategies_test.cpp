// The alternative strategies on the SDK stand-ins: what each start requests and shows first, the
// splash timing across restarts, the strategy setting, and the day placements.
#include "ads/AdStrategies.h"
#include "ads/AdsConfig.h"
#include "ads/DayPlacementService.h"
#include "ads/GlobalAds.h"
#include "ads/SplashAdInter.h"
#include "ads/ZelvaneGlobalAdsDefauld.h"
#include "ads_test_util.h"
#include "engine/platform/Files.h"
#include "sdk/AdsConnection.h"
#include "sdk/Zelvane.h"
#include "tests/app/ShellTestSupport.h"

namespace {

using GlobalAdsService::AdStrategies;
using GlobalAdsService::GlobalAds;
using GlobalAdsService::SplashAdInter;
using SessionSystem::TimeSpan;
using ZelvaneSDK::DayPlacementService;

TimeSpan Minutes(int64_t m) {
    return TimeSpan(m * 60 * SessionSystem::DateTime::kTicksPerSecond);
}

// Plays several app starts in one test. The clock belongs to the fixture rather than to a start,
// so time added with Advance is still there after the next Start.
class SplashTest : public adstest::AdsTest {
protected:
    // Nothing from the base set-up runs here, so a test has no engine or strategy until it calls
    // Start or Begin itself.
    void SetUp() override {}
    // One app start on the same store; the clock keeps its place between starts.
    void Start(double admobLatency = 0.5) {
        // The order matters: the latency has to be in place before Init, because installing the
        // strategy already sends the splash request.
        Begin();
        auto s = adstest::Quick();
        s.latency = admobLatency;
        Net(standins::AdNetwork::AdMob, s);
        splash_ = std::make_shared<SplashAdInter>();
        ZelvaneSDK::ConnectAds();
        GlobalAds::Init(splash_);
    }

    // Nine o'clock local time with an offset of 60 minutes, so the session code sees 08:00 UTC at
    // the start.
    shelltest::ClockGuard clock_{
        std::make_shared<shelltest::EngineClock>(shelltest::Local(2024, 3, 1, 9, 0, 0), 60)};
    std::shared_ptr<SplashAdInter> splash_;
};

TEST_F(SplashTest, FirstStartShowsTheSplashAndHoldsTheNextOneOffForFifteenMinutes) {
    Start();
    // The fallback is 1, so a missing key would fail here: the strategy must already have stored 0
    // during Init.
    EXPECT_EQ(engine::Prefs::GetInt("IS_FIRST_START", 1), 0);
    EXPECT_EQ(log_.Count("Time to show interstitial ended: False"), 1u);
    EXPECT_EQ(log_.Count("Time to app reload interstitial ended: True"), 1u);
    // The flag is up as soon as Init returns, before any ad has loaded. It stays up once the
    // splash is on screen and falls when the splash is given up.
    EXPECT_TRUE(splash_->WillShowInter);
    EXPECT_EQ(splash_->SplashId(), AdsSystem::AdsConfig::AdMob().CurrentInterstitialID());
    // Only the splash is asked for: Facebook gets no interstitial request yet.
    EXPECT_EQ(log_.CountContaining("FB: INTER : REQUEST"), 0u);
    // One second is enough for the default latency of 0.5 seconds.
    Run(1);
    ASSERT_TRUE(hub().Screen().showing);
    EXPECT_FALSE(hub().Screen().rewarded);
    EXPECT_TRUE(splash_->WillShowInter);
    // Closing it asks for the ordinary interstitial.
    for (int i = 0; i < 200 && !hub().CloseControl(); ++i) Step();
    hub().PressClose();
    Run(1);
    EXPECT_GE(log_.CountContaining("FB: INTER : REQUEST"), 1u);

    // A restart a minute later is inside the 15 minutes: no splash.
    clock_->Advance(Minutes(1));
    Start();
    EXPECT_EQ(log_.Count("Time to app reload interstitial ended: False"), 1u);
    EXPECT_FALSE(splash_->WillShowInter);
    Run(1);
    EXPECT_FALSE(hub().Screen().showing);

    // Sixteen minutes on it comes again, though this is no first start.
    clock_->Advance(Minutes(15));
    Start();
    EXPECT_TRUE(splash_->WillShowInter);
    Run(1);
    EXPECT_TRUE(hub().Screen().showing);
}

TEST_F(SplashTest, AfterNinetySixHoursOnlyTheOrdinaryInterstitialIsAskedFor) {
    Start();
    Run(1);
    // This is 5761 minutes, one more than 96 hours. The 15 minute wait is long over by then, so
    // only the longer window can be what holds the splash back.
    clock_->Advance(Minutes(96 * 60 + 1));
    Start();
    EXPECT_EQ(log_.Count("Time to show interstitial ended: True"), 1u);
    EXPECT_FALSE(splash_->WillShowInter);
    Run(1);
    EXPECT_FALSE(hub().Screen().showing);
    EXPECT_TRUE(AdsSystem::Ads::IsInterstitialLoaded());
    // The window is not opened again by a later start.
    clock_->Advance(Minutes(60));
    Start();
    EXPECT_FALSE(splash_->WillShowInter);
}

// The flag starts up because the strategy can't know yet that the ad will be late. The load at
// about 9 seconds is past the limit of 8, and that is when the flag drops.
TEST_F(SplashTest, ASplashThatLoadsAfterEightSecondsIsNotShown) {
    Start(/*admobLatency=*/9);
    EXPECT_TRUE(splash_->WillShowInter);
    Run(9.5);
    EXPECT_FALSE(hub().Screen().showing);
    EXPECT_FALSE(splash_->WillShowInter);
    // The reload tracker is set a second ahead, so the next start tries again.
    SessionSystem::DateTracker reload("SHOW_INTER_RELOAD_TIME");
    EXPECT_FALSE(reload.TimeEnded());
    Run(1.1);
    EXPECT_TRUE(reload.TimeEnded());
    // And the game still gets an ordinary interstitial.
    Run(1);
    EXPECT_TRUE(AdsSystem::Ads::IsInterstitialLoaded());
    EXPECT_FALSE(hub().Screen().showing);
}

// On the machine's own clock, as the game runs: a headless run's engine clock runs far ahead of
// it, and the eight seconds are the engine's, the ones the ad's load takes.
using SplashClockTest = adstest::AdsTest;

TEST_F(SplashClockTest, TheLoadLimitIsTimedOnTheEnginesClock) {
    struct Case {
        double latency;
        bool shown;
    };
    // One latency on each side of the eight second limit.
    for (const Case c : {Case{1, true}, Case{9, false}}) {
        SCOPED_TRACE(c.latency);
        Begin();
        // Without this the second case would find the reload wait left by the first case's splash.
        // No splash would then be tried, and the late case would pass for the wrong reason.
        engine::Prefs::DeleteAll();  // a first start each time
        auto s = adstest::Quick();
        s.latency = c.latency;
        Net(standins::AdNetwork::AdMob, s);
        auto splash = std::make_shared<SplashAdInter>();
        ZelvaneSDK::ConnectAds();
        GlobalAds::Init(splash);
        const double until = engine::Time::unscaledTimeAsDouble() + c.latency + 0.5;
        bool shown = false;
        while (engine::Time::unscaledTimeAsDouble() < until) {
            Step();
            // Remembers a showing seen in any frame, so an ad that came and went before the loop
            // ended would still count.
            shown = shown || hub().Screen().showing;
        }
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(splash->WillShowInter, c.shown);
    }
}

TEST_F(SplashTest, ADamagedStoredTimeCountsAsEndedWithOneLine) {
    Start();
    Run(1);
    engine_.reset();
    // The day window damaged: no end stored, so it counts as over.
    Begin();
    // The damage is planted after Begin has opened the store and before the strategy reads it.
    // Start leaves no gap between the two, so its steps are written out here.
    engine::Prefs::SetString("SHOW_INTER_TIME_END", "not a date");
    // All digits, but far more than a 64-bit tick count can hold, so the overflow is tried as well
    // as plain text.
    engine::Prefs::SetString("SHOW_INTER_RELOAD_TIME_END", "99999999999999999999999");
    // A fresh recorder, so the counts below cover this start alone. Neither key name is contained
    // in the other, so one line can't be counted for both by accident.
    adstest::LogRecorder log;
    splash_ = std::make_shared<SplashAdInter>();
    ZelvaneSDK::ConnectAds();
    GlobalAds::Init(splash_);
    EXPECT_FALSE(splash_->WillShowInter);
    EXPECT_EQ(log.CountContaining("SHOW_INTER_TIME_END"), 1u);
    EXPECT_EQ(log.CountContaining("SHOW_INTER_RELOAD_TIME_END"), 1u);
    Run(1);
    EXPECT_FALSE(hub().Screen().showing);
}

class StrategySettingTest : public adstest::AdsTest {};

TEST_F(StrategySettingTest, EveryNamedStrategyIsAcceptedAndAnUnknownOneRefusedNamingTheChoices) {
    for (const std::string& name : AdStrategies::Names()) {
        SCOPED_TRACE(name);
        Begin(5, "[ads]\nstrategy = \"" + name + "\"\n");
        std::string error;
        EXPECT_TRUE(AdStrategies::Validate(engine::Settings::Current(), error)) << error;
        EXPECT_NE(AdStrategies::Make(name), nullptr);
    }
    Begin(5, "[ads]\nstrategy = \"splash\"\n");
    std::string error;
    EXPECT_FALSE(AdStrategies::Validate(engine::Settings::Current(), error));
    // The whole text is compared, so adding, renaming or reordering a strategy means changing this
    // line too.
    EXPECT_EQ(error,
              "ads.strategy: unknown strategy 'splash' (default, splash_inter, splash_cross, "
              "cross_incut, ironsource, native)");
    // Installed anyway (only tests get this far), the default serves.
    ZelvaneSDK::ConnectAds();
    AdStrategies::InstallConfigured();
    EXPECT_EQ(log_.CountContaining("unknown strategy 'splash'"), 1u);
    EXPECT_NE(dynamic_cast<GlobalAdsService::DefauldGlobalAdController*>(&GlobalAds::Current()),
              nullptr);
    // The cast above would also accept a class derived from the default controller, so the splash
    // strategy is ruled out separately.
    EXPECT_EQ(dynamic_cast<SplashAdInter*>(&GlobalAds::Current()), nullptr);
}

TEST_F(StrategySettingTest, TheConfiguredStrategyIsTheOneInstalled) {
    Begin(5, "[ads]\nstrategy = \"splash_inter\"\n");
    ZelvaneSDK::ConnectAds();
    AdStrategies::InstallConfigured();
    EXPECT_NE(dynamic_cast<SplashAdInter*>(&GlobalAds::Current()), nullptr);
    Begin(5, "[ads]\nstrategy = \"native\"\n");
    ZelvaneSDK::ConnectAds();
    AdStrategies::InstallConfigured();
    EXPECT_NE(dynamic_cast<GlobalAdsService::ZelvaneGlobalAdsDefauld*>(&GlobalAds::Current()),
              nullptr);
}

// Day placements.

class DayPlacementTest : public adstest::AdsTest {
protected:
    void At(int y, int m, int d) {
        // The old guard must go first. Its destructor sets the session clock to null, so assigning
        // over it directly would remove the clock the new guard had just installed.
        clock_.reset();
        // Noon with no offset gives the same date in local time and UTC, and leaves hours before
        // midnight could change it during a test.
        clock_ = std::make_unique<shelltest::ClockGuard>(
            std::make_shared<shelltest::EngineClock>(shelltest::Local(y, m, d, 12, 0, 0), 0));
    }
    std::unique_ptr<shelltest::ClockGuard> clock_;
};

TEST_F(DayPlacementTest, ADayInTheTablesGetsItsOwnIdsAndAnyOtherDayTheDefaults) {
    using AdsSystem::AdsConfig;
    // Reads the ids afresh on each call: AdMob's reward, interstitial and banner at 0 to 2, then
    // Facebook's in the same order at 3 to 5.
    auto six = [] {
        return std::vector<std::string>{AdsConfig::AdMob().RewardPlatformID.IosId(),
                                        AdsConfig::AdMob().InterstitialPlatformID.IosId(),
                                        AdsConfig::AdMob().BannerPlatformID.IosId(),
                                        AdsConfig::Facebook().RewardPlatformID.IosId(),
                                        AdsConfig::Facebook().InterstitialPlatformID.IosId(),
                                        AdsConfig::Facebook().BannerPlatformID.IosId()};
    };
    // Has to be taken before Init, which overwrites these ids in the config.
    const std::vector<std::string> shipped = six();
    At(2019, 9, 5);
    ASSERT_TRUE(DayPlacementService::Init());
    EXPECT_EQ(DayPlacementService::dateKey(), "05_09_19");
    // Two lines for each kind of ad, one from each network's table.
    EXPECT_EQ(log_.Count("Day placement for: 05_09_19_inter"), 2u);
    EXPECT_EQ(log_.Count("Day placement for: 05_09_19_rewarded"), 2u);
    EXPECT_EQ(log_.Count("Day placement for: 05_09_19_banner"), 2u);
    const std::vector<std::string> day = six();
    EXPECT_EQ(day[1], DayPlacementService::ad_inter().at("05_09_19_inter"));
    EXPECT_EQ(day[4], DayPlacementService::fb_inter().at("05_09_19_inter"));
    for (size_t i = 0; i < 6; ++i) EXPECT_NE(day[i], shipped[i]) << i;
    // Each day its own ids.
    At(2019, 9, 6);
    DayPlacementService::Init();
    // The vectors differ as soon as one id does, so this shows a change of day, not that all six
    // ids moved.
    EXPECT_NE(six(), day);
    // The first and last days of the tables, and one day either side of them.
    struct Case {
        int y, m, d;
        bool inTables;
    };
    // The last case has a day and month found in the tables but another year, so its key ends in
    // 20 and must not match.
    for (Case c : {Case{2019, 8, 20, true}, Case{2019, 9, 18, true}, Case{2019, 8, 19, false},
                   Case{2019, 9, 19, false}, Case{2020, 9, 5, false}}) {
        SCOPED_TRACE(std::to_string(c.m) + "/" + std::to_string(c.d));
        adstest::LogRecorder log;
        At(c.y, c.m, c.d);
        DayPlacementService::Init();
        EXPECT_EQ(log.CountContaining("Set default, dont contains placement for "),
                  c.inTables ? 0u : 6u);
        if (!c.inTables) {
            // The cases before these left a table day's ids in the config, so the defaults must be
            // written back, not just left alone.
            EXPECT_EQ(six(), shipped);
        }
    }
}

TEST_F(DayPlacementTest, AnUnusableDataFileChangesNoIdAndTheServiceDoesNotStart) {
    const std::string shipped = AdsSystem::AdsConfig::AdMob().InterstitialPlatformID.IosId();
    // Some of the bad texts are cut from the real data file, so each of those is wrong in one
    // point only.
    const std::string good =
        adstest::ReadFile(std::string(TB_SOURCE_DIR) + "/assets/day_placements.json");
    const std::string path = temp_.path() + "/day.json";
    for (std::string text :
         {std::string("{"), std::string("{\"tables\": {}}"),
          // a table without its "default"
          std::string("{\"tables\":{\"fb_inter\":{\"x\":\"1\"}}}"),
          // an id that is not a short printable text
          good.substr(0, good.find("\"20_08_19_inter\"")) + "\"20_08_19_inter\": 5,\n" +
              good.substr(good.find("\"21_08_19_inter\"")),
          // beyond the cap, though still valid: refused unread
          "{\"padding\": \"" + std::string(DayPlacementService::kMaxBytes, 'x') + "\"," +
              good.substr(good.find('{') + 1)}) {
        ASSERT_TRUE(engine::Files::WriteText(path, text));
        adstest::LogRecorder log;
        EXPECT_FALSE(DayPlacementService::SetDayPlacement(path));
        EXPECT_EQ(log.CountContaining("Day placements: "), 1u);
        // A date the real tables do cover, so an id would change if anything from the refused file
        // were used.
        At(2019, 9, 5);
        EXPECT_FALSE(DayPlacementService::Init());
        EXPECT_EQ(AdsSystem::AdsConfig::AdMob().InterstitialPlatformID.IosId(), shipped);
    }
}

TEST_F(DayPlacementTest, TheDefaultsOfTheTablesAreTheShippedIosIds) {
    const auto& a = AdsSystem::AdsConfig::AdMob();
    const auto& f = AdsSystem::AdsConfig::Facebook();
    EXPECT_EQ(DayPlacementService::ad_inter().at("default"), a.InterstitialPlatformID.IosId());
    EXPECT_EQ(DayPlacementService::fb_inter().at("default"), f.InterstitialPlatformID.IosId());
    // Thirty days, 20 August to 18 September, plus the "default" entry.
    EXPECT_EQ(DayPlacementService::ad_inter().size(), 31u);
    EXPECT_EQ(DayPlacementService::fb_inter().size(), 31u);
}

TEST_F(DayPlacementTest, OnIosTheBootstrapStartsThemAndSaysSo) {
    engine::PlatformConfig pc;
    pc.dataDir = temp_.path();
    pc.assetsDir = std::string(TB_SOURCE_DIR) + "/assets";
    pc.kind = engine::PlatformKind::IOS;
    // The platform must be set before the ads connect and the strategy is installed, as day
    // placements are started on the way.
    engine::Platform::Configure(pc);
    At(2019, 9, 5);
    ZelvaneSDK::ConnectAds();
    AdStrategies::InstallConfigured();
    EXPECT_EQ(log_.Count("Enable Day Placement Test: True"), 1u);
    EXPECT_EQ(AdsSystem::AdsConfig::AdMob().InterstitialPlatformID.CurrentPlatformId(),
              DayPlacementService::ad_inter().at("05_09_19_inter"));
    // This static hook outlives the test, so it is cleared to keep later tests in the same process
    // from starting day placements.
    ZelvaneSDK::Zelvane::DayPlacementStarter = nullptr;
}

}  // namespace
