// Car benchmarks: the fixed step of the busiest moment of a stage (20 cars driving, 10 trains of
// 10 carts, 20 coins lying, 10 wrecks fading, 20 coins flying), and a headless autoplay run.
#include <benchmark/benchmark.h>

#include <chrono>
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

// Times the part of a frame from the fixed steps' start to the end of the last one: the starts
// of new components, every FixedUpdate, the physics step and its contact hooks.
class StepProbe : public engine::System {
public:
    // After every other frame-start system, and after the physics step.
    class Begin : public engine::System {
    public:
        explicit Begin(StepProbe* probe) : probe_(probe) {}
        int order() const override { return 1 << 20; }
        void OnFrameStart() override {
            probe_->steps_ = 0;
            probe_->logic_ = 0;
            probe_->start_ = Clock::now();
        }

    private:
        StepProbe* probe_;
    };
    // Just before the physics step: what came before is the game logic.
    class Mid : public engine::System {
    public:
        explicit Mid(StepProbe* probe) : probe_(probe) {}
        int order() const override { return -(1 << 20); }
        void OnFixedStep() override { probe_->mid_ = Clock::now(); }

    private:
        StepProbe* probe_;
    };
    int order() const override { return 1 << 20; }
    void OnFixedStep() override {
        end_ = Clock::now();
        logic_ += std::chrono::duration<double>(mid_ - start_).count();
        ++steps_;
    }
    // Of the frame just run, per step: up to the physics step, and the physics step itself.
    double logicSeconds() const { return steps_ ? logic_ / steps_ : 0; }
    double physicsSeconds() const { return Seconds() - logicSeconds(); }
    // Per step, for the frame just run; 0 when it ran none.
    double Seconds() const {
        return steps_ ? std::chrono::duration<double>(end_ - start_).count() / steps_ : 0;
    }
    int steps() const { return steps_; }

private:
    Clock::time_point start_{}, mid_{}, end_{};
    int steps_ = 0;
    double logic_ = 0;
};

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

// Stage 4 rebuilt as the busiest moment: every space open with a coin on it, ten trains of ten
// carts on the three rings, twenty cars spread along their roads, ten wrecks in mid-fade and
// twenty coins on their way to the counter.
void BuildBusiestMoment(Game& g) {
    GameManager* game = g.game();
    const LevelEntry busy = benchgame::BusyStage();
    for (auto& level : LevelSettings::Instance()->levels) level = busy;
    game->SetActiveLevel(4, false, true);
    g.engine().Step();
    game->HideAndPlay();
    // Ten trains of eleven parts do not fit on three rings: spread each ring's trains evenly,
    // as far apart as they go.
    int onRing[3] = {0, 0, 0};
    for (auto& weak : LevelSettings::Instance()->currentTrains) {
        Train* train = weak ? weak->GetComponent<Train>() : nullptr;
        if (!train) continue;
        const int ring = train->movementRingRadius == LevelSettings::kTripleRadius   ? 0
                         : train->movementRingRadius == LevelSettings::kSingleRadius ? 1
                                                                                     : 2;
        const float lap =
            360.0f / (train->trainMovementSpeed * 1.5f * Train::legacySpeedAdjustment);
        const int count = ring == 0 ? 4 : 3;
        train->movementTime = lap * static_cast<float>(onRing[ring]++) / static_cast<float>(count) *
                              (train->reversedDirection ? -1.0f : 1.0f);
        train->UpdateMovement();
    }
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
    // turning into their spaces. None stands on the rings, where the overfull rings would wreck
    // it at once (a crash is measured on its own below).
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
    // crash: the wrecks are 0 to 1 s old, their pieces in the air or landing; all of them start
    // to fade.
    CurrentCarManager* cars = CurrentCarManager::Instance();
    for (int w = 0; w < 10; ++w) {
        const engine::Vec3 at =
            platform->transform()->TransformPoint({-9.0f + 2.0f * static_cast<float>(w), 0, -16});
        engine::GameObject* car =
            cars->GetCurrentCarInstance(at, engine::Quat(1, 0, 0, 0), nullptr);
        game->OnCarCrashed(car->GetComponent<TracksMovement>());
        for (int f = 0; f < 5; ++f) g.engine().Step();
    }
    for (auto& wreck : game->ragdolls)
        if (wreck)
            for (RagdollBit* bit : wreck->GetComponentsInChildren<RagdollBit>(true))
                bit->timeBeforeDisappear = 0;
    EffectsManager* effects = EffectsManager::Instance();
    for (int c = 0; c < 20; ++c)
        effects->CreateCoin({-6.0f + 0.6f * static_cast<float>(c), 0.5f, 12}, 10);
    // The new objects start outside the measure.
    g.engine().Step();
}

// The measured frame, apart so that callgrind can count it alone:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredFrame*' ...
[[gnu::noinline]] void MeasuredFrame(engine::Engine& e) {
    e.Step();
}

void BM_BusiestMomentFixedStep(benchmark::State& state) {
    Game g(0.02);  // one fixed step per frame
    auto& probe = g.engine().GetSystem<StepProbe>();
    g.engine().AddSystem(std::make_unique<StepProbe::Begin>(&probe));
    g.engine().AddSystem(std::make_unique<StepProbe::Mid>(&probe));
    BuildBusiestMoment(g);
    int frames = 0;
    double frameSeconds = 0, logic = 0, physics = 0;
    for (auto _ : state) {
        // A fifth of a second of play, then the moment is set up again: cars crash, wrecks
        // fade and coins arrive, and the moment would pass.
        if (frames > 0 && frames % 10 == 0) BuildBusiestMoment(g);
        const auto t0 = Clock::now();
        MeasuredFrame(g.engine());
        frameSeconds += std::chrono::duration<double>(Clock::now() - t0).count();
        ++frames;
        logic += probe.logicSeconds();
        physics += probe.physicsSeconds();
        state.SetIterationTime(probe.Seconds());
    }
    state.counters["whole_frame_us"] = 1e6 * frameSeconds / frames;
    state.counters["logic_us"] = 1e6 * logic / frames;
    state.counters["physics_us"] = 1e6 * physics / frames;
    state.counters["bodies"] = static_cast<double>(engine::PhysicsWorld::Get().bodyCount());
    state.counters["colliders"] = static_cast<double>(engine::PhysicsWorld::Get().colliderCount());
    state.counters["touching"] =
        static_cast<double>(engine::PhysicsWorld::Get().touchingPairCount());
}
BENCHMARK(BM_BusiestMomentFixedStep)->UseManualTime()->Unit(benchmark::kMicrosecond);
// A fixed count of frames, four set-ups of the moment, for instruction counts.
BENCHMARK(BM_BusiestMomentFixedStep)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->Iterations(40);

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

BENCHMARK_MAIN();
