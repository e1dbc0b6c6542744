/*
 * Forwards each static call to the running engine's physics world, looked up anew every time, so
 * no state is kept here.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace engine {

Vec3 Physics::gravity() {
    return PhysicsWorld::Get().gravity();
}

void Physics::SetGravity(const Vec3& gravity) {
    PhysicsWorld::Get().SetGravity(gravity);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit, float maxDistance,
                      bool hitTriggers) {
    // The world takes maxDistance before hit, the reverse of this function's order.
    return PhysicsWorld::Get().Raycast(origin, direction, maxDistance, hit, hitTriggers);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    PhysicsWorld::Get().IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    return PhysicsWorld::Get().GetIgnoreLayerCollision(layerA, layerB);
}

}  // namespace engine
