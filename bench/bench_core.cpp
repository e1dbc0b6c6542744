// One frame of the engine runtime: components that update, routines that wait a frame, tweens
// that move their targets. Each figure is time per item per frame (the "per_item" counter).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/routine/Routine.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

namespace {

using namespace engine;

constexpr int kObjects = 10000;
constexpr int kRoutines = 1000;
constexpr int kTweens = 1000;

// A component with a little per-frame work, as most game components have. By default it is
// also visited by the fixed and late passes, as a component that does not opt out is.
class Spinner : public Component {
public:
    explicit Spinner(bool updateOnly) {
        if (updateOnly) SetTicks(kTickUpdate);
    }
    void Update() override { angle += speed * Time::deltaTime(); }
    float angle = 0, speed = 90;
};

class Host : public Component {
public:
    Host() { SetTicks(kTickNone); }
};

Routine EveryFrame(int* counter) {
    for (;;) {
        ++*counter;
        co_await NextFrame{};
    }
}

struct Scene {
    std::unique_ptr<Engine> engine;
    int resumes = 0;

    Scene(int objects, int routines, int tweens, bool updateOnly = false) {
        Log::SetConsole(false);
        EngineConfig cfg;
        cfg.virtualClock = true;
        engine = std::make_unique<Engine>(cfg);
        for (int i = 0; i < objects; ++i)
            GameObject::Create("Spinner")->AddComponent<Spinner>(updateOnly);
        Host* host = routines > 0 ? GameObject::Create("Routines")->AddComponent<Host>() : nullptr;
        for (int i = 0; i < routines; ++i) StartRoutine(host, EveryFrame(&resumes));
        for (int i = 0; i < tweens; ++i) {
            Transform* t = GameObject::Create("Tweened")->transform();
            // Long enough never to finish while measured.
            Tweens::DoMove(t, Vec3(1, 2, 3), 1e9f).SetEase(Ease::InOutQuad);
        }
        engine->Step();  // Start hooks and first resumes out of the way
    }
    ~Scene() {
        engine.reset();
        Log::SetConsole(true);
    }
};

void Report(benchmark::State& state, int items) {
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(items) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_EmptyFrame(benchmark::State& state) {
    Scene s(0, 0, 0);
    for (auto _ : state) s.engine->Step();
}
BENCHMARK(BM_EmptyFrame);

void BM_ComponentUpdates(benchmark::State& state) {
    Scene s(kObjects, 0, 0, state.range(0) != 0);
    for (auto _ : state) s.engine->Step();
    Report(state, kObjects);
}
BENCHMARK(BM_ComponentUpdates)->ArgName("updateOnly")->Arg(0)->Arg(1);

void BM_Routines(benchmark::State& state) {
    Scene s(0, kRoutines, 0);
    for (auto _ : state) s.engine->Step();
    Report(state, kRoutines);
    if (s.resumes < kRoutines) state.SkipWithError("routines did not run");
}
BENCHMARK(BM_Routines);

void BM_Tweens(benchmark::State& state) {
    Scene s(0, 0, kTweens);
    for (auto _ : state) s.engine->Step();
    Report(state, kTweens);
    if (Tweens::ActiveCount() != kTweens) state.SkipWithError("tweens did not run");
}
BENCHMARK(BM_Tweens);

// The whole frame of the goal: 10,000 updating objects, 1,000 routines and 1,000 tweens.
void BM_FullFrame(benchmark::State& state) {
    Scene s(kObjects, kRoutines, kTweens);
    for (auto _ : state) s.engine->Step();
    Report(state, kObjects + kRoutines + kTweens);
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
