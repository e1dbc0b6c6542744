// Frame timings in real time, on a virtual clock too: moments reached once, percentiles of the
// frames, and the frames over budget with the phase that spent the time.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"

namespace {

using engine::FrameStats;

// Sleeps in Update on the frames it is told to.
class Slow : public engine::Component {
public:
    int sleepOnFrame = -1;
    int frame = 0;
    void Update() override {
        if (frame++ == sleepOnFrame) std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
};

class FrameStatsTest : public ::testing::Test {
protected:
    FrameStatsTest() { FrameStats::Enable(FrameStats::Clock::now()); }
    ~FrameStatsTest() override { FrameStats::Disable(); }
    nlohmann::json Doc() { return nlohmann::json::parse(FrameStats::Current()->Json()); }
    engine::Engine engine;  // a virtual clock: game time runs far ahead of real time
};

TEST_F(FrameStatsTest, ASlowFrameIsCountedWithThePhaseThatTookTheTime) {
    auto* slow = engine::GameObject::Create("Slow")->AddComponent<Slow>();
    slow->sleepOnFrame = 5;
    for (int i = 0; i < 20; ++i) engine.Step();
    nlohmann::json d = Doc();
    EXPECT_EQ(d["frames"], 20);
    ASSERT_EQ(d["frames_over_budget"]["count"], 1);
    const auto& over = d["frames_over_budget"]["frames"][0];
    EXPECT_EQ(over["frame"], 5);  // its first update runs in frame 0
    EXPECT_GE(over["phases_ms"]["update"].get<double>(), 29.0);
    EXPECT_GE(d["own_work_ms"]["max"].get<double>(), 29.0);
    EXPECT_LT(d["own_work_ms"]["p50"].get<double>(), 16.7);
    EXPECT_GE(d["whole_frame_ms"]["max"].get<double>(), 29.0);
    EXPECT_GT(d["peak_resident_mib"].get<double>(), 0.0);
    // Headless: nothing rendered.
    EXPECT_EQ(d["draw_calls"]["max"], 0.0);
}

TEST_F(FrameStatsTest, MomentsKeepTheFirstTimeTheyAreReached) {
    auto* slow = engine::GameObject::Create("Slow")->AddComponent<Slow>();
    slow->sleepOnFrame = 0;
    engine.Step();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    FrameStats::Mark("menu");
    EXPECT_EQ(Doc()["launch"]["menu_frames"], 1);
    EXPECT_EQ(Doc()["launch"]["menu_frames_over_budget"], 1);
    const double menu = Doc()["launch"]["menu_ms"];
    FrameStats::Mark("menu");
    engine.Step();
    nlohmann::json d = Doc();
    EXPECT_EQ(d["launch"]["menu_ms"], menu);
    EXPECT_GE(menu, 20.0);
    EXPECT_LT(d["launch"]["first_frame_ms"].get<double>(), menu);
}

TEST_F(FrameStatsTest, RenderedFramesCountDrawsAndLeavePresentingOut) {
    FrameStats* s = FrameStats::Current();
    for (int i = 0; i < 5; ++i) {
        s->BeginFrame();
        // 40 ms of presenting (waiting on the display) around 1 ms of our own work.
        std::this_thread::sleep_for(std::chrono::milliseconds(41));
        s->EndPhase(FrameStats::kRender);
        s->Rendered(1.0, 41.0, 10 + i, 1000 * i);
        s->EndFrame();
    }
    nlohmann::json d = Doc();
    EXPECT_EQ(d["frames_over_budget"]["count"], 0);
    EXPECT_GE(d["whole_frame_ms"]["p50"].get<double>(), 40.0);
    EXPECT_EQ(d["draw_calls"]["median"], 12.0);
    EXPECT_EQ(d["draw_calls"]["max"], 14.0);
    EXPECT_EQ(d["triangles"]["max"], 4000.0);
}

// Percentiles from bins 1 % wide: every answer is a value of the run within 1 % of the exact
// nearest-rank one, whole numbers below 100 exactly, however many values came.
TEST(FrameStatsSpread, PercentilesStayWithinABinOfTheExactOnes) {
    std::mt19937 random(5);
    std::lognormal_distribution<double> ms(0.5, 1.2);
    struct Case {
        const char* name;
        std::vector<double> values;
    };
    std::vector<Case> cases = {{"one value", {4.2}},
                               {"zeros and tiny", {0, 0, 1e-7, 0, 3}},
                               {"draw calls", {10, 11, 12, 13, 14}},
                               {"frame times", {}}};
    for (int i = 0; i < 200000; ++i) cases.back().values.push_back(ms(random));
    cases.back().values.push_back(4000);  // one long stall
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameStats::Spread spread;
        for (double v : c.values) spread.Add(v);
        std::vector<double> sorted = c.values;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(spread.count(), sorted.size());
        EXPECT_EQ(spread.max(), sorted.back());
        for (double p : {0.0, 0.5, 0.95, 0.99, 0.999, 1.0}) {
            const double exact = sorted[static_cast<size_t>(p * double(sorted.size() - 1) + 0.5)];
            const double got = spread.Percentile(p);
            EXPECT_LE(got, exact) << p;
            EXPECT_GE(got, exact / 1.0101 - 1e-9) << p;
            if (exact == std::floor(exact) && exact < 100) {
                EXPECT_EQ(got, exact) << p;
            }
        }
    }
    EXPECT_EQ(FrameStats::Spread().Percentile(0.5), 0);
}

// A long run keeps its counts and drops only the detail past the first slow frames.
TEST_F(FrameStatsTest, ALongRunKeepsCountsButOnlyTheFirstSlowFrames) {
    FrameStats* s = FrameStats::Current();
    for (int i = 0; i < 120; ++i) {
        s->BeginFrame();
        if (i % 2 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(17));
        s->EndFrame();
    }
    nlohmann::json d = Doc();
    EXPECT_EQ(d["frames"], 120);
    EXPECT_EQ(d["frames_over_budget"]["count"], 60);
    ASSERT_EQ(d["frames_over_budget"]["frames"].size(), FrameStats::kKeptSlowFrames);
    EXPECT_EQ(d["frames_over_budget"]["frames"][49]["frame"], 98);
}

}  // namespace
