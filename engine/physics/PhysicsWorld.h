#pragma once
// The physics world: an engine system that owns the Bullet world of the running engine.
//
// Each fixed step, after every FixedUpdate:
//   colliders are placed (on the nearest body above them, or static) and changed shapes rebuilt;
//   bodies and colliders whose transforms moved are carried into the world: a kinematic body
//   moves with the velocity of its move (so a long jump gives it one step of high speed), a
//   dynamic body is teleported and keeps its velocity, a static collider is moved;
//   the world steps 0.02 s with gravity;
//   awake dynamic bodies write their pose back to their transforms;
//   contacts are read from this world's own manifolds and reported: OnCollisionEnter when two
//   solid colliders start touching, OnTriggerEnter / OnTriggerExit when a trigger starts or stops
//   touching another collider. Every pair needs at least one body, kinematic or not.
//
// A touch belongs to a pair of colliders: it begins when they meet (overlap, or come within a
// centimetre) and lasts until they part, and it is reported once. Pairs are reported in a fixed
// order, so a run repeats exactly.
//
// A report goes to every enabled component of the collider's object and, when the collider
// belongs to a body on another object, of the body's object too; both sides get it. A trigger
// pair also ends (OnTriggerExit) when one of its colliders is disabled or destroyed; only a side
// that was told of the enter is told of the exit, and an object on its way out is not told.
// That exit is told at once, from inside the disabling or destroying call.
#include <cstddef>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;
struct PhysicsWorldImpl;
struct RaycastHit;

class PhysicsWorld : public System {
public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The running engine's physics world, created on first use.
    static PhysicsWorld& Get();

    // Before other systems, so that their fixed-step work sees this step's results.
    int order() const override { return -100; }
    void OnFixedStep() override;

    Vec3 gravity() const;
    void SetGravity(const Vec3& gravity);

    // The first non-trigger collider (or any with hitTriggers) along the ray, against the
    // colliders where their transforms stand now.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit* hit,
                 bool hitTriggers = false);

    // See Physics::IgnoreLayerCollision. A unit's layer is its body's object's (or, without a
    // body, its collider's); a changed layer is taken up at the next step.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    size_t bodyCount() const;
    size_t colliderCount() const;
    // Collider pairs touching after the last step.
    size_t touchingPairCount() const;

    // Called by the components as they are enabled, disabled and changed.
    void Add(Rigidbody* body);
    void Remove(Rigidbody* body);
    void Add(Collider* collider);
    void Remove(Collider* collider);
    void ShapeChanged(Collider* collider);
    void BodyChanged(Rigidbody* body);

private:
    std::unique_ptr<PhysicsWorldImpl> impl_;
};

}  // namespace engine
