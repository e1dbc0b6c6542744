// Game pause and ad states, session and day counters over several runs on one data folder, and
// the play intervals with pauses and a stopped clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "session/ApplicationStates.h"
#include "session/DateTime.h"
#include "session/SessionContoller.h"
#include "session/SessionLogger.h"
#include "tests/app/ShellTestSupport.h"

namespace {

using SessionSystem::ApplicationStates;
using SessionSystem::SessionContoller;
using SessionSystem::SessionLogger;

// Exercises three linked things: the pause and ad states derived from the engine's focus and pause
// reports, the session counters kept in the preference file, and the timed play reports.
// StatesTest feeds reports straight into the engine and notes the events that come out. The later
// fixtures start SessionContoller with Init followed by StartTrackGamePlayEvent, then let
// simulated time pass and compare what SessionLogger announced. Counters survive from run to run
// only through the shared data folder, while the clock is installed by a guard for the length of a
// test.
class StatesTest : public ::testing::Test {
protected:
    void SetUp() override {
        states = ApplicationStates::Instance();
        ASSERT_NE(states, nullptr);
        // Both subscriptions write into one vector, so the tests check the order between pause and
        // ad events as well as their number.
        pauses = states->OnGamePauseStateChanged.Subscribe(
            [this](bool p) { events.push_back(std::string("pause ") + (p ? "on" : "off")); });
        ads = states->OnAdShowStateChanged.Subscribe(
            [this](bool s) { events.push_back(std::string("ad ") + (s ? "on" : "off")); });
    }
    void Pause(bool p) { run.engine().SetApplicationPaused(p); }
    void Focus(bool f) { run.engine().SetApplicationFocused(f); }

    shelltest::TempDir dir;
    shelltest::Run run{dir.path()};
    ApplicationStates* states = nullptr;
    engine::Subscription pauses, ads;
    std::vector<std::string> events;
};

TEST_F(StatesTest, PersistentSingletonUnderItsQualifiedName) {
    EXPECT_EQ(states->gameObject()->name(), "(singleton) SessionSystem.ApplicationStates");
    // Asking again hands back the same object and does not create a second one.
    EXPECT_EQ(ApplicationStates::Instance(), states);
}

// The state turns on when focus is lost and the pause report is set, and off when both are
// reversed. A mixed pair keeps the state as it was, so the order in which a platform sends the two
// does not matter; the test tries both orders.
TEST_F(StatesTest, PausedOnlyWhenBothReportsSaySo) {
    using V = std::vector<std::string>;
    Focus(false);
    EXPECT_EQ(events, V{});  // focus lost alone is no pause
    Pause(true);
    EXPECT_EQ(events, V{"pause on"});
    Focus(true);
    EXPECT_EQ(events, V{"pause on"});  // resumed needs both
    Pause(false);
    // The extra parentheses are needed because the macro would split its arguments at the comma
    // inside the braces.
    EXPECT_EQ(events, (V{"pause on", "pause off"}));

    events.clear();
    Pause(true);
    EXPECT_EQ(events, V{});  // paused while focused is no pause either
    Focus(false);
    EXPECT_EQ(events, V{"pause on"});
    Pause(false);
    Focus(true);
    EXPECT_EQ(events, (V{"pause on", "pause off"}));
    EXPECT_FALSE(states->IsGamePaused());
}

TEST_F(StatesTest, AnAdFollowsThePauseState) {
    using V = std::vector<std::string>;
    // An ad over a running game changes nothing.
    states->OnShowAd();
    states->OnShowAd();
    EXPECT_EQ(events, V{});
    // The ad has been reported, but it only counts as showing while the game is paused.
    EXPECT_FALSE(states->IsTrackingAdShowing());
    states->OnCloseAd();
    states->OnCloseAd();
    EXPECT_EQ(events, V{});

    // The usual case: the ad takes the screen, the game pauses, then comes back.
    states->OnShowAd();
    Focus(false);
    Pause(true);
    // The ad was reported first but is announced second: it waits for the pause and follows it.
    EXPECT_EQ(events, (V{"pause on", "ad on"}));
    EXPECT_TRUE(states->IsTrackingAdShowing());
    Pause(false);
    Focus(true);
    // Coming back ends the ad state without any close report, and nothing is sent until the second
    // of the two reports arrives.
    EXPECT_EQ(events, (V{"pause on", "ad on", "pause off", "ad off"}));
    // The close report comes late here; the ad state is already off, so no second event follows.
    states->OnCloseAd();
    EXPECT_EQ(events.size(), 4u);

    // An ad reported while already paused is announced at once, and again if it is
    // re-reported after a close.
    events.clear();
    Focus(false);
    Pause(true);
    states->OnShowAd();
    // Closing while still paused sends nothing by itself, but it clears the ad, which is why the
    // next show is announced anew.
    states->OnCloseAd();
    states->OnShowAd();
    EXPECT_EQ(events, (V{"pause on", "ad on", "ad on"}));
}

// Session reports of one run, as the telemetry sees them.
struct Reports {
    // The handlers capture this, so the object has to stay where it was built for as long as it is
    // subscribed. A line such as 2/1/2 reads as session count overall, session count of the day,
    // and number of the report within the run.
    Reports() {
        sessions = SessionLogger::OnLogEvent.Subscribe(
            [this](const std::string& a, const std::string& d, const std::string& n) {
                lines.push_back(a + "/" + d + "/" + n);
            });
        retentions = SessionLogger::OnLogRetentionEvent.Subscribe([this] { ++retention; });
    }
    std::vector<std::string> lines;
    int retention = 0;
    engine::Subscription sessions, retentions;
};

class SessionRunsTest : public ::testing::Test {
protected:
    // A run from start to `seconds` of play.
    std::vector<std::string> PlayRun(double seconds, int* retention = nullptr) {
        // A fresh run on the fixture's folder stands for a restart of the game: what was held in
        // memory is gone and only the stored values carry over.
        shelltest::Run run(dir.path());
        Reports reports;
        SessionContoller::Init();
        SessionContoller::StartTrackGamePlayEvent();
        run.RunFor(seconds);
        // Copied out before the run and its subscriptions end with this function.
        if (retention) *retention = reports.retention;
        return reports.lines;
    }

