// The heaviest stage the level reader accepts, against the busiest stage of the shipped list: one
// frame of play of each (trains running, the bot releasing cars), and their ratio. The reader's
// limits are set so that the heaviest accepted stage still plays at full frame rate.
//   bench_heaviest_stage --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "bench/HeadlessGame.h"
#include "bench/HeaviestStage.h"
#include "engine/core/Engine.h"
#include "engine/time/Time.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelFile.h"
#include "gameplay/LevelSettings.h"

namespace {

using benchgame::HeaviestAccepted;
using Clock = std::chrono::steady_clock;

size_t Parts(const LevelEntry& stage) {
    size_t n = 0;
    for (const TrainEntry& t : stage.trains)
        n += 1 + static_cast<size_t>(t.numberOfCarts) + (t.pickupType >= 0 ? 1 : 0);
    return n;
}

LevelEntry BusiestShipped() {
    LevelFileData shipped;
    std::string error;
    LevelFile::Apply(shipped, benchgame::ShippedLevels(), error);
    return *std::max_element(
        shipped.levels.begin(), shipped.levels.end(),
        [](const LevelEntry& a, const LevelEntry& b) { return Parts(a) < Parts(b); });
}

// The game scene headless with the careful bot, every record of its list made `stage` through
// the level reader (so the stage is one the reader accepts), in play.
class StageInPlay {
public:
    explicit StageInPlay(const LevelEntry& stage)
        : run_({}, [](engine::Engine& e) { AutoPlayer::Install(e, 1); }) {
        run_.engine().Step();
        LevelFileData data = *LevelSettings::Instance();
        for (auto& level : data.levels) level = stage;
        std::string error;
        accepted_ = LevelFile::Apply(*LevelSettings::Instance(), LevelFile::Write(data), error);
        // A stage not yet visited: its trains carry their pickups.
        LevelSettings::Instance()->levelsVisited.clear();
        GameManager::Instance()->SetActiveLevel(0, false, true);
        parts_ = LevelSettings::Instance()->currentTrains.size();
        // Through the menu and into play, the trains up to speed.
        for (int i = 0; i < 60 * 5; ++i) run_.engine().Step();
    }
    void Frame() { run_.engine().Step(); }
    bool accepted() const { return accepted_; }
    size_t parts() const { return parts_; }

private:
    benchgame::HeadlessGame run_;
    bool accepted_ = false;
    size_t parts_ = 0;
};

void Frames(benchmark::State& state, const LevelEntry& stage) {
    StageInPlay play(stage);
    if (!play.accepted()) state.SkipWithError("the level reader refused the stage");
    for (auto _ : state) play.Frame();
    state.counters["parts"] = static_cast<double>(play.parts());
}

void BM_FrameBusiestShippedStage(benchmark::State& state) {
    Frames(state, BusiestShipped());
}
BENCHMARK(BM_FrameBusiestShippedStage)->Unit(benchmark::kMicrosecond);

void BM_FrameHeaviestAcceptedStage(benchmark::State& state) {
    Frames(state, HeaviestAccepted());
}
BENCHMARK(BM_FrameHeaviestAcceptedStage)->Unit(benchmark::kMicrosecond);

void BM_FrameHeaviestAcceptedStageSpread(benchmark::State& state) {
    Frames(state, HeaviestAccepted(false));
}
BENCHMARK(BM_FrameHeaviestAcceptedStageSpread)->Unit(benchmark::kMicrosecond);

// The stages one after the other (one game runs at a time): the heavier of the two heaviest
// layouts as a multiple of the busiest shipped stage, and against the 16.7 ms of a 60 Hz frame.
void BM_HeaviestOverBusiest(benchmark::State& state) {
    constexpr int kFrames = 600;
    // Mean and worst seconds of a frame of play of the stage.
    auto measure = [](const LevelEntry& stage, double& worst, size_t& parts) {
        StageInPlay play(stage);
        parts = play.parts();
        double total = 0;
        for (int i = 0; i < kFrames; ++i) {
            const auto t0 = Clock::now();
            play.Frame();
            const double t = std::chrono::duration<double>(Clock::now() - t0).count();
            total += t;
            worst = std::max(worst, t);
        }
        return total / kFrames;
    };
    double busy = 0, stacked = 0, spread = 0, worst = 0, ignored = 0;
    size_t busyParts = 0, heavyParts = 0;
    for (auto _ : state) {
        busy += measure(BusiestShipped(), ignored, busyParts);
        stacked += measure(HeaviestAccepted(true), worst, heavyParts);
        spread += measure(HeaviestAccepted(false), worst, heavyParts);
    }
    const double n = static_cast<double>(state.iterations());
    const double heaviest = std::max(stacked, spread) / n;
    state.counters["busiest_parts"] = static_cast<double>(busyParts);
    state.counters["heaviest_parts"] = static_cast<double>(heavyParts);
    state.counters["busiest_us"] = 1e6 * busy / n;
    state.counters["stacked_us"] = 1e6 * stacked / n;
    state.counters["spread_us"] = 1e6 * spread / n;
    state.counters["heaviest_worst_us"] = 1e6 * worst;
    state.counters["ratio"] = busy > 0 ? heaviest / (busy / n) : 0;
    state.counters["share_of_60Hz_frame"] = heaviest / (1.0 / 60.0);
}
BENCHMARK(BM_HeaviestOverBusiest)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
