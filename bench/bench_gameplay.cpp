// Gameplay benchmarks: applying a large level file, building a busy stage, and the game logic of
// one fixed step of that stage.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <sstream>
#include <string>

#include "bench/HeadlessGame.h"
#include "content/GameScene.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneService.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelFile.h"
#include "gameplay/LevelSettings.h"

namespace {

// A file of n stages made of the shipped designs, in the layout the game itself writes.
std::string LargeFile(size_t n) {
    LevelFileData shipped;
    std::string error;
    LevelFile::Apply(shipped, benchgame::ShippedLevels(), error);
    LevelFileData big = shipped;
    big.levels.clear();
    for (size_t i = 0; i < n; ++i) {
        LevelEntry e = shipped.levels[i % shipped.levels.size()];
        e.numLevel = static_cast<int32_t>(i);
        big.levels.push_back(e);
    }
    return LevelFile::Write(big);
}

// The whole file read on the calling thread.
void ApplyLargeFile(benchmark::State& state, size_t records) {
    const std::string text = LargeFile(records);
    LevelFileData data;
    for (auto _ : state) {
        std::string error;
        bool ok = LevelFile::Apply(data, text, error);
        benchmark::DoNotOptimize(ok);
        if (!ok) state.SkipWithError(error.c_str());
    }
    state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_ApplyLevelFile1000(benchmark::State& state) {
    ApplyLargeFile(state, 1000);
}
BENCHMARK(BM_ApplyLevelFile1000)->Unit(benchmark::kMillisecond);

// A downloaded file of 10,000 records: read whole on the main thread (as it once was), and the
// main thread's share now that a worker reads it: the swap, and handing the old list to be freed.
void BM_ApplyLevelFile10000(benchmark::State& state) {
    ApplyLargeFile(state, 10000);
}
BENCHMARK(BM_ApplyLevelFile10000)->Unit(benchmark::kMillisecond);

void BM_CommitLevelFile10000MainThread(benchmark::State& state) {
    const std::string text = LargeFile(10000);
    LevelFileData data;
    std::string error;
    LevelFile::Apply(data, text, error);
    std::future<void> retired;
    for (auto _ : state) {
        state.PauseTiming();
        if (retired.valid()) retired.wait();
        LevelFile::Parsed parsed;
        if (!LevelFile::Parse(data, text, parsed, error)) state.SkipWithError(error.c_str());
        state.ResumeTiming();
        LevelFile::Commit(data, parsed);
        retired = std::async(std::launch::async,
                             [old = std::move(parsed.values.levels)]() mutable { old.clear(); });
    }
    if (retired.valid()) retired.wait();
}
BENCHMARK(BM_CommitLevelFile10000MainThread)->Unit(benchmark::kMicrosecond);

// The game scene headless, every stage the busy one.
class BusyGame {
public:
    BusyGame() {
        run_.engine().Step();
        const LevelEntry busy = benchgame::BusyStage();
        for (auto& level : LevelSettings::Instance()->levels) level = busy;
        game_ = GameManager::Instance();
    }
    // Builds stage 4 again from its record: platform, trains, queue, coins.
    void Build() { game_->SetActiveLevel(4, false, true); }
    void Frame() { run_.engine().Step(); }
    GameManager* game() { return game_; }

private:
    benchgame::HeadlessGame run_;
    GameManager* game_ = nullptr;
};

void BM_BuildStage(benchmark::State& state) {
    BusyGame game;
    for (auto _ : state) {
        game.Build();
        state.PauseTiming();
        // The old platform and trains go at the end of the frame, outside the measure.
        game.Frame();
        state.ResumeTiming();
    }
    state.counters["parts"] = static_cast<double>(LevelSettings::Instance()->currentTrains.size());
}
BENCHMARK(BM_BuildStage)->Unit(benchmark::kMicrosecond);

void BM_FixedStepGameLogic(benchmark::State& state) {
    BusyGame game;
    game.Build();
    game.Frame();
    game.game()->HideAndPlay();
    for (int i = 0; i < 30; ++i) game.Frame();
    engine::World& world = engine::World::Get();
    for (auto _ : state) world.RunFixedUpdate();
    state.counters["ticking"] = static_cast<double>(world.tickingCount());
}
BENCHMARK(BM_FixedStepGameLogic)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
