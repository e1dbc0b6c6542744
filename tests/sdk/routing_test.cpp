// On a simulated Android phone the events go to the plug-in, never over HTTP; a failing plug-in
// call stays one error line.
#include <gtest/gtest.h>

#include "ads/Ads.h"
#include "ads/AdsConfig.h"
#include "ads/AdsLogger.h"
#include "crosspromo/CrossPromoLogger.h"
#include "rateus/RateUsLogger.h"
#include "sdk/GameLog.h"
#include "sdk/Logger.h"
#include "sdk/Zelvane.h"
#include "sdk_test_util.h"
#include "session/SessionLogger.h"

namespace {

using AdsSystem::AD_EVENT;
using AdsSystem::AD_SOURCE;
using AdsSystem::AD_TYPE;
using AdsSystem::AdsLogger;
using CrossPromoSystem::CROSS_EVENT;
using CrossPromoSystem::CROSS_TYPE;
using CrossPromoSystem::Log::CrossPromoLogger;
using engine::PlatformKind;
using nlohmann::json;
using sdktest::Activity;
using sdktest::LoggerCall;
using sdktest::RunOptions;
using sdktest::ServiceRun;

class RoutingTest : public ::testing::Test {
protected:
    void Start(PlatformKind kind, bool standin = true, bool init = true) {
        RunOptions o;
        o.kind = kind;
        // The endpoint is set on Android as well, so an empty server shows that the events took
        // the other way and not that they had nowhere to go.
        o.metricsUrl = server.BaseUrl();
        o.installStandin = standin;
        o.plugin = plugin;
        run.reset();
        run = std::make_unique<ServiceRun>(o);
        // Without this call the run exists but the SDK is not up, which lets a test look at that
        // state or plant values before Init.
        if (init) ZelvaneSDK::Zelvane::Init();
    }
    void TearDown() override { run.reset(); }

