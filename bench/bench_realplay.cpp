// Real play: the game scene headless with the eager bot (it races the trains and wrecks cars
// often) for 600 s of game time, seeds 1 to 3, every fixed step measured: the largest and the
// 99.9th percentile step in time, and in instructions where the machine counts them
// (`perf stat -e instructions true` tells). On a machine without a counter,
// bench/callgrind-steps counts each step's instructions under callgrind instead.
//   bench_realplay --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "bench/HeadlessGame.h"
#include "bench/StepProbe.h"
#include "engine/core/Engine.h"
#include "gameplay/AutoPlayer.h"

namespace {

bool g_callgrindSteps = false;
constexpr double kPlaySeconds = 600;

struct Play {
    std::vector<benchgame::StepProbe::Step> steps;
    bool countsInstructions = false;
    std::string summary;
};

Play PlayEager(uint64_t seed) {
    engine::EngineConfig config;
    config.seed = seed;
    benchgame::StepProbe* probe = nullptr;
    AutoPlayer* bot = nullptr;
    benchgame::HeadlessGame run(config, [&](engine::Engine& e) {
        bot = &AutoPlayer::Install(e, seed, AutoStyle::Eager);
        probe = &benchgame::StepProbe::Install(e);
    });
    // The scene's first frames build it and its first stage: a load, not play.
    run.engine().Step();
    run.engine().Step();
    probe->steps.clear();
    probe->DumpStepsToCallgrind(g_callgrindSteps);
    run.engine().Run(0, kPlaySeconds);
    return {std::move(probe->steps), probe->countsInstructions(), bot->Summary()};
}

void BM_EagerPlay600s(benchmark::State& state) {
    const auto seed = static_cast<uint64_t>(state.range(0));
    Play play;
    for (auto _ : state) play = PlayEager(seed);
    if (play.steps.empty()) {
        state.SkipWithError("no fixed step ran");
        return;
    }
    std::vector<double> us, instructions;
    for (const auto& s : play.steps) {
        us.push_back(1e6 * s.seconds);
        if (s.instructions >= 0) instructions.push_back(static_cast<double>(s.instructions));
    }
    state.counters["steps"] = static_cast<double>(play.steps.size());
    state.counters["max_us"] = *std::max_element(us.begin(), us.end());
    state.counters["p999_us"] = benchgame::Quantile(us, 0.999);
    state.counters["median_us"] = benchgame::Quantile(us, 0.5);
    if (play.countsInstructions && !instructions.empty()) {
        state.counters["max_instructions"] =
            *std::max_element(instructions.begin(), instructions.end());
        state.counters["p999_instructions"] = benchgame::Quantile(instructions, 0.999);
    }
    state.SetLabel(play.summary);
}
BENCHMARK(BM_EagerPlay600s)
    ->ArgName("seed")
    ->DenseRange(1, 3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    return benchgame::RunBenchmarks(argc, argv, g_callgrindSteps);
}
