// Fixed steps for a span of time, the catch-up bound, and game time against real time.
#include <gtest/gtest.h>

#include "tests/engine/core/core_test_util.h"

using namespace engine;
using namespace coretest;

namespace {

struct StepRow {
    double frameTime;
    int frames;
    int maxSteps;
    int expectedSteps;
};

TEST(FixedStepperTest, StepsForASpanOfTime) {
    const StepRow rows[] = {
        {0.02, 50, 8, 50},      // one step a frame
        {1.0 / 60, 60, 8, 50},  // one second at 60 fps
        {1.0 / 30, 30, 8, 50},  // one second at 30 fps, some frames take two
        {0.01, 7, 8, 3},        // half steps: the remainder carries over
        {0.001, 1000, 8, 50},   // tiny frames add up
        {0.1, 10, 8, 50},       // five a frame, under the bound
        {0.2, 5, 8, 40},        // ten due a frame, eight run, the rest is dropped
        {1.0, 1, 8, 8},         // a long hitch cannot spiral
        {0.5, 2, 3, 6},         // a smaller bound
        {0.0, 100, 8, 0},       // stopped time
    };
    for (const StepRow& r : rows) {
        SCOPED_TRACE(testing::Message() << r.frameTime << " s x " << r.frames);
        FixedStepper s(0.02, r.maxSteps);
        int total = 0;
        for (int i = 0; i < r.frames; ++i) {
            int n = s.Advance(r.frameTime);
            EXPECT_LE(n, r.maxSteps);
            total += n;
        }
        EXPECT_EQ(total, r.expectedSteps);
        EXPECT_GE(s.remainder(), 0.0);
        EXPECT_LT(s.remainder(), 0.02);
    }
}

class Stepper : public Component {
public:
    void FixedUpdate() override {
        ++fixed;
        fixedDelta = Time::deltaTime();
    }
    void Update() override { ++updates; }
    int fixed = 0;
    int updates = 0;
    float fixedDelta = 0;
};

class TimeTest : public EngineTest {
protected:
    TimeTest() : EngineTest(1.0 / 60) {}
};

TEST_F(TimeTest, OneSecondAtSixtyFramesRunsFiftyFixedSteps) {
    auto* s = GameObject::Create("S")->AddComponent<Stepper>();
    Frames(60);
    EXPECT_EQ(s->fixed, 50);
    EXPECT_EQ(s->updates, 60);
    EXPECT_FLOAT_EQ(s->fixedDelta, 0.02f);
    EXPECT_EQ(Time::frameCount(), 60);
    EXPECT_NEAR(Time::timeAsDouble(), 1.0, 1e-9);
    EXPECT_NEAR(Time::unscaledTimeAsDouble(), 1.0, 1e-9);
}

TEST_F(TimeTest, TimeScaleDrivesGameTimeAndFixedStepsButNotRealTime) {
    auto* s = GameObject::Create("S")->AddComponent<Stepper>();
    Time::setTimeScale(0);
    Frames(60);
    EXPECT_EQ(s->fixed, 0);
    EXPECT_EQ(s->updates, 60);  // frames go on
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 60);
    EXPECT_EQ(Time::timeAsDouble(), 0.0);
    EXPECT_NEAR(Time::unscaledTimeAsDouble(), 1.0, 1e-9);

    Time::setTimeScale(0.5f);
    Frames(60);
    EXPECT_EQ(s->fixed, 25);
    EXPECT_NEAR(Time::timeAsDouble(), 0.5, 1e-9);

    Time::setTimeScale(-3);  // a negative scale counts as stopped
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

TEST_F(TimeTest, LongVirtualFrameRunsAtMostTheBound) {
    auto* s = GameObject::Create("S")->AddComponent<Stepper>();
    engine_->SetFrameTime(1.0);
    Frames(1);
    EXPECT_EQ(s->fixed, engine_->config().maxFixedStepsPerFrame);
    engine_->SetFrameTime(0.02);
    Frames(1);
    EXPECT_EQ(s->fixed, engine_->config().maxFixedStepsPerFrame + 1);
}

}  // namespace