    sdktest::CaptureServer server;
    standins::PluginSettings plugin;
    std::unique_ptr<ServiceRun> run;
};

TEST_F(RoutingTest, EveryForwardedEventReachesThePluginWithItsArgumentsInOrder) {
    Start(PlatformKind::Android);
    AdsLogger::LogEvent(AD_SOURCE::ADMOB, AD_TYPE::REWARDED, AD_EVENT::LOADED, "unit-1");
    AdsLogger::LogEvent(AD_SOURCE::FB, AD_TYPE::INTER, AD_EVENT::FAILED, "No fill", "pl-2");
    AdsLogger::LogEvent(AD_SOURCE::FB, AD_TYPE::BANNER, AD_EVENT::DISABLE);  // not forwarded
    GameAnalytics::GameLog::LogLevelEvent(GameAnalytics::GAME_EVENT::PASSLEVEL, 4);
    SessionSystem::SessionLogger::LogTimeEvent(5, 2, 3);
    SessionSystem::SessionLogger::LogRetentionEvent();
    RateUsSystem::RateUsLogger::LogEvent("RATE_5_STARS");
    CrossPromoLogger::LogEvent(CROSS_TYPE::INCUT, CROSS_EVENT::CLICKED, "Rail Rush");
    CrossPromoLogger::LogEvent(CROSS_TYPE::INCUT, CROSS_EVENT::HIDED);  // not forwarded
    engine::Log::Exception("boom", "at Train.Move()");
    // A request on its way would not be on the server yet, so the check for none comes after
    // draining.
    run->DrainHttp();

    // The arguments keep their types: the session numbers arrive as strings, the level as a
    // number. The last 4 of the cross-promo call was not passed by the caller; it is the level
    // logged a few lines earlier.
    std::vector<json> expected = {
        LoggerCall("logAdEvent", {Activity(), {"ADMOB", "REWARDED", "LOADED", "unit-1"}}),
        LoggerCall("logAdEvent", {Activity(), {"FB", "INTER", "FAILED", "No fill", "pl-2"}}),
        LoggerCall("logLevelEvent", {Activity(), 4, "PASSLEVEL"}),
        LoggerCall("logSessionEvent", {Activity(), "5", "2", "3"}),
        LoggerCall("logGameRetention", {Activity()}),
        LoggerCall("logGameEvent", {Activity(), "RATE_5_STARS"}),
        LoggerCall("logCrossPromoEvent", {Activity(), "INCUT", "CLICKED", "Rail Rush", 4}),
        LoggerCall("logUnityCrash", {Activity(), "EXCEPTION", "boom", "at Train.Move()"}),
    };
    // The whole list is compared, so a wrong order, a missing call or one of the two unforwarded
    // events would each fail it.
    EXPECT_EQ(run->PluginEvents(), expected);
    EXPECT_TRUE(server.Targets().empty());
}

TEST_F(RoutingTest, ACrossPromoEventBeforeAnyLevelCarriesLevelOne) {
    Start(PlatformKind::Android);
    // No level has been logged in this run, so the last argument falls back to 1.
    CrossPromoLogger::LogEvent(CROSS_TYPE::INTER, CROSS_EVENT::SHOWED, "Rail Rush");
    EXPECT_EQ(run->PluginEvents(),
              (std::vector<json>{LoggerCall("logCrossPromoEvent",
                                            {Activity(), "INTER", "SHOWED", "Rail Rush", 1})}));
}

TEST_F(RoutingTest, TheLevelIsStoredOnEveryPlatformAndBeforeTheSdkIsUp) {
    struct Case {
        PlatformKind kind;
        bool init;
    };
    for (Case c : {Case{PlatformKind::Desktop, true}, Case{PlatformKind::IOS, true},
                   Case{PlatformKind::Android, true}, Case{PlatformKind::Desktop, false},
                   Case{PlatformKind::Android, false}}) {
        SCOPED_TRACE(std::string(engine::PlatformKindName(c.kind)) +
                     (c.init ? "" : " before Init"));
        Start(c.kind, true, c.init);
        // The server lives through all five cases and holds the requests of the earlier ones, so
        // the count is taken anew for each.
        size_t sent = server.Targets().size();
        // With -1 as the default, a level that was never stored can be told from any real one, and
        // each case is shown to begin without one.
        EXPECT_EQ(engine::Prefs::GetInt("LOG_LEVEL_CURRENT", -1), -1);
        GameAnalytics::GameLog::LogLevelEvent(GameAnalytics::GAME_EVENT::RESTART, 7);
        EXPECT_EQ(engine::Prefs::GetInt("LOG_LEVEL_CURRENT", -1), 7);
        run->DrainHttp();
        if (!c.init) {
            // With the logger still off nothing else happens anywhere.
            EXPECT_EQ(server.Targets().size(), sent);
            EXPECT_TRUE(run->PluginEvents().empty());
        }
    }
}

TEST_F(RoutingTest, BeforeInitTheLoggerSubscribesToNothing) {
    Start(PlatformKind::Android, true, false);
    ZelvaneSDK::Logger::Init();  // Enabled is still off
    AdsLogger::LogEvent(AD_SOURCE::ADMOB, AD_TYPE::INTER, AD_EVENT::SHOW, "unit");
    SessionSystem::SessionLogger::LogTimeEvent(1, 1, 1);
    // A direct call, past the event hubs: being switched off stops this way in as well as the
    // subscriptions.
    ZelvaneSDK::Logger::LogSessionEvent("1", "1", "1");
    EXPECT_TRUE(run->PluginEvents().empty());
}

TEST_F(RoutingTest, AFailingPluginCallIsOneErrorLineAndEveryoneCarriesOn) {
    Start(PlatformKind::Android, /*standin=*/false);  // no Java bridge at all
    sdktest::LogRecorder log;
    std::vector<std::string> later;
    // Subscribed after Start has brought the SDK up, to show that the failing call neither throws
    // through the hub nor keeps the event from others.
    engine::Subscription id = AdsLogger::OnLogEventWithPlacement().Subscribe(
        [&](std::string s, std::string t, std::string e, std::string p) {
            later = {s, t, e, p};
        });

    AdsLogger::LogEvent(AD_SOURCE::ADMOB, AD_TYPE::INTER, AD_EVENT::CLICKED, "unit-9");
    EXPECT_EQ(log.CountContaining("logAdEvent", engine::LogType::Error), 1u);
    EXPECT_EQ(later, (std::vector<std::string>{"ADMOB", "INTER", "CLICKED", "unit-9"}));

    GameAnalytics::GameLog::LogLevelEvent(GameAnalytics::GAME_EVENT::PASSLEVEL, 5);
    EXPECT_EQ(log.CountContaining("logLevelEvent", engine::LogType::Error), 1u);
    // The level is stored although the plug-in call for the same event failed.
    EXPECT_EQ(engine::Prefs::GetInt("LOG_LEVEL_CURRENT"), 5);
    EXPECT_TRUE(log.Has("GAME LEVEL: PASSLEVEL: 5"));
    // The error lines are reported to the plug-in too, which fails the same way; the frames
    // after that settle instead of piling up.
    run->Frames(20);
    // Forty frames in two halves: the first may still add lines, the second must add none. If each
    // failed report caused another, the log would keep growing.
    size_t settled = log.lines.size();
    run->Frames(20);
    EXPECT_EQ(log.lines.size(), settled);
    EXPECT_TRUE(server.Targets().empty());
    id.Reset();
}

TEST_F(RoutingTest, InitCopiesTheRequestOrderAndTheSixAndroidIdsFromThePlugin) {
    // Five of six ids are given, one of them empty and one absent altogether; both have to end up
    // as an empty id.
    plugin.placements = {{"admob_rewarded", "ca-app-pub-1/11"},
                         {"admob_inter", "ca-app-pub-1/12"},
                         {"admob_banner", "ca-app-pub-1/13"},
                         {"facebook_banner", "1_13"},
                         {"facebook_inter", ""}};  // facebook_rewarded missing
    struct Mode {
        int mode;
        AdsSystem::AdsRequestType type;
    };
    using T = AdsSystem::AdsRequestType;
    // Modes 0 to 3 each have a type of their own; 7 and -1 stand for everything outside that range
    // and give RANDOM.
    for (Mode m : {Mode{0, T::ADMOB}, Mode{1, T::FACEBOOK}, Mode{2, T::ADMOB_FACEBOOK},
                   Mode{3, T::FACEBOOK_ADMOB}, Mode{7, T::RANDOM}, Mode{-1, T::RANDOM}}) {
        SCOPED_TRACE(m.mode);
        plugin.adMode = m.mode;
        // Init is held back so that other values can be planted first; otherwise a copy that never
        // happened could pass unnoticed.
        Start(PlatformKind::Android, true, false);
        // Something other than the mode's type, so the test sees the write.
        AdsSystem::Ads::SetRequestType(T::IRONSOURCE);
        // The plug-in has no id for this slot, so the old value must be overwritten with nothing
        // rather than kept.
        AdsSystem::AdsConfig::Facebook().RewardPlatformID.SetAndroidId("stale");
        sdktest::LogRecorder log;
        ZelvaneSDK::Zelvane::Init();
        EXPECT_EQ(AdsSystem::Ads::RequestType(), m.type);
        EXPECT_TRUE(log.Has("GetAdMode return: " + std::to_string(m.mode)));
    }

    using AdsSystem::AdsConfig;
    // Read after the loop, so these are the ids left by the last of the six runs.
    EXPECT_EQ(AdsConfig::AdMob().CurrentRewardID(), "ca-app-pub-1/11");
    EXPECT_EQ(AdsConfig::AdMob().CurrentInterstitialID(), "ca-app-pub-1/12");
    EXPECT_EQ(AdsConfig::AdMob().CurrentBannerID(), "ca-app-pub-1/13");
    EXPECT_EQ(AdsConfig::Facebook().CurrentBannerID(), "1_13");
    EXPECT_EQ(AdsConfig::Facebook().CurrentInterstitialID(), "");
    // This slot held "stale" before Init, so an empty answer proves that it was written.
    EXPECT_EQ(AdsConfig::Facebook().CurrentRewardID(), "");
    // The iOS halves are not the plug-in's business.
    EXPECT_EQ(AdsConfig::AdMob().RewardPlatformID.IosId(),
              "ca-app-pub-0000000000000000/0000000001");
}

TEST_F(RoutingTest, OffAndroidSetUpAdIdsLeavesTheIdsAlone) {
    for (PlatformKind kind : {PlatformKind::Desktop, PlatformKind::IOS}) {
        SCOPED_TRACE(engine::PlatformKindName(kind));
        Start(kind, true, false);
        AdsSystem::Ads::SetRequestType(AdsSystem::AdsRequestType::IRONSOURCE);
        AdsSystem::AdsConfig::AdMob().BannerPlatformID.SetAndroidId("kept");
        ZelvaneSDK::Zelvane::Init();
        // Init has already run; calling the step directly as well shows that it does nothing off
        // Android by itself, whoever calls it.
        ZelvaneSDK::Zelvane::SetUpAdIds();
        EXPECT_EQ(AdsSystem::Ads::RequestType(), AdsSystem::AdsRequestType::IRONSOURCE);
        EXPECT_EQ(AdsSystem::AdsConfig::AdMob().BannerPlatformID.AndroidId(), "kept");
    }
}

}  // namespace
