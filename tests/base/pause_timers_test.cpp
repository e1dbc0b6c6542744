// The pause watcher over the engine's pause and focus reports, keyed timers in game time and the
// time-scale easing.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/ApplicationPauseHelper.h"
#include "base/TimeScaler.h"
#include "base/TimersHelper.h"
#include "tests/app/ShellTestSupport.h"

namespace {

// The tests run the game shell frame by frame in a scratch folder and check the pause watcher, the
// keyed timers and the time scaler through what they raise, fire or set. Each test gets a new
// folder and run from the shared fixture, and the aliases below only give each group its own name.
// Frames pass when a test calls Step, RunFor (game seconds) or RunRealFor (real seconds), so
// callbacks and easing steps are checked after such a call. The folder is declared before the run,
// which is built from its path and is destroyed first.
class ShellRunTest : public ::testing::Test {
protected:
    shelltest::TempDir dir;
    shelltest::Run run{dir.path()};
};

using PauseWatcherTest = ShellRunTest;

struct Report {
    enum Kind { Pause, Focus } kind;
    bool value;
};

struct PauseCase {
    const char* name;
    std::vector<Report> reports;
    // The exact values the handler must hear, in order; a repeated value fails the case just as a
    // missing one does.
    std::vector<bool> raised;
};

TEST_F(PauseWatcherTest, ReportsEachTransitionOnceInEitherOrder) {
    const std::vector<PauseCase> cases = {
        {"focus lost, then paused", {{Report::Focus, false}, {Report::Pause, true}}, {true}},
        {"paused, then focus lost", {{Report::Pause, true}, {Report::Focus, false}}, {true}},
        {"a round trip, resumed before focus",
         {{Report::Focus, false},
          {Report::Pause, true},
          {Report::Pause, false},
          {Report::Focus, true}},
         {true, false}},
        {"a round trip, focus before resume",
         {{Report::Pause, true},
          {Report::Focus, false},
          {Report::Focus, true},
          {Report::Pause, false}},
         {true, false}},
        {"focus flickers", {{Report::Focus, false}, {Report::Focus, true}}, {true, false}},
    };
    auto* watcher = Utils::ApplicationPauseHelper::EnsureInstalled();
    ASSERT_NE(watcher, nullptr);
    // A second install must hand back the same watcher, or two of them would answer each engine
    // report.
    EXPECT_EQ(Utils::ApplicationPauseHelper::EnsureInstalled(), watcher);
    std::vector<bool> raised;
    engine::Subscription heard = Utils::ApplicationPauseHelper::ApplicationPausedEvent().Subscribe(
        [&](bool paused) { raised.push_back(paused); });
    for (const PauseCase& c : cases) {
        // Putting the engine back after a case raises an event too: after "focus lost, then
        // paused" the resume adds a false, which must not lead the next case's list.
        raised.clear();
        for (const Report& r : c.reports) {
            if (r.kind == Report::Pause)
                run.engine().SetApplicationPaused(r.value);
            else
                run.engine().SetApplicationFocused(r.value);
        }
        EXPECT_EQ(raised, c.raised) << c.name;
        // The polled state must agree with the last value raised. The check for an empty list
        // keeps back() off an empty vector.
        EXPECT_EQ(Utils::ApplicationPauseHelper::IsApplicationPaused(),
                  c.raised.empty() ? false : c.raised.back())
            << c.name;
        // Back to running and focused for the next case.
        run.engine().SetApplicationPaused(false);
        run.engine().SetApplicationFocused(true);
    }
}

TEST_F(PauseWatcherTest, UnsubscribedHandlerHearsNothing) {
    Utils::ApplicationPauseHelper::EnsureInstalled();
    int heard = 0;
    auto& event = Utils::ApplicationPauseHelper::ApplicationPausedEvent();
    engine::Subscription listening = event.Subscribe([&](bool) { ++heard; });
    run.engine().SetApplicationFocused(false);
    // Losing focus was heard once. With the handler dropped, the return of focus, which would
    // raise false, leaves the count at 1.
    listening.Reset();
    run.engine().SetApplicationFocused(true);
    EXPECT_EQ(heard, 1);
}

using TimersTest = ShellRunTest;

TEST_F(TimersTest, RestartUnderOneKeyFiresOnlyTheNewestOnce) {
    TimersHelper* timers = TimersHelper::Instance();
    ASSERT_NE(timers, nullptr);
    std::vector<std::pair<int, double>> fired;
    timers->StartTimer("level", 3, [&] { fired.push_back({1, engine::Time::timeAsDouble()}); });
    run.RunFor(1.0);
    // The restart comes at 1 s with a 3 s delay, so it is due at 4 s; the first timer would have
    // fired at 3 s. Running on to 11 s also shows that neither fires late or repeats.
    timers->StartTimer("level", 3, [&] { fired.push_back({2, engine::Time::timeAsDouble()}); });
    run.RunFor(10);
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].first, 2);
    EXPECT_NEAR(fired[0].second, 4.0, 0.05);
}

