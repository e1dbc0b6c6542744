/*
 * Turns a camera's lens settings and its object's pose into view and projection matrices, and
 * converts points and rays between world, viewport and screen space. The screen conversions only
 * scale by the pixel size and hand over to the viewport ones, which do the real work. World to
 * viewport goes through the matrices, while the way back undoes the projection by hand, so both
 * must keep the same clamps and the same aspect ratio. Enabled cameras sit in a shared list that
 * main() searches.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/render/Screen.h"

namespace engine {

Camera::Camera() {
    SetTicks(kTickNone);
}

// A camera that was disabled first has slot -1, so this second removal does nothing.
Camera::~Camera() {
    list_.Remove(slot_);
}

void Camera::OnEnable() {
    list_.Add(this, slot_);
}

void Camera::OnDisable() {
    list_.Remove(slot_);
}

Camera* Camera::main() {
    for (Camera* c : list_.items())
        if (c->CompareTag("MainCamera")) return c;
    return list_.items().empty() ? nullptr : list_.items().front();
}

int Camera::pixelWidth() const {
    return Screen::width();
}

int Camera::pixelHeight() const {
    return Screen::height();
}

float Camera::aspect() const {
    return float(pixelWidth()) / float(std::max(pixelHeight(), 1));
}

// The object's scale is left out, so a scaled parent does not stretch the view or change distances
// along z.
Mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    Mat4 camToWorld = glm::translate(Mat4(1.0f), t->position()) * glm::toMat4(t->rotation());
    return glm::inverse(camToWorld);
}

Mat4 Camera::projectionMatrix() const {
    // The two minimums keep near above zero and far beyond near, so the projection does not divide
    // by zero.
    float n = std::max(nearClipPlane, 1e-4f);
    float f = std::max(farClipPlane, n + 1e-3f);
    if (orthographic) {
        float h = orthographicSize, w = orthographicSize * aspect();
        return glm::orthoLH_NO(-w, w, -h, h, n, f);
    }
    return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), aspect(), n,
                                 f);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const {
    Vec3 view = Vec3(worldToCameraMatrix() * Vec4(world, 1));
    Vec4 clip = projectionMatrix() * Vec4(view, 1);
    float w = std::abs(clip.w) > 1e-8f ? clip.w : 1e-8f;
    Vec3 ndc = Vec3(clip) / w;
    // Clip space has y up and the viewport has y down, hence the flip: the top edge, ndc y 1,
    // becomes 0. z is the view distance, not the depth value.
    return {ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f, view.z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const {
    float nx = viewport.x * 2 - 1;
    float ny = 1 - viewport.y * 2;
    float z = viewport.z;
    Vec3 view;
    if (orthographic) {
        view = {nx * orthographicSize * aspect(), ny * orthographicSize, z};
    } else {
        // Half the view height at distance 1; at 60 degrees it is about 0.577, so at z = 10 the
        // top edge lies 5.77 units above the axis.
        float t = std::tan(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)) * 0.5f);
        view = {nx * z * t * aspect(), ny * z * t, z};
    }
    return Vec3(glm::inverse(worldToCameraMatrix()) * Vec4(view, 1));
}

Vec3 Camera::ScreenToViewportPoint(const Vec3& s) const {
    return {s.x / float(std::max(pixelWidth(), 1)), s.y / float(std::max(pixelHeight(), 1)), s.z};
}

Vec3 Camera::ViewportToScreenPoint(const Vec3& v) const {
    return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

// Two points one unit apart in depth give the direction, which suits both projections: perspective
// rays spread out, orthographic ones run parallel.
Ray Camera::ViewportPointToRay(const Vec2& viewport) const {
    float n = std::max(nearClipPlane, 1e-4f);
    Vec3 a = ViewportToWorldPoint({viewport, n});
    Vec3 b = ViewportToWorldPoint({viewport, n + 1});
    return {a, glm::normalize(b - a)};
}

Ray Camera::ScreenPointToRay(const Vec2& screen) const {
    Vec3 v = ScreenToViewportPoint({screen, 0});
    return ViewportPointToRay({v.x, v.y});
}

}  // namespace engine
