/*
 * Holds a body's settings and carries velocity, force and torque requests to Bullet. While a unit
 * with a live btRigidBody exists, velocity reads and motion calls go straight to it; otherwise
 * they use stored velocities and pending sums. Setters store the new value first and then tell the
 * world through BodyChanged, if the body is registered. Kinematic bodies ignore velocities, forces
 * and torques.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

btVector3 ToBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 ToVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
bool Finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

Rigidbody::Rigidbody() {
    SetTicks(kTickNone);
}

Rigidbody::~Rigidbody() {
    if (world_) world_->Remove(this);
}

void Rigidbody::OnEnable() {
    PhysicsWorld::Get().Add(this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Remove(this);
}

void Rigidbody::SetMass(float mass) {
    // Written as !(mass > 0) so that NaN is refused along with zero and negatives; AddForce later
    // divides by mass_.
    if (!(mass > 0) || !std::isfinite(mass)) {
        Log::Warning("Rigidbody " + name() + ": mass must be positive, got " +
                     std::to_string(mass));
        return;
    }
    if (mass == mass_) return;
    mass_ = mass;
    if (world_) world_->BodyChanged(this);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
    if (kinematic == kinematic_) return;
    kinematic_ = kinematic;
    // Clears the stored velocities, so old motion is not kept there for a return to dynamic.
    if (kinematic) velocity_ = angularVelocity_ = Vec3(0);
    if (world_) world_->BodyChanged(this);
}

void Rigidbody::SetUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    if (world_) world_->BodyChanged(this);
}

void Rigidbody::SetDrag(float drag) {
    // The negated test also turns away NaN; values above 1 are clamped to 1, so 3 is stored as 1.
    if (!(drag >= 0)) return;
    drag_ = std::min(drag, 1.0f);
    if (world_) world_->BodyChanged(this);
}

void Rigidbody::SetAngularDrag(float drag) {
    if (!(drag >= 0)) return;
    angularDrag_ = std::min(drag, 1.0f);
    if (world_) world_->BodyChanged(this);
}

Vec3 Rigidbody::velocity() const {
    if (unit_ && unit_->rigid) return ToVec(unit_->rigid->getLinearVelocity());
    return velocity_;
}

void Rigidbody::SetVelocity(const Vec3& v) {
    if (kinematic_ || !Finite(v)) return;
    if (unit_ && unit_->rigid) {
        unit_->rigid->setLinearVelocity(ToBt(v));
        // Setting a velocity does not wake a sleeping Bullet body, so without this the new value
        // would have no effect until something else woke it.
        unit_->rigid->activate();
    } else {
        velocity_ = v;
    }
}

Vec3 Rigidbody::angularVelocity() const {
    if (unit_ && unit_->rigid) return ToVec(unit_->rigid->getAngularVelocity());
    return angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vec3& v) {
    if (kinematic_ || !Finite(v)) return;
    if (unit_ && unit_->rigid) {
        unit_->rigid->setAngularVelocity(ToBt(v));
        unit_->rigid->activate();
    } else {
        angularVelocity_ = v;
    }
}

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
    if (kinematic_ || !Finite(force)) return;
    btRigidBody* r = unit_ ? unit_->rigid : nullptr;
    switch (mode) {
        case ForceMode::Acceleration:
            // Scaled by mass and sent round again as a force: an acceleration of 3 on a mass of 2
            // becomes a force of 6. The inner call does the waking, hence the return.
            AddForce(force * mass_, ForceMode::Force);
            return;
        case ForceMode::Force:
            if (r)
                r->applyCentralForce(ToBt(force));
            else
                pendingForce_ += force;
            break;
        case ForceMode::Impulse:
            // Without a live body the impulse becomes a velocity at once: 10 on a mass of 5 adds
            // 2.
            if (r)
                r->applyCentralImpulse(ToBt(force));
            else
                velocity_ += force / mass_;
            break;
        case ForceMode::VelocityChange:
            if (r)
                r->setLinearVelocity(r->getLinearVelocity() + ToBt(force));
            else
                velocity_ += force;
            break;
    }
    if (r) r->activate();
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
    if (kinematic_ || !Finite(torque)) return;
    btRigidBody* r = unit_ ? unit_->rigid : nullptr;
    switch (mode) {
        case ForceMode::Force:
            if (r)
                r->applyTorque(ToBt(torque));
            else
                pendingTorque_ += torque;
            break;
        case ForceMode::Impulse:
            // Turning an angular impulse into a velocity needs the inertia, which is not at hand
            // without a live body, so it is summed apart from the plain torque.
            if (r)
                r->applyTorqueImpulse(ToBt(torque));
            else
                pendingTorqueImpulse_ += torque;
            break;
        case ForceMode::Acceleration:
        case ForceMode::VelocityChange: {
            // Whatever the inertia: an acceleration acts over one step.
            const Vec3 dw =
                mode == ForceMode::Acceleration ? torque * Time::fixedDeltaTime() : torque;
            // With a fixed step of 0.02, an acceleration of 5 adds 0.1 to the angular velocity; a
            // VelocityChange of 5 adds all 5.
            if (r)
                r->setAngularVelocity(r->getAngularVelocity() + ToBt(dw));
            else
                angularVelocity_ += dw;
            break;
        }
    }
    if (r) r->activate();
}

void Rigidbody::AddExplosionForce(float force, const Vec3& centre, float radius,
                                  float upwardsModifier, ForceMode mode) {
    if (kinematic_) return;
    const Vec3 position = (unit_ && unit_->rigid)
                              ? ToVec(unit_->rigid->getWorldTransform().getOrigin())
                              : transform()->position();
    float falloff = 1;
    // A radius of zero or less means no falloff and no limit on reach. Otherwise strength drops
    // linearly: at distance 4 of radius 10, 0.6 of the force is left.
    if (radius > 0) {
        const float distance = glm::length(position - centre);
        if (distance >= radius) return;
        falloff = 1 - distance / radius;
    }
    // Lowering the centre by upwardsModifier tilts the push upwards; the falloff above still uses
    // the real centre.
    Vec3 dir = position - (centre - Vec3(0, upwardsModifier, 0));
    const float len = glm::length(dir);
    // A body sitting on the lowered centre has no direction to normalise, so it is pushed straight
    // up.
    dir = len > 1e-6f ? dir / len : Vec3(0, 1, 0);
    AddForce(dir * (force * falloff), mode);
}

bool Rigidbody::IsSleeping() const {
    // A body without a live Bullet object counts as not sleeping.
    return unit_ && unit_->rigid && unit_->rigid->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::WakeUp() {
    if (!kinematic_ && unit_ && unit_->rigid) unit_->rigid->activate();
}

}  // namespace engine
