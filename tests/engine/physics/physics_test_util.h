#pragma once
// Shared by the physics tests: a headless engine whose frame is one fixed step, helpers that
// build boxes and spheres, and a component that records the contact hooks it receives.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace physicstest {

using engine::Vec3;

struct Report {
    enum Kind { Collision, TriggerEnter, TriggerExit } kind;
    std::string other;  // the other side's object name (the body's object for collisions)
    std::string otherCollider;
    int64_t frame;
    engine::Vec3 point{0, 0, 0};
    engine::Vec3 normal{0, 0, 0};
    engine::Vec3 relativeVelocity{0, 0, 0};
    bool otherHasBody = false;
};

// Writes down every contact hook of its object.
class Listener : public engine::Component {
public:
    void OnCollisionEnter(const engine::Collision& c) override {
        Report r{Report::Collision, c.gameObject()->name(), c.collider()->gameObject()->name(),
                 engine::Time::frameCount()};
        if (c.contactCount() > 0) {
            r.point = c.GetContact(0).point;
            r.normal = c.GetContact(0).normal;
        }
        r.relativeVelocity = c.relativeVelocity();
        r.otherHasBody = c.rigidbody() != nullptr;
        reports.push_back(r);
    }
    void OnTriggerEnter(engine::Collider& other) override {
        reports.push_back({Report::TriggerEnter, other.gameObject()->name(),
                           other.gameObject()->name(), engine::Time::frameCount()});
    }
    void OnTriggerExit(engine::Collider& other) override {
        reports.push_back({Report::TriggerExit, other.gameObject()->name(),
                           other.gameObject()->name(), engine::Time::frameCount()});
    }
    int Count(Report::Kind kind) const {
        int n = 0;
        for (auto& r : reports) n += r.kind == kind;
        return n;
    }
    std::vector<Report> reports;
};

// Moves its object each fixed step, as the game's movers do.
class Driver : public engine::Component {
public:
    explicit Driver(engine::Vec3 velocity) : velocity_(velocity) {}
    void FixedUpdate() override {
        transform()->SetPosition(transform()->position() + velocity_ * engine::Time::deltaTime());
    }
    engine::Vec3 velocity_;
};

enum class Body { None, Dynamic, Kinematic };

class PhysicsTest : public ::testing::Test {
protected:
    PhysicsTest() {
        engine::EngineConfig cfg;
        cfg.virtualClock = true;
        cfg.frameTime = 0.02;  // one fixed step per frame
        engine_ = std::make_unique<engine::Engine>(cfg);
    }
    ~PhysicsTest() override { engine_.reset(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step();
    }
    engine::PhysicsWorld& physics() { return engine::PhysicsWorld::Get(); }
    engine::World& world() { return engine_->world(); }

    // A box of `size` centred at `pos`.
    engine::GameObject* Box(const std::string& name, Vec3 pos, Vec3 size, Body body,
                            bool trigger = false) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(pos);
        auto* box = go->AddComponent<engine::BoxCollider>();
        box->SetSize(size);
        box->SetIsTrigger(trigger);
        AddBody(go, body);
        return go;
    }
    engine::GameObject* Sphere(const std::string& name, Vec3 pos, float radius, Body body) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetPosition(pos);
        go->AddComponent<engine::SphereCollider>()->SetRadius(radius);
        AddBody(go, body);
        return go;
    }
    // A static floor whose top is at y = 0.
    engine::GameObject* Floor() { return Box("Floor", {0, -0.5f, 0}, {40, 1, 40}, Body::None); }

    static engine::Rigidbody* AddBody(engine::GameObject* go, Body body) {
        if (body == Body::None) return nullptr;
        auto* rb = go->AddComponent<engine::Rigidbody>();
        rb->SetIsKinematic(body == Body::Kinematic);
        return rb;
    }
    static Listener* Listen(engine::GameObject* go) { return go->AddComponent<Listener>(); }

    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace physicstest
