#pragma once
// A rigid body: the object and the colliders below it (down to the next body) move as one.
// Dynamic bodies are moved by the physics step and write their pose back to the transform after
// it; kinematic bodies follow their transform and push dynamic ones. Setting the transform of a
// dynamic body teleports it (its velocity is kept). The body's centre of mass is its object's
// origin.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
struct PhysicsUnit;
struct PhysicsWorldImpl;

enum class ForceMode {
    Force,          // mass * distance / s^2, spread over the next step
    Acceleration,   // distance / s^2 over the next step, whatever the mass
    Impulse,        // mass * distance / s, at once
    VelocityChange  // distance / s, at once, whatever the mass
};

class Rigidbody final : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float mass);
    bool isKinematic() const { return kinematic_; }
    // May be switched at any time; a body made kinematic stops where it is.
    void SetIsKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    // Linear and angular damping, 0 (none) to 1.
    float drag() const { return drag_; }
    void SetDrag(float drag);
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float drag);

    // World velocity; for a kinematic body, the one of its last move.
    Vec3 velocity() const;
    void SetVelocity(const Vec3& velocity);
    // Radians per second about the world axes.
    Vec3 angularVelocity() const;
    void SetAngularVelocity(const Vec3& velocity);

    // Forces act on dynamic bodies only; a kinematic body ignores them.
    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);
    // Pushes the body away from `centre` with `force`, falling off linearly with the distance
    // from the centre to the body to nothing at `radius` (radius 0: no falloff). The direction
    // is taken from a point `upwardsModifier` below the centre, which lifts what it pushes.
    void AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier = 0,
                           ForceMode mode = ForceMode::Force);

    bool IsSleeping() const;
    void WakeUp();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;

    float mass_ = 1;
    float drag_ = 0;
    float angularDrag_ = 0.05f;
    bool kinematic_ = false;
    bool useGravity_ = true;
    // Held while the body is not in a world yet; handed over when it is built.
    Vec3 velocity_{0, 0, 0};
    Vec3 angularVelocity_{0, 0, 0};
    Vec3 pendingForce_{0, 0, 0};
    Vec3 pendingTorque_{0, 0, 0};
    Vec3 pendingTorqueImpulse_{0, 0, 0};

    PhysicsWorld* world_ = nullptr;
    PhysicsUnit* unit_ = nullptr;
};

}  // namespace engine
