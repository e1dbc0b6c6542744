// One fixed step of a stage-like world: 40 cars driven along their paths (dynamic bodies
// placed by their transforms, as the game's movers do), 10 trains of 10 kinematic carts placed
// on three rings, 20 coin triggers, 10 wrecks of 8 dynamic pieces and the crossing zone.
// Timed: the physics world's fixed step, with its contact and trigger reports.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Drives back and forth across the rings.
class CarMover : public engine::Component {
public:
    CarMover(Vec3 from, Vec3 to, float speed) : from_(from), to_(to), speed_(speed) {}
    void FixedUpdate() override {
        const float length = glm::length(to_ - from_);
        t_ += dir_ * speed_ * engine::Time::fixedDeltaTime() / length;
        if (t_ > 1 || t_ < 0) {
            dir_ = -dir_;
            t_ = std::clamp(t_, 0.0f, 1.0f);
        }
        transform()->SetPositionAndRotation(from_ + (to_ - from_) * t_,
                                            engine::LookRotation((to_ - from_) * dir_));
    }
    void OnCollisionEnter(const engine::Collision& c) override {
        if (c.gameObject()->name() == "Train") ++hits;
    }
    void OnTriggerEnter(engine::Collider&) override { ++coins; }
    int hits = 0;
    int coins = 0;

private:
    Vec3 from_, to_;
    float speed_;
    float t_ = 0;
    float dir_ = 1;
};

// Places a locomotive and its carts on a ring each step, turned along the ring.
class TrainRunner : public engine::Component {
public:
    TrainRunner(float radius, float startDeg, float spacingDeg)
        : radius_(radius), angle_(startDeg), spacing_(spacingDeg) {}
    std::vector<engine::Transform*> parts;
    void FixedUpdate() override {
        angle_ += 30 * engine::Time::fixedDeltaTime();
        for (size_t k = 0; k < parts.size(); ++k) {
            const float a = glm::radians(angle_ - spacing_ * static_cast<float>(k));
            const Vec3 p(radius_ * std::sin(a), 1.01f, radius_ * std::cos(a));
            parts[k]->SetPositionAndRotation(p, engine::EulerDegrees(0, glm::degrees(a) + 90, 0));
        }
    }

private:
    float radius_, angle_, spacing_;
};

class Zone : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override {
        if (other.CompareTag("Train")) ++inside;
    }
    void OnTriggerExit(engine::Collider& other) override {
        if (other.CompareTag("Train")) --inside;
    }
    int inside = 0;
};

GameObject* Box(const char* name, Vec3 pos, Vec3 size, bool trigger = false) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetPosition(pos);
    auto* box = go->AddComponent<engine::BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(trigger);
    return go;
}

struct Stage {
    std::unique_ptr<engine::Engine> engine;
    std::vector<std::vector<engine::Rigidbody*>> wrecks;
    std::vector<Vec3> wreckCentres;
    std::vector<CarMover*> cars;
    Zone* zone = nullptr;

    Stage() {
        engine::Log::SetConsole(false);
        engine::EngineConfig cfg;
        cfg.virtualClock = true;
        cfg.frameTime = 0.02;
        engine = std::make_unique<engine::Engine>(cfg);

        Box("Floor", {0, -0.5f, 0}, {120, 1, 120});
        // Cars cross the three rings along parallel roads.
        for (int i = 0; i < 40; ++i) {
            const float x = -26 + 1.3f * static_cast<float>(i);
            GameObject* car = Box("Car", {x, 0.5f, -32}, {1.1f, 1, 2.2f});
            car->AddComponent<engine::Rigidbody>();
            cars.push_back(car->AddComponent<CarMover>(Vec3(x, 0.5f, -32), Vec3(x, 0.5f, 32),
                                                       4.0f + 0.05f * static_cast<float>(i)));
        }
        // 2, 4 and 4 trains on rings of 12, 18 and 24.
        const struct {
            float radius;
            int trains;
        } rings[] = {{12, 2}, {18, 4}, {24, 4}};
        for (const auto& ring : rings) {
            for (int t = 0; t < ring.trains; ++t) {
                const float spacing = glm::degrees(2.4f / ring.radius);
                GameObject* loco = GameObject::Create("Locomotive");
                auto* runner = loco->AddComponent<TrainRunner>(
                    ring.radius, 360.0f * static_cast<float>(t) / static_cast<float>(ring.trains),
                    spacing);
                for (int k = 0; k < 10; ++k) {
                    GameObject* cart = Box("Train", {0, -50, 0}, {1, 1, 2});
                    cart->SetTag("Train");
                    cart->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
                    runner->parts.push_back(cart->transform());
                }
            }
        }
        // Coins on the parking spaces beyond the rings.
        for (int i = 0; i < 20; ++i) {
            GameObject* coin = GameObject::Create("Coin");
            coin->transform()->SetPosition({-24 + 2.6f * static_cast<float>(i), 1, 29});
            auto* s = coin->AddComponent<engine::SphereCollider>();
            s->SetRadius(0.5f);
            s->SetIsTrigger(true);
        }
        // Wrecks inside the inner ring and between the rings.
        for (int w = 0; w < 10; ++w) {
            const float a = glm::radians(36.0f * static_cast<float>(w));
            const float r = w % 2 ? 15 : 6;
            const Vec3 c(r * std::sin(a), 0.6f, r * std::cos(a));
            wreckCentres.push_back(c);
            GameObject* wreck = GameObject::Create("Wreck");
            wrecks.emplace_back();
            for (int p = 0; p < 8; ++p) {
                const Vec3 off(0.45f * static_cast<float>(p % 2 * 2 - 1),
                               0.45f * static_cast<float>(p / 2 % 2), 0.6f * (p / 4 ? 1 : -1));
                GameObject* piece = Box("Piece", c + off, {0.4f, 0.4f, 0.5f});
                piece->transform()->SetParent(wreck->transform());
                wrecks.back().push_back(piece->AddComponent<engine::Rigidbody>());
            }
        }
        GameObject* zoneObj = Box("SafeArea", {0, 1, -18}, {60, 2, 16}, true);
        zone = zoneObj->AddComponent<Zone>();
        Explode();
        engine->Step();  // starts the components and runs the first step
    }

