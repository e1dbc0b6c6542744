#pragma once
// Colliders: shapes in the local space of their object, scaled by its lossy scale. A collider
// belongs to the nearest enabled Rigidbody on its object or above it; without one it is static
// (it may still be moved through its transform). A trigger collider does not push anything back;
// it reports OnTriggerEnter and OnTriggerExit instead of OnCollisionEnter.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
class Rigidbody;
struct PhysicsUnit;
struct PhysicsWorldImpl;

class Collider : public Component {
public:
    enum class Shape : uint8_t { Box, Sphere, Capsule };

    ~Collider() override;

    Shape shape() const { return shape_; }
    bool isTrigger() const { return trigger_; }
    void SetIsTrigger(bool trigger);
    // Offset of the shape from the object's origin, in the object's local space.
    Vec3 centre() const { return centre_; }
    void SetCentre(const Vec3& centre);

    // The body this collider moves with, or null when it is static.
    Rigidbody* attachedRigidbody() const;

protected:
    explicit Collider(Shape shape);
    void OnEnable() override;
    void OnDisable() override;
    // The shape's size changed: rebuilt before the next step.
    void ShapeChanged();

private:
    friend class PhysicsWorld;
    friend struct PhysicsWorldImpl;

    Shape shape_;
    bool trigger_ = false;
    Vec3 centre_{0, 0, 0};

    PhysicsWorld* world_ = nullptr;
    PhysicsUnit* unit_ = nullptr;  // where it is placed now, null until the next step places it
    uint32_t id_ = 0;              // stable key of its contact pairs while registered
    int32_t memberIndex_ = -1;
};

class BoxCollider : public Collider {
public:
    BoxCollider() : Collider(Shape::Box) {}
    // Full extents along the local axes.
    Vec3 size() const { return size_; }
    void SetSize(const Vec3& size);

private:
    Vec3 size_{1, 1, 1};
};

class SphereCollider : public Collider {
public:
    SphereCollider() : Collider(Shape::Sphere) {}
    // Scaled by the largest axis of the lossy scale.
    float radius() const { return radius_; }
    void SetRadius(float radius);

private:
    float radius_ = 0.5f;
};

class CapsuleCollider : public Collider {
public:
    CapsuleCollider() : Collider(Shape::Capsule) {}
    float radius() const { return radius_; }
    void SetRadius(float radius);
    // Total height, caps included.
    float height() const { return height_; }
    void SetHeight(float height);
    // Local axis of the capsule: 0 = x, 1 = y, 2 = z.
    int direction() const { return direction_; }
    void SetDirection(int axis);

private:
    float radius_ = 0.5f;
    float height_ = 2;
    int direction_ = 1;
};

}  // namespace engine
