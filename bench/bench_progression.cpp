// Whole-loop benchmarks: the bot plays the game scene headless from a fresh data folder, through
// won stages, losses and replays. One measures how much faster than real time ten minutes of
// play run; the other watches the peak memory from 10 to 120 minutes of game time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench/HeadlessGame.h"
#include "content/GameScene.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneService.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/GameManager.h"

namespace {

using Clock = std::chrono::steady_clock;

// A resident-memory figure of the process, in MiB: "VmHWM" the peak so far, "VmRSS" now.
double StatusMiB(const std::string& field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0)
            return std::atof(line.c_str() + field.size() + 1) / 1024.0;
    return 0;
}

// The game scene headless with the bot, its data in a folder of its own.
class Run {
public:
    explicit Run(uint64_t seed)
        : run_(Config(seed), [seed](engine::Engine& e) { AutoPlayer::Install(e, seed); }) {
        logId_ = engine::Log::AddCallback(
            [this](const std::string& m, const std::string&, engine::LogType) {
                if (m.rfind("GAME LEVEL: PASSLEVEL: ", 0) == 0) ++displayedLevels;
                if (m.rfind("GAME LEVEL: RESTART: ", 0) == 0) ++restarts;
            });
    }
    ~Run() { engine::Log::RemoveCallback(logId_); }

    // Frames until game time reaches `until`, counting what happens on the way.
    void PlayUntil(double until) {
        while (engine::Time::timeAsDouble() < until) {
            run_.engine().Step();
            GameManager* game = GameManager::Instance();
            if (!game) continue;
            if (game->activeLevel > lastStage_) stagesWon += game->activeLevel - lastStage_;
            lastStage_ = game->activeLevel;
            if (game->carCount < lastBudget_) crashes += lastBudget_ - game->carCount;
            lastBudget_ = game->carCount;
            const bool lost = game->losePanel && game->losePanel->gameObject()->activeSelf();
            if (lost && !lost_) ++losses;
            lost_ = lost;
        }
    }

    int stagesWon = 0, displayedLevels = 0, restarts = 0, crashes = 0, losses = 0;

private:
    static engine::EngineConfig Config(uint64_t seed) {
        engine::EngineConfig cfg;
        cfg.seed = seed;
        return cfg;
    }
    benchgame::HeadlessGame run_;
    int logId_ = 0;
    int lastStage_ = 0, lastBudget_ = 0;
    bool lost_ = false;
};

void Report(benchmark::State& state, const Run& run) {
    state.counters["stages_won"] = run.stagesWon;
    state.counters["displayed_levels"] = run.displayedLevels;
    state.counters["crashes"] = run.crashes;
    state.counters["losses"] = run.losses;
    state.counters["restarts"] = run.restarts;
}

// Ten minutes of play, as `tollbrook --headless --autoplay --seconds 600 --seed 1` plays them.
void BM_Autoplay600s(benchmark::State& state) {
    double realSeconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto run = std::make_unique<Run>(1);
        state.ResumeTiming();
        const auto t0 = Clock::now();
        run->PlayUntil(600);
        realSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        state.PauseTiming();
        Report(state, *run);
        run.reset();
        state.ResumeTiming();
    }
    state.counters["speedup"] = 600.0 * static_cast<double>(state.iterations()) / realSeconds;
}
BENCHMARK(BM_Autoplay600s)->Unit(benchmark::kMillisecond)->Iterations(3);

// Peak and resident memory after 10 and after 120 minutes of game time of one run.
void BM_AutoplayPeakMemory(benchmark::State& state) {
    for (auto _ : state) {
        Run run(1);
        run.PlayUntil(600);
        const double peak10 = StatusMiB("VmHWM"), now10 = StatusMiB("VmRSS");
        run.PlayUntil(7200);
        const double peak120 = StatusMiB("VmHWM"), now120 = StatusMiB("VmRSS");
        state.counters["peak_MiB_10min"] = peak10;
        state.counters["peak_MiB_120min"] = peak120;
        state.counters["peak_growth_percent"] =
            peak10 > 0 ? 100.0 * (peak120 - peak10) / peak10 : 0;
        // The peak may come from the start-up; the resident size shows what play keeps.
        state.counters["rss_MiB_10min"] = now10;
        state.counters["rss_MiB_120min"] = now120;
        state.counters["rss_growth_percent"] = now10 > 0 ? 100.0 * (now120 - now10) / now10 : 0;
        Report(state, run);
    }
}
BENCHMARK(BM_AutoplayPeakMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
