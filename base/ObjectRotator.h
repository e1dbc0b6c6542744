#pragma once
// Spins its object about the chosen axes at _rotationSpeed x 10 degrees per second of game time;
// with _randomizeStartRotation it starts at a random angle and may reverse at each enabling.
#include "engine/core/Component.h"

namespace engine {
class Transform;
}

class ObjectRotator : public engine::Component {
public:
    ObjectRotator() { SetTicks(kTickLateUpdate); }

    float _rotationSpeed = 0;
    bool _randomizeStartRotation = true;
    bool _x = false, _y = false, _z = false;
    engine::Transform* _transform = nullptr;

    void Awake() override;
    void OnEnable() override;
    void LateUpdate() override;
};
