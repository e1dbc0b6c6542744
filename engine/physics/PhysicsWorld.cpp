/*
 * Forwards the physics system's public calls to PhysicsWorldImpl, which holds the bodies,
 * colliders and touching pairs and does the stepping and ray casts. The engine drives it through
 * OnFixedStep, while components report being enabled, disabled or changed. Those reports are
 * filtered by the component's own world_ pointer before they reach the implementation.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorldImpl.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"

namespace engine {

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<PhysicsWorldImpl>()) {
    // The implementation points back to this object, which must therefore stay at one address.
    impl_->owner = this;
}

// Defined here because unique_ptr needs the complete PhysicsWorldImpl to delete it.
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld& PhysicsWorld::Get() {
    return Engine::Get().GetSystem<PhysicsWorld>();
}

void PhysicsWorld::OnFixedStep() {
    impl_->Step(Time::fixedDeltaTime());
}

Vec3 PhysicsWorld::gravity() const {
    const btVector3& g = impl_->gravity;
    return {g.x(), g.y(), g.z()};
}

void PhysicsWorld::SetGravity(const Vec3& gravity) {
    impl_->SetGravity(gravity);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                           RaycastHit* hit, bool hitTriggers) {
    return impl_->Raycast(origin, direction, maxDistance, hit, hitTriggers);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    impl_->IgnoreLayers(layerA, layerB, ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    return impl_->LayersIgnored(layerA, layerB);
}

size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}
size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}
size_t PhysicsWorld::touchingPairCount() const {
    return impl_->pairs.size();
}

void PhysicsWorld::Add(Rigidbody* body) {
    // A body already in a world is left alone, so a repeated Add cannot register it twice.
    if (!body->world_) impl_->AddBody(body);
}
void PhysicsWorld::Remove(Rigidbody* body) {
    if (body->world_ == this) impl_->RemoveBody(body);
}
void PhysicsWorld::Add(Collider* collider) {
    if (!collider->world_) impl_->AddCollider(collider);
}
void PhysicsWorld::Remove(Collider* collider) {
    // Removing a collider that is unregistered, or belongs to another world, does nothing, so
    // repeated calls are harmless.
    if (collider->world_ == this) impl_->RemoveCollider(collider);
}
void PhysicsWorld::ShapeChanged(Collider* collider) {
    if (collider->world_ == this) impl_->ShapeChanged(collider);
}
void PhysicsWorld::BodyChanged(Rigidbody* body) {
    // A change made while unregistered is not forwarded.
    if (body->world_ == this) impl_->BodyModeChanged(body);
}

}  // namespace engine
