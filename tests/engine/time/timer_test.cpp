#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "engine/time/Timer.h"

using engine::Engine;
using engine::Time;
using engine::Timer;

namespace {

class TimerTest : public ::testing::Test {
protected:
    // A quarter second is exact in binary, so due times land on frames exactly.
    Engine engine{[] {
        engine::EngineConfig c;
        c.virtualClock = true;
        c.frameTime = 0.25;
        return c;
    }()};

    // Steps until the count of fired callbacks changes or max frames pass; returns frames run.
    int StepUntil(const int& fired, int max) {
        int start = fired;
        for (int i = 1; i <= max; ++i) {
            engine.Step();
            if (fired != start) return i;
        }
        return -1;
    }
};

TEST_F(TimerTest, FiresOnceWhenGameTimeReachesTheDueTime) {
    int fired = 0;
    double firedAt = -1;
    Timer::After(2, [&] {
        ++fired;
        firedAt = Time::timeAsDouble();
    });
    EXPECT_EQ(StepUntil(fired, 20), 8);
    EXPECT_DOUBLE_EQ(firedAt, 2.0);
    for (int i = 0; i < 20; ++i) engine.Step();
    EXPECT_EQ(fired, 1);
}

TEST_F(TimerTest, TimeScaleZeroHoldsTimersButNotDueOnes) {
    int fired = 0, immediate = 0;
    Time::setTimeScale(0);
    Timer::After(1, [&] { ++fired; });
    Timer::After(0, [&] { ++immediate; });
    Timer::After(-3, [&] { ++immediate; });
    for (int i = 0; i < 100; ++i) engine.Step();
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(immediate, 2);
    Time::setTimeScale(1);
    EXPECT_EQ(StepUntil(fired, 20), 4);
}

TEST_F(TimerTest, ZeroDelayWaitsForTheNextFrameStart) {
    std::vector<std::string> order;
    engine.Step();
    Timer::After(0, [&] {
        order.push_back("first");
        // Added while firing: waits for the next frame rather than running in this one.
        Timer::After(0, [&] { order.push_back("added"); });
    });
    Timer::After(0, [&] { order.push_back("second"); });
    EXPECT_TRUE(order.empty());
    engine.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
    engine.Step();
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "added"}));
}

TEST_F(TimerTest, CancelledTimerNeverFires) {
    int fired = 0;
    auto a = Timer::After(1, [&] { ++fired; });
    engine::TimerHandle b;
    Timer::After(1, [&] { b.Cancel(); });  // created first, so it runs first in the due frame
    b = Timer::After(1, [&] { ++fired; });
    EXPECT_TRUE(a.Pending());
    a.Cancel();
    EXPECT_FALSE(a.Pending());
    for (int i = 0; i < 12; ++i) engine.Step();
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(b.Pending());
    engine::TimerHandle empty;
    empty.Cancel();
    EXPECT_FALSE(empty.Pending());
}

}  // namespace
