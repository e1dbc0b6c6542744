// Device and install facts: the install day and time are kept from the first run, and the days
// passed since count from the install day's midnight, against an injected clock.
#include <gtest/gtest.h>

#include <ctime>

#include "engine/prefs/Prefs.h"
#include "sdk/GameLog.h"
#include "sdk/UserInfo.h"
#include "sdk/Zelvane.h"
#include "sdk_test_util.h"
#include "session/Clock.h"

namespace {

using engine::PlatformKind;
using sdktest::RunOptions;
using sdktest::ServiceRun;
using ZelvaneSDK::UserInfo;
using TimePoint = std::chrono::system_clock::time_point;

// Runs each case inside its own ServiceRun and reads the device and install facts back through
// UserInfo. The install day is kept in the preference store, which a ServiceRun opens, so a run
// has to exist before a test writes or reads it. The clock is shared static state that outlives a
// run: tests replace it through UserInfo::SetClock or the session clock and put it back before
// they end. Local builds the time points for those clocks from wall-clock parts in the machine's
// own zone.
TimePoint Local(int year, int month, int day, int hour, int minute, int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    // Minus one lets mktime work out whether daylight saving applies on that date. With 0, a July
    // time would be taken as standard time and come out an hour off in zones that have summer
    // time.
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

std::unique_ptr<ServiceRun> StartRun(PlatformKind kind, std::string metrics = "") {
    RunOptions o;
    o.kind = kind;
    o.metricsUrl = std::move(metrics);
    o.plugin.apiLevel = 30;
    return std::make_unique<ServiceRun>(o);
}

TEST(UserInfoTest, DaysPassedCountFromTheInstallDaysMidnight) {
    auto run = StartRun(PlatformKind::Desktop);
    // Set before the first getter is called, because the first reads fix the install day and time
    // that the rest of the test expects.
    UserInfo::SetClock([] { return Local(2024, 7, 10, 15, 30, 0); });
    EXPECT_EQ(UserInfo::GetInstallDay(), "07/10/2024");
    EXPECT_EQ(UserInfo::GetInstallTime(), "15:30:00");
    EXPECT_EQ(UserInfo::GetInstallTimePassed(), "0");

    struct Case {
        TimePoint now;
        const char* passed;
    };
    // The count changes at midnight and not after 24 hours: 00:00:01 on 11 July is only eight and
    // a half hours after the install, yet gives -1. The sign is negative because later days count
    // down from the install day; 9 August is 21 + 9 = 30 days on.
    const Case cases[] = {
        {Local(2024, 7, 10, 23, 59, 59), "0"}, {Local(2024, 7, 11, 0, 0, 1), "-1"},
        {Local(2024, 7, 11, 10, 0, 0), "-1"},  {Local(2024, 7, 12, 23, 0, 0), "-2"},
        {Local(2024, 8, 9, 12, 0, 0), "-30"},
    };
    for (const Case& c : cases) {
        // The time is copied into the lambda, so the installed clock does not depend on the loop
        // variable.
        UserInfo::SetClock([now = c.now] { return now; });
        EXPECT_EQ(UserInfo::GetInstallTimePassed(), c.passed);
        // The first values stay whatever the clock says later.
        EXPECT_EQ(UserInfo::GetInstallDay(), "07/10/2024");
        EXPECT_EQ(UserInfo::GetInstallTime(), "15:30:00");
    }
    // Without this, a later test in the same process would still read 9 August 2024.
    UserInfo::SetClock(nullptr);
}

// A clock offset (a simulated player's later day) moves the session days and the install facts
// alike: both read the session tracker's clock.
TEST(UserInfoTest, TheSessionClocksOffsetMovesTheDaysPassed) {
    auto run = StartRun(PlatformKind::Desktop);
    const std::time_t now = std::time(nullptr);
    std::tm today{};
    localtime_r(&now, &today);
    char installed[16];
    std::strftime(installed, sizeof installed, "%m/%d/%Y", &today);
    // Stored in the same month/day/year form that UserInfo writes, so day 0 is the real current
    // day.
    engine::Prefs::SetString("INSTALL_DAY_APP", installed);
    const SessionSystem::DateTime before = SessionSystem::Clock::Current().Today();
    for (int days : {0, 1, 3, 30}) {
        SessionSystem::Clock::Set(std::make_shared<SessionSystem::SystemClock>(
            SessionSystem::TimeSpan(days * SessionSystem::DateTime::kTicksPerDay)));
        // Drops any clock injected into UserInfo, so that the offset set just above is what it
        // reads.
        UserInfo::SetClock(nullptr);
        EXPECT_EQ(UserInfo::GetInstallTimePassed(), days == 0 ? "0" : "-" + std::to_string(days));
        // Whole days between the local midnights (rounded, for a daylight-saving change).
        const int64_t day = SessionSystem::DateTime::kTicksPerDay;
        // Example: three days that include the loss of an hour span 71 hours; adding 12 gives 83,
        // and 83 / 24 is 3, where 71 / 24 would give 2.
        EXPECT_EQ((SessionSystem::Clock::Current().Today().ticks - before.ticks + day / 2) / day,
                  days);
    }
    SessionSystem::Clock::Set(nullptr);
    UserInfo::SetClock(nullptr);
    EXPECT_EQ(UserInfo::GetInstallTimePassed(), "0");
}

TEST(UserInfoTest, AnUnreadableInstallDateLeavesDaysPassedEmptyButStillSent) {
    sdktest::CaptureServer server;
    auto run = StartRun(PlatformKind::Desktop, server.BaseUrl());
    engine::Prefs::SetString("INSTALL_DAY_APP", "2024-07-10");
    ZelvaneSDK::Zelvane::Init();
    GameAnalytics::GameLog::LogLevelEvent("PASSLEVEL", 1);
    // The request is sent in the background; the targets may be read only once nothing is in
    // flight.
    run->DrainHttp();
    EXPECT_EQ(UserInfo::GetInstallTimePassed(), "");
    EXPECT_EQ(engine::Prefs::GetString("INSTALL_DAY_APP"), "2024-07-10");
    auto targets = server.Targets();
    ASSERT_EQ(targets.size(), 1u);
    // The parameter keeps its place with nothing after the equals sign. The closing ampersand
    // makes sure the level is exactly 1 and not the start of a longer number.
    EXPECT_NE(targets[0].find("&install_time_passed=&level=1&"), std::string::npos) << targets[0];
}

TEST(UserInfoTest, PlatformDependentFacts) {
    struct Case {
        PlatformKind kind;
        const char* package;
        const char* device;
        const char* apiLevel;
    };
    for (Case c : {Case{PlatformKind::Desktop, "com.tollbrook.game.TEST", "Desktop", ""},
                   Case{PlatformKind::IOS, "com.tollbrook.game.IOS", "Handheld", ""},
                   Case{PlatformKind::Android, "com.tollbrook.game", "Handheld", "30"}}) {
        SCOPED_TRACE(engine::PlatformKindName(c.kind));
        // Built inside the loop body, so each run is torn down before the next platform is
        // configured.
        auto run = StartRun(c.kind);
        EXPECT_EQ(UserInfo::GetPackageName(), c.package);
        EXPECT_EQ(UserInfo::GetDeviceType(), c.device);
        EXPECT_EQ(UserInfo::GetDeviceVersion(), c.apiLevel);
        EXPECT_EQ(UserInfo::GetDeviceId(), engine::Platform::DeviceId());
        EXPECT_EQ(UserInfo::GetSystemLanguage(), "English");
        // The run is set to Europe/Berlin, whose summer abbreviation is CEST; the standard name is
        // expected whatever the date of the test.
        EXPECT_EQ(UserInfo::GetTimeZone(), "CET");
        EXPECT_EQ(UserInfo::GetVersion(), "1.2.3");
    }
}

TEST(UserInfoTest, AnApiLevelThatCannotBeReadIsEmptyAndOneErrorLine) {
    RunOptions o;
    o.kind = PlatformKind::Android;
    // The platform still says Android, so the level is asked for, but no plug-in is there to
    // answer.
    o.installStandin = false;
    ServiceRun run(o);
    sdktest::LogRecorder log;
    EXPECT_EQ(UserInfo::GetDeviceVersion(), "");
    EXPECT_EQ(log.CountContaining("SDK_INT", engine::LogType::Error), 1u);
}

}  // namespace
