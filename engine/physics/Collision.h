#pragma once
// What a component learns when one of its object's colliders starts touching another: the other
// side (collider, body, object), the contact points and the relative velocity.
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point{0, 0, 0};
    // Points from the other collider towards this one: the way this side is pushed.
    Vec3 normal{0, 1, 0};
    // Negative when the shapes overlap.
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

class Collision {
public:
    Collision(Collider* other, Rigidbody* otherBody, const Vec3& relativeVelocity,
              std::vector<ContactPoint> contacts);

    // The other body's object when it has a body, else the other collider's object.
    GameObject* gameObject() const;
    Transform* transform() const;
    Collider* collider() const { return collider_; }
    // Null when the other collider is static.
    Rigidbody* rigidbody() const { return rigidbody_; }
    // The other side's velocity minus this side's, at the first contact, before the step
    // resolved the contact.
    Vec3 relativeVelocity() const { return relativeVelocity_; }
    int contactCount() const { return static_cast<int>(contacts_.size()); }
    const ContactPoint& GetContact(int index) const {
        return contacts_.at(static_cast<size_t>(index));
    }
    const std::vector<ContactPoint>& contacts() const { return contacts_; }

private:
    Collider* collider_;
    Rigidbody* rigidbody_;
    Vec3 relativeVelocity_;
    std::vector<ContactPoint> contacts_;
};

}  // namespace engine
