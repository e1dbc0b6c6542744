#pragma once
// A train on a ring around the platform's centre: the locomotive (this component's object), its
// carts and maybe a coin pickup behind them, placed at fixed angular distances each physics step
// and turned tangent to the ring.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

class Train : public engine::Component {
public:
    Train() { SetTicks(kTickFixed); }

    // Height of every part above the ring centre.
    static constexpr engine::Vec3 movementOffset{0, 1.01f, 0};
    static constexpr float legacySpeedAdjustment = 50;

    float trainCartAngleOffset = 15;
    float trainCartAngleOffsetReverse = -15;
    engine::WeakTransform platformCentrePoint;
    float startTime = 0;
    float initialDelay = 0;
    float movementTime = 0;
    float movementRingRadius = 0;
    float trainMovementSpeed = 0;
    bool reversedDirection = false;
    std::vector<engine::Weak<engine::GameObject>> trainCarts;
    std::vector<engine::Weak<engine::GameObject>> pickups;

    // Builds the carts (and the pickup, on a stage not yet visited) under parentObject and
    // places the whole train on the ring. Answers every object of the train, locomotive first.
    std::vector<engine::GameObject*> InitializeTrain(
        int numberOfCarts, const engine::Template& cartPrefab, engine::Transform* platformCentre,
        float ringRadius, bool trainReversedDirection, float movementSpeed, float initialDelayTime,
        engine::Transform* parentObject, const engine::Template& pickupPrefab);

    // Wrecks the hit cart and every cart behind it, or the whole train when the locomotive is
    // hit. isHardTrain does not change the result.
    void DestroyCart(engine::Weak<engine::GameObject> cartBeingHit, int cartIndex, bool mainLoco,
                     bool isHardTrain);

    void UpdateMovement();
    engine::Vec3 GetPositionOnCirlce(float angle, float radius) const;
    void RotateTrainObjectTowardsCentre(engine::Transform* trainObject) const;

    void FixedUpdate() override;

private:
    void SmashCart(engine::Weak<engine::GameObject> target);
    void Place(engine::Transform* part, const engine::Vec3& centre, float angle) const;
    float TangentYaw(const engine::Vec3& outward) const;

    bool soundHeld_ = false;  // its loop was stopped while the train stood frozen
};
