/*
 * Turns the object along the line from the camera to itself. OnEnable caches both ends; Update
 * does the work again only when a transform version, the camera or the axis mask has changed.
 */
#include "base/LookAtCamera.h"

#include "engine/core/Transform.h"

void LookAtCamera::OnEnable() {
    _this = transform();
    _main = engine::Camera::main();
}

void LookAtCamera::Update() {
    engine::Camera* cam = _main.get();
    if (!_this || !cam) return;
    const uint64_t cameraVersion = cam->transform()->version();
    if (cam == turnedFor_ && cameraVersion == cameraVersion_ && _this->version() == ownVersion_ &&
        _lookAxis == turnedAxes_)
        return;
    engine::Vec3 euler = engine::ToEulerDegrees(
        engine::LookRotation(_this->position() - cam->transform()->position()));
    const engine::Vec3 own = _this->eulerAngles();
    // With _lookAxis at {1, 0, 0} the x angle stays the object's own, while y and z follow the
    // camera.
    for (int i = 0; i < 3; ++i)
        if (_lookAxis[i] != 0) euler[i] = own[i];
    _this->SetRotation(engine::EulerDegrees(euler));
    turnedFor_ = cam;
    cameraVersion_ = cameraVersion;
    // Read after SetRotation, so the object's own turn is not taken for an outside move next
    // frame.
    ownVersion_ = _this->version();
    turnedAxes_ = _lookAxis;
}
