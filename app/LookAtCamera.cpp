/*
 * Takes the direction from the camera to the object, turns it into Euler angles and puts back the
 * object's own angle on the locked axes.
 */
#include "app/LookAtCamera.h"

#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

void LookAtCamera::OnEnable() {
    _this = transform();
    _main = engine::Camera::main();
}

void LookAtCamera::Update() {
    // The camera found at enable may have gone with its scene since.
    if (_main && !_main->IsAlive()) _main = nullptr;
    if (!_this || !_main) return;
    engine::Vec3 euler = engine::ToEulerDegrees(
        engine::LookRotation(_this->position() - _main->transform()->position()));
    const engine::Vec3 own = _this->eulerAngles();
    // With _lookAxis {1, 0, 1} only the y angle follows the camera.
    for (int i = 0; i < 3; ++i)
        if (_lookAxis[i] != 0) euler[i] = own[i];
    _this->SetRotation(engine::EulerDegrees(euler));
}
