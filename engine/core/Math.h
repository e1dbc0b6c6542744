#pragma once
// The engine's math types: GLM, with a few helpers in the conventions the game uses
// (Y up, left-handed forward on +Z as seen from the camera, degrees for Euler angles).
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1) : r(r_), g(g_), b(b_), a(a_) {}
    bool operator==(const Color&) const = default;
    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Red() { return {1, 0, 0, 1}; }
    static constexpr Color Green() { return {0, 1, 0, 1}; }
    static constexpr Color Yellow() { return {1, 0.92f, 0.016f, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    Vec4 vec4() const { return {r, g, b, a}; }
};

// Linear interpolation of colours, t clamped to [0, 1].
Color Lerp(const Color& a, const Color& b, float t);

// Rotation from Euler angles in degrees, applied Z, then X, then Y (the common engine order).
Quat EulerDegrees(const Vec3& degrees);
Quat EulerDegrees(float x, float y, float z);
Vec3 ToEulerDegrees(const Quat& q);

// Identity-safe look rotation: +Z toward forward, +Y toward up.
Quat LookRotation(const Vec3& forward, const Vec3& up = Vec3(0, 1, 0));

constexpr Vec3 kForward{0, 0, 1};
constexpr Vec3 kUp{0, 1, 0};
constexpr Vec3 kRight{1, 0, 0};

}  // namespace engine
