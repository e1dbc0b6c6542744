#pragma once
// The flying variant of a platform: once shown, its root (carrying the parking area and the
// parked cars) lifts off and sails up out of sight.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace content {

class PlatformFlight : public engine::Component {
public:
    PlatformFlight() { SetTicks(kTickNone); }

    engine::Transform* root = nullptr;
    float delay = 0.35f;
    float duration = 2.6f;
    engine::Vec3 climb{4, 38, 10};

    void OnEnable() override;
};

}  // namespace content
