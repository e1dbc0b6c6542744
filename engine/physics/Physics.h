#pragma once
// Shorthands for the running engine's physics world.
#include <limits>

#include "engine/core/Math.h"

namespace engine {

class Collider;
class Rigidbody;

struct RaycastHit {
    Vec3 point{0, 0, 0};
    Vec3 normal{0, 1, 0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // null for a static collider
};

class Physics {
public:
    static Vec3 gravity();
    static void SetGravity(const Vec3& gravity);
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit* hit = nullptr,
                        float maxDistance = std::numeric_limits<float>::infinity(),
                        bool hitTriggers = false);
    // Colliders on objects of these two layers never meet: no push, no report. Pairs that
    // nobody needs cost the step nothing this way. Layers out of range are logged and ignored.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace engine
