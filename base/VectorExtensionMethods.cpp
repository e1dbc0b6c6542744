/*
 * Projects a point onto an axis or line: the dot product with a unit direction gives the distance
 * to travel along it.
 */
#include "base/VectorExtensionMethods.h"

namespace {
// A zero vector stays zero rather than turning into NaNs.
engine::Vec3 Normalized(const engine::Vec3& v) {
    float len = glm::length(v);
    return len > 0 ? v / len : v;
}
}  // namespace

engine::Vec3 VectorExtensionMethods::NearestPointOnAxis(engine::Vec3 axisDirection,
                                                        const engine::Vec3& point,
                                                        bool isNormalized) {
    // The direction enters the result twice, so passing true with one of length 2 makes the result
    // 4 times too long.
    if (!isNormalized) axisDirection = Normalized(axisDirection);
    return axisDirection * glm::dot(point, axisDirection);
}

engine::Vec3 VectorExtensionMethods::NearestPointOnLine(engine::Vec3 lineDirection,
                                                        const engine::Vec3& point,
                                                        const engine::Vec3& pointOnLine,
                                                        bool isNormalized) {
    if (!isNormalized) lineDirection = Normalized(lineDirection);
    // Measured from pointOnLine, then shifted back by it; a zero direction therefore gives
    // pointOnLine itself.
    return pointOnLine + lineDirection * glm::dot(point - pointOnLine, lineDirection);
}
