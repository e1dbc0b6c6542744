// The SDK bootstrap and the utility bridge: Init runs once, each utility reaches the plug-in only
// on Android once the SDK is up, and falls back elsewhere.
#include <gtest/gtest.h>

#include "ads/AdsLogger.h"
#include "sdk/Utils.h"
#include "sdk/Zelvane.h"
#include "sdk_test_util.h"
#include "standins/NetworkCheck.h"

namespace {

using AdsSystem::AdsRequestType;
using engine::LogType;
using engine::PlatformKind;
using sdktest::LogRecorder;
using sdktest::RunOptions;
using sdktest::ServiceRun;
using ZelvaneSDK::Utils;
using ZelvaneSDK::Zelvane;

std::unique_ptr<ServiceRun> StartRun(PlatformKind kind, standins::PluginSettings plugin = {},
                                     std::string metrics = "") {
    RunOptions o;
    o.kind = kind;
    o.plugin = std::move(plugin);
    o.metricsUrl = std::move(metrics);
    return std::make_unique<ServiceRun>(o);
}

TEST(ZelvaneTest, ASecondInitWritesNothingAndSubscribesNothingMore) {
    auto run = StartRun(PlatformKind::Android);
    LogRecorder log;
    Zelvane::Init();
    EXPECT_TRUE(log.Has("Enable Utils: True"));
    EXPECT_TRUE(log.Has("Enable Logger: True"));
    EXPECT_TRUE(Zelvane::IsInited());
    // Taken after the first Init, so that a single extra line from the second one shows up as a
    // difference.
    size_t lines = log.lines.size();

    Zelvane::Init();
    EXPECT_EQ(log.lines.size(), lines);
    // One ad event is the probe for double subscription: had the second Init subscribed again, the
    // plug-in would receive this event twice and the count below would be 2.
    AdsSystem::AdsLogger::LogEvent(AdsSystem::AD_SOURCE::ADMOB, AdsSystem::AD_TYPE::INTER,
                                   AdsSystem::AD_EVENT::REQUEST, "unit");
    EXPECT_EQ(run->PluginEvents().size(), 1u);
}

TEST(ZelvaneTest, EveryRunStartsWithTheSdkDown) {
    {
        // The inner block destroys the first run before the second is built; two live runs would
        // share the same static services.
        auto run = StartRun(PlatformKind::Desktop);
        Zelvane::Init();
        EXPECT_TRUE(Zelvane::IsInited());
    }
    auto run = StartRun(PlatformKind::Desktop);
    // Read before any Init in this run, so a flag left over from the first run would be seen here.
    EXPECT_FALSE(Zelvane::IsInited());
    EXPECT_FALSE(Utils::Enabled());
}

TEST(ZelvaneTest, OffAndroidTheUtilitiesFallBack) {
    for (PlatformKind kind : {PlatformKind::Desktop, PlatformKind::IOS}) {
        SCOPED_TRACE(engine::PlatformKindName(kind));
        auto run = StartRun(kind);
        Zelvane::Init();
        EXPECT_EQ(Zelvane::GetAdRequestType(), AdsRequestType::FACEBOOK_ADMOB);
        EXPECT_EQ(Zelvane::GetPlacementByKey("admob_inter"), "");
        EXPECT_FALSE(Utils::IsClientTrust());
        EXPECT_FALSE(Utils::IsPackageInstalled("com.example.other"));
        EXPECT_EQ(Utils::GetDeviceId(), engine::Platform::DeviceId());

        LogRecorder log;
        int yes = 0;
        // Off Android the answer varies from call to call, so no single call can be checked.
        // Adding the bool counts the true answers, and 64 calls have to contain both kinds.
        for (int i = 0; i < 64; ++i) yes += Zelvane::HasInternet();
        EXPECT_GT(yes, 0);
        EXPECT_LT(yes, 64);
        // Each call logs its own answer: with 40 true answers, for instance, there must be 40 True
        // lines and 24 False lines.
        EXPECT_EQ(log.CountContaining("Has internet: True", LogType::Log),
                  static_cast<size_t>(yes));
        EXPECT_EQ(log.CountContaining("Has internet: False", LogType::Log),
                  static_cast<size_t>(64 - yes));
    }
}

TEST(ZelvaneTest, OnAndroidTheUtilitiesAskThePluginOnceTheSdkIsUp) {
    standins::PluginSettings plugin;
    // Mode 1 is answered as FACEBOOK, which differs from the FACEBOOK_ADMOB fallback, so the two
    // sources can be told apart.
    plugin.adMode = 1;
    plugin.clientTrust = true;
    plugin.installedPackages = {"com.example.installed"};
    plugin.placements = {{"admob_inter_splash", "ca-app-pub-2/3"}};
    auto run = StartRun(PlatformKind::Android, plugin);

    // Before Init every operation falls back, also on Android.
    EXPECT_EQ(Utils::GetAdRequestType(), AdsRequestType::FACEBOOK_ADMOB);
    EXPECT_FALSE(Utils::IsClientTrust());
    EXPECT_EQ(Utils::GetDeviceId(), engine::Platform::DeviceId());

    Zelvane::Init();
    // Started after Init, so the bootstrap's own lines stay out of the counts below.
    LogRecorder log;
    EXPECT_EQ(Utils::GetAdRequestType(), AdsRequestType::FACEBOOK);
    EXPECT_TRUE(log.Has("GetAdMode return: 1"));
    EXPECT_TRUE(Utils::IsClientTrust());
    EXPECT_EQ(Zelvane::GetPlacementByKey("admob_inter_splash"), "ca-app-pub-2/3");
    EXPECT_EQ(Zelvane::GetPlacementByKey("unknown_key"), "");
    EXPECT_EQ(Utils::GetDeviceId(), run->standin()->PluginDeviceId());
    // Shows that the switch is real: the plug-in's id is not the platform id which the same call
    // returned before Init.
    EXPECT_NE(Utils::GetDeviceId(), engine::Platform::DeviceId());
    EXPECT_TRUE(Utils::IsPackageInstalled("com.example.installed"));
    EXPECT_TRUE(log.Has("PACKAGE com.example.installed INSTALED : True"));
    EXPECT_FALSE(Utils::IsPackageInstalled("com.example.absent"));
    EXPECT_TRUE(log.Has("PACKAGE com.example.absent INSTALED : False"));
    EXPECT_EQ(Zelvane::HasInternet(), standins::HasNetworkRoute());
    // That line belongs to the fallback; its absence shows that the plug-in path was taken.
    EXPECT_EQ(log.CountContaining("Has internet", LogType::Log), 0u);
    EXPECT_EQ(log.CountContaining("", LogType::Error), 0u);
}

TEST(ZelvaneTest, OnIosInitStartsTheDayPlacements) {
    int started = 0;
    bool runs = true;
    // The hook captures two locals by reference. Changing runs later changes what the starter
    // reports without installing it again, and the hook must not outlive this test.
    Zelvane::DayPlacementStarter = [&] {
        ++started;
        return runs;
    };
    {
        auto run = StartRun(PlatformKind::IOS);
        LogRecorder log;
        Zelvane::Init();
        EXPECT_EQ(started, 1);
        EXPECT_TRUE(log.Has("Enable Day Placement Test: True"));
    }
    // A service that could not start is not reported as running.
    runs = false;
    {
        auto run = StartRun(PlatformKind::IOS);
        LogRecorder log;
        Zelvane::Init();
        EXPECT_EQ(started, 2);
        EXPECT_EQ(log.CountContaining("Enable Day Placement Test", LogType::Log), 0u);
    }
    // Gives the count a known base for the two other platforms; still 1 after the loop means that
    // neither of them called the starter.
    started = 1;
    for (PlatformKind kind : {PlatformKind::Desktop, PlatformKind::Android}) {
        auto run = StartRun(kind);
        LogRecorder log;
        Zelvane::Init();
        EXPECT_EQ(log.CountContaining("Enable Day Placement Test", LogType::Log), 0u);
    }
    EXPECT_EQ(started, 1);
    // Cleared before the captured locals go out of scope; a later Init on iOS would otherwise call
    // into dead variables.
    Zelvane::DayPlacementStarter = nullptr;
}

}  // namespace