TEST_F(TimersTest, StopAndUnknownKeys) {
    TimersHelper* timers = TimersHelper::Instance();
    int fired = 0;
    timers->StopTimer("never-started");
    timers->StartTimer("a", 1, [&] { ++fired; });
    timers->StartTimer("b", 1, [&] { fired += 10; });
    timers->StopTimer("a");
    timers->StopTimer("a");
    run.RunFor(2);
    // The two callbacks add different amounts: 10 means only "b" fired, 11 that "a" was not
    // stopped, 1 that the wrong one was.
    EXPECT_EQ(fired, 10);
}

TEST_F(TimersTest, GameTimeHoldsTimersAndDelayedCalls) {
    TimersHelper* timers = TimersHelper::Instance();
    int fired = 0;
    timers->StartTimer("t", 1, [&] { ++fired; });
    timers->DelayedCall(0.5f, [&] { fired += 10; });
    timers->DelayedCall(0.25f, nullptr);  // nothing to call, nothing breaks
    engine::Time::setTimeScale(0);
    // Five real seconds outlast both delays, so a timer counting real time would fire here.
    run.RunRealFor(5);
    EXPECT_EQ(fired, 0);
    engine::Time::setTimeScale(1);
    // 0.6 s of game time passes the 0.5 s call but not the 1 s timer; the next 0.5 s makes 1.1 s
    // and fires that as well.
    run.RunFor(0.6);
    EXPECT_EQ(fired, 10);
    run.RunFor(0.5);
    EXPECT_EQ(fired, 11);
}

using TimeScalerTest = ShellRunTest;

TEST_F(TimeScalerTest, EasingTurnsAroundFromWhereItHasGot) {
    TimeScaler* scaler = TimeScaler::Instance();
    ASSERT_NE(scaler, nullptr);
    run.Step();  // a frame has passed, so the first step has a real frame time to go by
    scaler->Scale(0, 2);
    const float dt = static_cast<float>(run.engine().config().frameTime);
    // The first step happens at once: 1 -> 1 - 2 * dt.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1 - 2 * dt);
    // Later steps come once a frame, after the frame in which the easing started.
    run.Step();
    // The starting value is read after the frame that may leave the scale alone, so the strict
    // comparison holds from the first pass of the loop.
    float previous = engine::Time::timeScale();
    for (int i = 0; i < 30; ++i) {
        run.Step();
        EXPECT_LT(engine::Time::timeScale(), previous);
        previous = engine::Time::timeScale();
    }
    const float reached = engine::Time::timeScale();
    EXPECT_GT(reached, 0.2f);
    EXPECT_LT(reached, 0.5f);

    scaler->Scale(1, 2);
    // Each step covers 2 * dt of the gap still left, so from 0.4 the first step back adds 0.6 * 2
    // * dt.
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), reached + (1 - reached) * 2 * dt);
    run.Step();
    previous = engine::Time::timeScale();
    for (int i = 0; i < 30; ++i) {
        run.Step();
        EXPECT_GT(engine::Time::timeScale(), previous);
        previous = engine::Time::timeScale();
    }
    // It arrives exactly and stops.
    run.RunRealFor(30);
    // Steps in proportion to the gap only come closer, so exact equality needs a last step that
    // lands on the target.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(scaler->IsEasing());
}

TEST_F(TimeScalerTest, TargetAlreadyReachedEndsAtOnce) {
    TimeScaler* scaler = TimeScaler::Instance();
    engine::Time::setTimeScale(0.5f);
    scaler->Scale(0.5f, 2);
    EXPECT_FALSE(scaler->IsEasing());
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
    run.Step(5);
    EXPECT_EQ(engine::Time::timeScale(), 0.5f);
}

TEST_F(TimeScalerTest, ResetStopsTheEasing) {
    TimeScaler* scaler = TimeScaler::Instance();
    scaler->Scale(0, 2);
    run.Step(10);
    scaler->Reset();
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    // An easing left running would pull the scale back towards 0 in these frames.
    run.Step(10);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FALSE(scaler->IsEasing());
}

}  // namespace
