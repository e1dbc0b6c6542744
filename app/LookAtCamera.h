#pragma once
// A billboard: turns its object to face away from the main camera each frame, keeping its own
// angle about every axis that _lookAxis marks with a non-zero component.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

class LookAtCamera : public engine::Component {
public:
    LookAtCamera() { SetTicks(kTickUpdate); }

    engine::Transform* _this = nullptr;
    engine::Camera* _main = nullptr;
    engine::Vec3 _lookAxis{0, 0, 0};

    void OnEnable() override;
    void Update() override;
};