    void Explode() {
        for (size_t w = 0; w < wrecks.size(); ++w)
            for (auto* rb : wrecks[w]) rb->AddExplosionForce(400, wreckCentres[w], 1, 3);
    }
    // The pieces flown apart are gathered again, as a new crash brings a new wreck.
    void Reassemble() {
        for (size_t w = 0; w < wrecks.size(); ++w)
            for (size_t p = 0; p < wrecks[w].size(); ++p) {
                const Vec3 off(0.45f * static_cast<float>(p % 2 * 2 - 1),
                               0.45f * static_cast<float>(p / 2 % 2), 0.6f * (p / 4 ? 1 : -1));
                auto* rb = wrecks[w][p];
                rb->transform()->SetPositionAndRotation(wreckCentres[w] + off,
                                                        engine::Quat(1, 0, 0, 0));
                rb->SetVelocity(Vec3(0));
                rb->SetAngularVelocity(Vec3(0));
            }
        Explode();
    }
};

// One step as the engine runs it: the movers' FixedUpdate first (untimed), then the physics
// world's step with its reports (timed).
void RunSteps(benchmark::State& state, int reassembleEvery) {
    Stage stage;
    engine::PhysicsWorld& physics = engine::PhysicsWorld::Get();
    engine::World& world = stage.engine->world();
    int step = 0;
    for (auto _ : state) {
        if (reassembleEvery > 0 && ++step % reassembleEvery == 0) stage.Reassemble();
        engine::Time::state().inFixedStep = true;
        world.RunFixedUpdate();
        const auto t0 = std::chrono::steady_clock::now();
        physics.OnFixedStep();
        const auto t1 = std::chrono::steady_clock::now();
        engine::Time::state().inFixedStep = false;
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    }
    int hits = 0, coins = 0;
    for (auto* c : stage.cars) {
        hits += c->hits;
        coins += c->coins;
    }
    state.counters["bodies"] = static_cast<double>(physics.bodyCount());
    state.counters["colliders"] = static_cast<double>(physics.colliderCount());
    state.counters["touching"] = static_cast<double>(physics.touchingPairCount());
    state.counters["trainHits"] = benchmark::Counter(hits, benchmark::Counter::kAvgIterations);
    state.counters["coinTouches"] = benchmark::Counter(coins, benchmark::Counter::kAvgIterations);
}

// Wrecks blown apart anew every 2 s: pieces in flight most of the time.
void BM_StageStep_WrecksFlying(benchmark::State& state) {
    RunSteps(state, 100);
}
// Wrecks left alone: their pieces come to rest and sleep.
void BM_StageStep_WrecksSettled(benchmark::State& state) {
    RunSteps(state, 0);
}

// A whole engine frame of one fixed step, movers included, for reference.
void BM_StageFrame(benchmark::State& state) {
    Stage stage;
    for (auto _ : state) stage.engine->Step();
}

BENCHMARK(BM_StageStep_WrecksFlying)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StageStep_WrecksSettled)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StageFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
