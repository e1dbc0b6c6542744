#pragma once
// A billboard: turns its object to face away from the main camera each frame, keeping its own
// angle about every axis that _lookAxis marks with a non-zero component.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"

namespace engine {
class Transform;
}  // namespace engine

class LookAtCamera : public engine::Component {
public:
    LookAtCamera() { SetTicks(kTickUpdate); }

    engine::Transform* _this = nullptr;
    // The camera belongs to another object and may go with its scene first.
    engine::Weak<engine::Camera> _main;
    engine::Vec3 _lookAxis{0, 0, 0};

    void OnEnable() override;
    void Update() override;

private:
    // What the last turn was worked out from: while neither end moves, it stands.
    engine::Camera* turnedFor_ = nullptr;
    uint64_t cameraVersion_ = 0;
    uint64_t ownVersion_ = 0;
    engine::Vec3 turnedAxes_{0, 0, 0};
};
