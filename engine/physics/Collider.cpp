/*
 * Keeps a collider's settings and its registration with the physics world in step. Enabling
 * registers it, disabling or destroying it removes it, and a null world_ means there is no world
 * to notify. Setters reject bad input and keep the old value; otherwise they store the new one and
 * call ShapeChanged, which does nothing while the collider is unregistered.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/PhysicsWorldImpl.h"

namespace engine {
namespace {

bool Valid(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
// Zero passes; NaN, infinities and negative sizes do not.
bool Valid(float v) {
    return std::isfinite(v) && v >= 0;
}

}  // namespace

Collider::Collider(Shape shape) : shape_(shape) {
    SetTicks(kTickNone);
}

Collider::~Collider() {
    // Still registered if destroyed without a prior disable; the world would otherwise keep a
    // dangling pointer.
    if (world_) world_->Remove(this);
}

void Collider::OnEnable() {
    PhysicsWorld::Get().Add(this);
}

void Collider::OnDisable() {
    if (world_) world_->Remove(this);
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == trigger_) return;
    if (!world_) {
        trigger_ = trigger;
        return;
    }
    // Leaves the world as it was (ending its trigger touches) and comes back as the other kind.
    PhysicsWorld* w = world_;
    Weak<Collider> self(this);
    w->Remove(this);
    // Remove can run OnTriggerExit handlers at once, and one of them may destroy this collider, so
    // no member may be touched before this check.
    if (!self) return;
    trigger_ = trigger;
    // A handler may also have disabled the collider or registered it again; adding it is right in
    // neither case.
    if (isActiveAndEnabled() && !world_) w->Add(this);
}

void Collider::SetCentre(const Vec3& centre) {
    if (!Valid(centre)) return;
    centre_ = centre;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    // unit_ is null between registration and the next step, so the owner is searched for until
    // then. An unregistered collider yields null.
    if (unit_) return unit_->body;
    return world_ ? PhysicsWorldImpl::FindOwner(this) : nullptr;
}

void Collider::ShapeChanged() {
    if (world_) world_->ShapeChanged(this);
}

void BoxCollider::SetSize(const Vec3& size) {
    // Valid for vectors checks only finiteness, because a centre may have negative parts, so the
    // signs are tested here.
    if (!Valid(size) || size.x < 0 || size.y < 0 || size.z < 0) {
        Log::Warning("BoxCollider " + name() + ": size must not be negative");
        return;
    }
    size_ = size;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    if (!Valid(radius)) {
        Log::Warning("SphereCollider " + name() + ": radius must not be negative");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    if (!Valid(radius)) {
        Log::Warning("CapsuleCollider " + name() + ": radius must not be negative");
        return;
    }
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (!Valid(height)) {
        Log::Warning("CapsuleCollider " + name() + ": height must not be negative");
        return;
    }
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    if (axis < 0 || axis > 2) {
        Log::Warning("CapsuleCollider " + name() + ": direction must be 0, 1 or 2");
        return;
    }
    direction_ = axis;
    ShapeChanged();
}

}  // namespace engine
