/*
 * Holds one side's view of a new touch and works out the other side's object on request. The
 * collider and body pointers are borrowed, not owned.
 */
#include "engine/physics/Collision.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

Collision::Collision(Collider* other, Rigidbody* otherBody, const Vec3& relativeVelocity,
                     std::vector<ContactPoint> contacts)
    : collider_(other),
      rigidbody_(otherBody),
      relativeVelocity_(relativeVelocity),
      contacts_(std::move(contacts)) {}

GameObject* Collision::gameObject() const {
    // With the collider on a child object, this gives the object carrying the body, not the child.
    if (rigidbody_) return rigidbody_->gameObject();
    return collider_ ? collider_->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    GameObject* go = gameObject();
    return go ? go->transform() : nullptr;
}

}  // namespace engine