    shelltest::TempDir dir;
    std::shared_ptr<shelltest::EngineClock> clockPtr =
        std::make_shared<shelltest::EngineClock>(shelltest::Local(2024, 6, 1, 22, 0, 0), 60);
    shelltest::ClockGuard clock{clockPtr};
};

TEST_F(SessionRunsTest, FirstRunSecondRunAndNextDay) {
    using V = std::vector<std::string>;
    int retention = 0;
    EXPECT_EQ(PlayRun(1, &retention), V{"1/1/1"});
    EXPECT_EQ(retention, 1);
    {
        // Opened after the run has ended, so these are the values a next start would find.
        engine::PrefStore store(engine::PrefStore::PathIn(dir.path()));
        EXPECT_EQ(store.GetInt("SESSION_ALL"), 1);
        EXPECT_EQ(store.GetInt("SESSION_DAY"), 1);
        EXPECT_EQ(store.GetString("DAY_OF_SESSION"), "06/01/2024 22:00:00");
        EXPECT_TRUE(store.HasKey("date_sessionDay_START"));
        EXPECT_TRUE(store.HasKey("start_sessionDay_START"));
    }
    EXPECT_EQ(PlayRun(1), V{"2/2/1"});

    // One day in ticks: 86,400 seconds times 10,000,000.
    clock->Advance(SessionSystem::TimeSpan(int64_t{86'400} * 10'000'000));
    // The day count starts again and stays at 1 for the whole run.
    EXPECT_EQ(PlayRun(31), (V{"3/1/1", "3/1/2", "3/1/3"}));
    engine::PrefStore store(engine::PrefStore::PathIn(dir.path()));
    EXPECT_EQ(store.GetString("DAY_OF_SESSION"), "06/02/2024 22:00:00");
}

TEST_F(SessionRunsTest, CountersAtTheirMaximumStayThere) {
    {
        engine::PrefStore store(engine::PrefStore::PathIn(dir.path()));
        // The largest 32-bit int; adding one more session would overflow it.
        store.SetInt("SESSION_ALL", 2147483647);
        store.SetInt("SESSION_DAY", 2147483647);
        // An earlier hour of the same day, so the day counter is continued. An older date would
        // restart it at 1 and its maximum would not be tested.
        store.SetString("DAY_OF_SESSION", "06/01/2024 21:00:00");
    }
    EXPECT_EQ(PlayRun(1), std::vector<std::string>{"2147483647/2147483647/1"});
    engine::PrefStore store(engine::PrefStore::PathIn(dir.path()));
    EXPECT_EQ(store.GetInt("SESSION_ALL"), 2147483647);
    EXPECT_EQ(store.GetInt("SESSION_DAY"), 2147483647);
}

TEST_F(SessionRunsTest, ARunThatCrossesMidnightIsCountedInTheNewDay) {
    using V = std::vector<std::string>;
    EXPECT_EQ(PlayRun(1), V{"1/1/1"});
    // Two hours less ten seconds after 22:00:00.
    clock->Advance(SessionSystem::TimeSpan(int64_t{2 * 3600 - 10} * 10'000'000));  // 23:59:50
    // The first report is on the old day; the next, 15 s later, on the new one.
    EXPECT_EQ(PlayRun(16), (V{"2/2/1", "2/1/2"}));
}

TEST_F(SessionRunsTest, AnUnreadableDayCountsAsAbsent) {
    using V = std::vector<std::string>;
    EXPECT_EQ(PlayRun(1), V{"1/1/1"});
    {
        // A run of its own, because the preference store has to be open for the write and closed
        // again before the next run starts.
        shelltest::Run run(dir.path());
        engine::Prefs::SetString("DAY_OF_SESSION", "2024.06.01 22:00");
    }
    shelltest::LogRecorder log;
    // The day's count goes on to 2 and does not restart, although the stored day cannot be
    // compared with today.
    EXPECT_EQ(PlayRun(1), V{"2/2/1"});
    EXPECT_GE(log.CountContaining("DAY_OF_SESSION"), 1u);
    engine::PrefStore store(engine::PrefStore::PathIn(dir.path()));
    // The unreadable text has been replaced by the current day, so the next start can compare
    // again.
    EXPECT_EQ(store.GetString("DAY_OF_SESSION"), "06/01/2024 22:00:00");
}

class IntervalsTest : public ::testing::Test {
protected:
    void Start() {
        SessionContoller::Init();
        SessionContoller::StartTrackGamePlayEvent();
    }
    // Sends both reports, since either alone would not pause the game.
    void Background(bool away) {
        run->engine().SetApplicationFocused(!away);
        run->engine().SetApplicationPaused(away);
    }

    shelltest::TempDir dir;
    shelltest::ClockGuard clock{
        std::make_shared<shelltest::EngineClock>(shelltest::Local(2024, 6, 1, 12, 0, 0), 0)};
    std::unique_ptr<shelltest::Run> run = std::make_unique<shelltest::Run>(dir.path());
    Reports reports;
    shelltest::LogRecorder log;
};

TEST_F(IntervalsTest, FifteenSecondsOfPlayGiveTheSecondReport) {
    Start();
    // The first report comes at the start of tracking, the second at 15 seconds; the two stops lie
    // just before and just after that moment.
    run->RunUntil(14.9);
    EXPECT_EQ(reports.lines, std::vector<std::string>{"1/1/1"});
    run->RunUntil(15.05);
    EXPECT_EQ(reports.lines, (std::vector<std::string>{"1/1/1", "1/1/2"}));
    EXPECT_EQ(SessionContoller::NumberDay(), 2);
    EXPECT_TRUE(log.Has("sessionAll=1&sessionDay=1&numberDay=2"));
}

TEST_F(IntervalsTest, APauseTenSecondsInResumesWithTheRest) {
    Start();
    run->RunUntil(10.2);
    Background(true);
    EXPECT_TRUE(log.Has("PAUSE_TRACKING"));
    EXPECT_TRUE(SessionContoller::Tracker()->IsPaused());
    run->RunFor(60);  // away for a minute: no interval completes
    EXPECT_EQ(reports.lines.size(), 1u);
    Background(false);
    // Time used is cut to whole seconds: 10.2 counts as 10, which leaves 15 - 10 = 5.
    EXPECT_EQ(log.Count("RESUME_TRACKING 5"), 1u);
    // Later times are measured from here, because engine time went on during the minute away.
    const double resumedAt = engine::Time::timeAsDouble();
    run->RunUntil(resumedAt + 4.9);
    EXPECT_EQ(reports.lines.size(), 1u);
    run->RunUntil(resumedAt + 5.05);
    EXPECT_EQ(reports.lines.size(), 2u);
    // The next interval is a full one again.
    run->RunUntil(resumedAt + 5 + 14.9);
    EXPECT_EQ(reports.lines.size(), 2u);
    run->RunUntil(resumedAt + 5 + 15.05);
    EXPECT_EQ(reports.lines.size(), 3u);
}

TEST_F(IntervalsTest, ASecondPauseMeasuresFromTheIntervalStart) {
    Start();
    run->RunUntil(4.5);
    Background(true);
    run->RunFor(3);
    Background(false);  // 4 whole seconds used
    // 4.5 seconds count as 4, leaving 15 - 4 = 11.
    EXPECT_EQ(log.Count("RESUME_TRACKING 11"), 1u);
    run->RunFor(2);
    Background(true);  // 9 s after the interval began, the first pause included
    run->RunFor(3);
    Background(false);
    // The interval began 4.5 + 3 + 2 = 9.5 seconds earlier, counted as 9, so 15 - 9 = 6 remain.
    // Leaving out the first absence would give 9.
    EXPECT_EQ(log.Count("RESUME_TRACKING 6"), 1u);
}

TEST_F(IntervalsTest, AnOutOfFocusReportAloneDoesNotPause) {
    Start();
    run->RunUntil(5);
    run->engine().SetApplicationFocused(false);
    run->RunUntil(15.05);
    run->engine().SetApplicationFocused(true);
    EXPECT_FALSE(log.Has("PAUSE_TRACKING"));
    // The interval was not interrupted, so the second report arrives at 15 seconds as usual.
    EXPECT_EQ(reports.lines.size(), 2u);
}

TEST_F(IntervalsTest, AStoppedGameClockHoldsTheInterval) {
    Start();
    run->RunUntil(5);
    // Intervals follow the scaled game time, so 40 real seconds add nothing to the 5 already
    // played.
    engine::Time::setTimeScale(0);  // as under the rate-us popup
    run->RunRealFor(40);
    EXPECT_EQ(reports.lines.size(), 1u);
    engine::Time::setTimeScale(1);
    // 5 + 10.05 seconds of game time pass the 15-second mark.
    run->RunFor(10.05);
    EXPECT_EQ(reports.lines.size(), 2u);
}

TEST_F(IntervalsTest, ReportsBeforeTrackingAreDropped) {
    SessionContoller::Init();
    SessionContoller::Init();  // harmless
    // There is no tracker before tracking starts, so the pause and resume events and the direct
    // calls below must all pass without effect.
    Background(true);
    Background(false);
    SessionContoller::PauseTracking();
    SessionContoller::ResumeTracking();
    SessionContoller::StopTracking();
    EXPECT_FALSE(log.Has("PAUSE_TRACKING"));
    EXPECT_EQ(SessionContoller::Tracker(), nullptr);
    // The dropped calls leave nothing behind: tracking starts normally, with its first report.
    Start();
    EXPECT_EQ(reports.lines.size(), 1u);
    EXPECT_EQ(log.Count("START_TRACKING"), 1u);
}

TEST(IntervalsLongTest, TrackingEndsAfterTwentyMinutesWithEightyOneReports) {
    shelltest::TempDir dir;
    shelltest::ClockGuard clock{
        std::make_shared<shelltest::EngineClock>(shelltest::Local(2024, 6, 1, 12, 0, 0), 0)};
    // Half-second frames keep this quick; intervals still end on whole seconds.
    shelltest::Run run(dir.path(), 0.5);
    Reports reports;
    shelltest::LogRecorder log;
    SessionContoller::Init();
    SessionContoller::StartTrackGamePlayEvent();
    run.RunUntil(1199);
    // Reports at 0, 15 and so on up to 1185 seconds: 1185 / 15 + 1 = 80.
    EXPECT_EQ(reports.lines.size(), 80u);
    run.RunUntil(1260);
    // The one at 1200 seconds is the 81st and last; without the stop, 1260 seconds would have
    // brought four more.
    ASSERT_EQ(reports.lines.size(), 81u);
    EXPECT_EQ(reports.lines.back(), "1/1/81");
    EXPECT_EQ(log.Count("STOP_TRACKING"), 1u);
    // The tracker still exists after the end and can be asked; it is marked as stopped and has no
    // interval waiting.
    EXPECT_TRUE(SessionContoller::Tracker()->IsStoped());
    EXPECT_FALSE(SessionContoller::Tracker()->HasPendingInterval());
    // Long enough for eight more intervals, none of which may report.
    run.RunFor(120);
    EXPECT_EQ(reports.lines.size(), 81u);
}

}  // namespace
