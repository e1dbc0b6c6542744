#pragma once
// Moves its object along a RailTrack: cars from the barrier into their space (and off along the
// exit road after a won stage), and the platform's own decorative movers around their loops.
//
// Hooks: Awake finds the tyre marks among the children; OnEnable stamps the start time; Start
// resets the segment and listens for the end of a displayed level; FixedUpdate advances one
// step; the contact hooks (cars only) crash into trains, smash them when leaving, and collect
// coins.
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class RailTrack;
class WayTracesEffect;

class TracksMovement : public engine::Component {
public:
    TracksMovement() { SetTicks(kTickFixed); }

    engine::Weak<RailTrack> track;
    engine::WeakTransform gameCentre;
    bool interpolateRotation = false;
    bool loopAnimation = false;
    // Seconds per segment; larger is slower.
    float movementSpeed = 2.5f;
    float initialDelay = 0;
    bool isCar = false;
    float angleAdjustement = -90;
    // Pace multiplier over the curve's period, for movers that are not cars.
    std::function<float(float)> speedCurveOverTime;
    float speedCurveAppliedOverTime = 4;
    bool reverse = false;
    bool isResetCar = false;
    engine::Event<TracksMovement*> finishedMovement;
    engine::Event<TracksMovement*> onCrash;
    int32_t currentRailSegmentIndex = 0;
    float currentRailSegmentRatio = 0;
    bool isCompleted = false;
    int32_t parkingSpaceIndex = 0;
    float speedCurveTime = 0;
    bool crashed = false;
    float startTime = 0;
    // A child, but one that a level's end may destroy before its mover.
    engine::Weak<WayTracesEffect> _wayTracesEffect;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;
    void FixedUpdate() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Sends a parked car off along its (new) path as a leaving car, moving it one step at once.
    void RestartCarMovement();
    void ForceCrash();
    // Smashes the touched train part and the carts behind it (the whole train for a locomotive).
    void DestroyTrain(engine::GameObject* colliderBeingHit);
    // The tyre marks fade when a displayed level is completed.
    void ResetWayEffect();

private:
    void Step(float dt);
    void HandleContact(engine::GameObject* other);

    engine::Subscription _levelEndHandler;
};
