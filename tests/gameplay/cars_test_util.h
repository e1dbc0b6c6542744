#pragma once
// Shared by the car tests: a bare headless world whose frame is one fixed step, for the movers,
// the crossing zone and the wreck pieces on their own, with helpers that lay out paths, cars and
// train parts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "gameplay/RailTrack.h"
#include "gameplay/TracksMovement.h"

namespace carstest {

using engine::Vec3;

class BareWorld : public ::testing::Test {
protected:
    BareWorld() {
        engine::EngineConfig cfg;
        cfg.frameTime = 0.02;  // one fixed step per frame
        engine_ = std::make_unique<engine::Engine>(cfg);
    }
    ~BareWorld() override { engine_.reset(); }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine_->Step();
    }

    // A path through the points, each node facing the next one.
    RailTrack* Path(const std::vector<Vec3>& points, const std::string& name = "Path") {
        engine::GameObject* owner = engine::GameObject::Create(name);
        auto* track = owner->AddComponent<RailTrack>();
        for (size_t i = 0; i < points.size(); ++i) {
            engine::GameObject* node =
                engine::GameObject::Create("Node" + std::to_string(i), owner->transform());
            node->transform()->SetPosition(points[i]);
            const Vec3 ahead =
                i + 1 < points.size() ? points[i + 1] - points[i] : points[i] - points[i - 1];
            node->transform()->SetRotation(engine::LookRotation(ahead));
            track->nodes.push_back(node->transform());
        }
        return track;
    }

    // A car as the templates make it: a kinematic box with its mover.
    TracksMovement* Car(RailTrack* track, float secondsPerSegment) {
        engine::GameObject* car = engine::GameObject::Create("Car");
        car->SetTag("Car");
        if (track) car->transform()->SetPosition(track->nodes.front()->position());
        auto* mover = car->AddComponent<TracksMovement>();
        mover->isCar = true;
        mover->track = track;
        mover->movementSpeed = secondsPerSegment;
        Kinematic(car, {0.78f, 0.7f, 1.45f});
        return mover;
    }

    // A locomotive or cart: named "Train", kinematic, standing still unless moved.
    engine::GameObject* TrainPart(const Vec3& at, const std::string& tag = "Train") {
        engine::GameObject* part = engine::GameObject::Create("Train");
        part->SetTag(tag);
        part->transform()->SetPosition(at);
        Kinematic(part, {0.6f, 0.85f, 1.45f});
        return part;
    }

    static void Kinematic(engine::GameObject* go, const Vec3& size) {
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
    }

    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace carstest
