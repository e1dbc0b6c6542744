/*
 * Awake applies the random start angle, OnEnable may flip the direction, and LateUpdate turns the
 * object by one frame's step.
 */
#include "base/ObjectRotator.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

void ObjectRotator::Awake() {
    _transform = transform();
    if (_randomizeStartRotation) {
        auto angle = [](bool on) {
            return on ? static_cast<float>(engine::Random::Range(0, 360)) : 0.0f;
        };
        _transform->Rotate({angle(_x), angle(_y), angle(_z)});
    }
}

void ObjectRotator::OnEnable() {
    // The flip changes the stored speed, so it builds on the result of earlier enablings.
    if (_randomizeStartRotation && engine::Random::Range(0, 2) == 0)
        _rotationSpeed = -_rotationSpeed;
}

void ObjectRotator::LateUpdate() {
    // At speed 3, a frame of 0.02 seconds turns the object by 0.6 degrees.
    const float step = _rotationSpeed * engine::Time::deltaTime() * 10.0f;
    _transform->Rotate({_x ? step : 0.0f, _y ? step : 0.0f, _z ? step : 0.0f});
}
