// Car benchmarks: the fixed steps of the busiest moment of a stage, one crash, and a headless
// autoplay run. The busiest moment plays the heaviest stage the level reader accepts (every train
// of every cart with its pickup, every space open with a coin on it) with twenty cars driving,
// wrecks fading and coins flying, then wrecks one car a step (the wreck enters the world in the
// next step) and wins the stage, which completes a displayed level (its log lines, the trains'
// explosions, the platform flying away, the next stage built): the largest step of it all.
// Instructions per step: bench/callgrind-steps build/bench/bench/bench_cars
//   --benchmark_filter=BusiestMoment
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench/HeadlessGame.h"
#include "bench/HeaviestStage.h"
#include "bench/StepProbe.h"
#include "content/GameScene.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneService.h"
#include "engine/time/Time.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/EffectsManager.h"
#include "gameplay/GameLevel.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelSettings.h"
#include "gameplay/RagdollBit.h"
#include "gameplay/RailTrack.h"
#include "gameplay/TracksMovement.h"
#include "gameplay/Train.h"

namespace {

using Clock = std::chrono::steady_clock;

// The game scene headless, its data in a folder of its own.
class Game {
public:
    explicit Game(double frameTime, uint64_t seed = 11) : run_(Config(frameTime, seed)) {
        run_.engine().Step();
    }
    engine::Engine& engine() { return run_.engine(); }
    GameManager* game() { return GameManager::Instance(); }

private:
    static engine::EngineConfig Config(double frameTime, uint64_t seed) {
        engine::EngineConfig cfg;
        cfg.frameTime = frameTime;
        cfg.seed = seed;
        return cfg;
    }
    benchgame::HeadlessGame run_;
};

bool g_callgrindSteps = false;

// The measured frame, apart so that a profile can find it.
[[gnu::noinline]] void MeasuredFrame(engine::Engine& e) {
    e.Step();
}

// A car wrecked on the deck by the queue (place `slot` of 20 along it), through the game's own
// crash; its wreck enters the world at the next step.
void WreckOneCar(Game& g, int slot) {
    GameManager* game = g.game();
    GameLevel* platform = game->GetCurrentPlatform();
    const engine::Vec3 at =
        platform->transform()->TransformPoint({-9.5f + static_cast<float>(slot % 20), 0, -16});
    engine::GameObject* car =
        CurrentCarManager::Instance()->GetCurrentCarInstance(at, engine::Quat(1, 0, 0, 0), nullptr);
    game->carCount = game->maxCards;  // the budget never runs out here
    game->OnCarCrashed(car->GetComponent<TracksMovement>());
}

// The heaviest accepted stage as stage 2 (the last of displayed level 1), in play: every space
// open with a coin on it, twenty cars spread along their roads, ten wrecks 0 to 1 s old and
// twenty coins on their way to the counter. False when the reader refuses the stage.
bool BuildBusiestMoment(Game& g) {
    GameManager* game = g.game();
    LevelFileData data = *LevelSettings::Instance();
    for (auto& level : data.levels) level = benchgame::HeaviestAccepted(false);
    std::string error;
    if (!LevelFile::Apply(*LevelSettings::Instance(), LevelFile::Write(data), error)) return false;
    // Not yet visited: the trains carry their pickups.
    LevelSettings::Instance()->levelsVisited.clear();
    game->SetActiveLevel(2, false, true);
    g.engine().Step();
    game->HideAndPlay();
    // Every train on its ring and moving.
    for (int f = 0; f < 300; ++f) g.engine().Step();
    GameLevel* platform = game->GetCurrentPlatform();
    for (RailTrack* track : platform->tracks)
        if (track->nodes[3]->childCount() == 0) game->SpawnCoinOnPark(track->nodes[3]);
    for (int i = 0; i < 20; ++i) {
        game->SpawnCar();
        game->DriveCar();
    }
    // The cars made this frame first run (their movers start from the path's beginning).
    g.engine().Step();
    // Spread along the road: one at the barrier, two past the rings, the rest on the lane and
    // turning into their spaces; none on the rings, where the trains would wreck it at once.
    int i = 0;
    for (auto& weak : game->presentCars) {
        if (auto* mover = weak ? weak->GetComponent<TracksMovement>() : nullptr) {
            const bool road = i < 3;
            const float onRoad[] = {0.0f, 0.87f, 0.95f};
            mover->currentRailSegmentIndex = road ? 0 : 1 + i % 4;
            mover->currentRailSegmentRatio = road ? onRoad[i] : 0.5f;
        }
        ++i;
    }
    // Ten crashes a tenth of a second apart, on the deck by the queue, through the game's own
    // crash: the wrecks are 0 to 1 s old, their pieces in the air or landing.
    for (int w = 0; w < 10; ++w) {
        WreckOneCar(g, w);
        for (int f = 0; f < 5; ++f) g.engine().Step();
    }
    EffectsManager* effects = EffectsManager::Instance();
    for (int c = 0; c < 20; ++c)
        effects->CreateCoin({-6.0f + 0.6f * static_cast<float>(c), 0.5f, 12}, 10);
    // The new objects start outside the measure.
    g.engine().Step();
    return true;
}

void BM_BusiestMoment(benchmark::State& state) {
    Game g(0.02);  // one fixed step per frame
    benchgame::StepProbe& probe = benchgame::StepProbe::Install(g.engine());
    std::vector<double> steps, frames;
    std::vector<double> instructions;
    std::string won;
    for (auto _ : state) {
        state.PauseTiming();
        if (!BuildBusiestMoment(g)) {
            state.SkipWithError("the level reader refused the stage");
            return;
        }
        GameManager* game = g.game();
        const int32_t stage = game->activeLevel;
        probe.steps.clear();
        probe.DumpStepsToCallgrind(g_callgrindSteps);
        state.ResumeTiming();
        // A wreck a step for ten steps, then the stage won and what follows until the next
        // stage plays: the flash, the trains' explosions, the level's log lines and save, the
        // platform flying away, the next stage built and its trains starting.
        const int wonFor = static_cast<int>((0.5f + game->waitTimeLevel + 1) / 0.02f);
        for (int f = 0; f < 10 + wonFor; ++f) {
            if (f < 10) WreckOneCar(g, f);
            if (f == 10) game->FinishParking();
            const auto t0 = Clock::now();
            MeasuredFrame(g.engine());
            frames.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        }
        state.PauseTiming();
        probe.DumpStepsToCallgrind(false);
        if (game->activeLevel == stage) {
            state.SkipWithError("the stage was not won");
            return;
        }
        for (const auto& s : probe.steps) {
            steps.push_back(1e6 * s.seconds);
            if (s.instructions >= 0) instructions.push_back(static_cast<double>(s.instructions));
        }
        state.ResumeTiming();
    }
    state.counters["steps"] = static_cast<double>(steps.size());
    state.counters["max_step_us"] = *std::max_element(steps.begin(), steps.end());
    state.counters["p99_step_us"] = benchgame::Quantile(steps, 0.99);
    state.counters["median_step_us"] = benchgame::Quantile(steps, 0.5);
    state.counters["max_frame_us"] = *std::max_element(frames.begin(), frames.end());
    if (!instructions.empty())
        state.counters["max_step_instructions"] =
            *std::max_element(instructions.begin(), instructions.end());
    state.counters["parts"] = static_cast<double>(LevelSettings::Instance()->currentTrains.size());
}
BENCHMARK(BM_BusiestMoment)->Unit(benchmark::kMillisecond)->Iterations(3);

// One crash as the controller handles it: the wreck, its colours and explosion, the flash, the
// shake, the car gone.
void BM_CarCrash(benchmark::State& state) {
    Game g(0.02);
    GameManager* game = g.game();
    game->HideAndPlay();
    CurrentCarManager* cars = CurrentCarManager::Instance();
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (n % 20 == 0) game->SetActiveLevel(0, false, true);  // clears the wrecks
        game->carCount = game->maxCards;
        engine::GameObject* car = cars->GetCurrentCarInstance(
            {-8.0f + 0.8f * static_cast<float>(n % 20), 0, -16}, engine::Quat(1, 0, 0, 0), nullptr);
        TracksMovement* mover = car->GetComponent<TracksMovement>();
        state.ResumeTiming();
        game->OnCarCrashed(mover);
        state.PauseTiming();
        g.engine().Step();
        ++n;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CarCrash)->Unit(benchmark::kMicrosecond);

void BM_Autoplay120s(benchmark::State& state) {
    int parked = 0, crashes = 0, stage = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Game g(1.0 / 60, 5);
            AutoPlayer::Install(g.engine(), 5);
            GameManager* game = g.game();
            parked = crashes = 0;
            int32_t lastParked = 0, lastBudget = game->carCount;
            state.ResumeTiming();
            while (engine::Time::timeAsDouble() < 120) {
                g.engine().Step();
                // Counting is the bot's own book-keeping, cheap beside a frame.
                if (game->parkingsSecured > lastParked)
                    parked += game->parkingsSecured - lastParked;
                if (game->carCount < lastBudget) crashes += lastBudget - game->carCount;
                lastParked = game->parkingsSecured;
                lastBudget = game->carCount;
            }
            state.PauseTiming();
            stage = game->activeLevel;
        }
        state.ResumeTiming();
    }
    state.counters["game_seconds"] = 120;
    state.counters["speedup"] = benchmark::Counter(120.0 * static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate);
    state.counters["stage_reached"] = stage;
    state.counters["cars_parked"] = parked;
    state.counters["cars_crashed"] = crashes;
}
BENCHMARK(BM_Autoplay120s)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
    return benchgame::RunBenchmarks(argc, argv, g_callgrindSteps);
}
