#pragma once
// Vector shorthands: component swaps and projections onto an axis or a line.
#include "engine/core/Math.h"

class VectorExtensionMethods {
public:
    static engine::Vec2 xy(const engine::Vec3& v) { return {v.x, v.y}; }
    static engine::Vec3 WithX(engine::Vec3 v, float x) { return {x, v.y, v.z}; }
    static engine::Vec3 WithY(engine::Vec3 v, float y) { return {v.x, y, v.z}; }
    static engine::Vec3 WithZ(engine::Vec3 v, float z) { return {v.x, v.y, z}; }
    static engine::Vec2 WithX(engine::Vec2 v, float x) { return {x, v.y}; }
    static engine::Vec2 WithY(engine::Vec2 v, float y) { return {v.x, y}; }
    static engine::Vec3 WithZ(engine::Vec2 v, float z) { return {v.x, v.y, z}; }

    // The point of the axis through the origin nearest to point.
    static engine::Vec3 NearestPointOnAxis(engine::Vec3 axisDirection, const engine::Vec3& point,
                                           bool isNormalized = false);
    static engine::Vec3 NearestPointOnLine(engine::Vec3 lineDirection, const engine::Vec3& point,
                                           const engine::Vec3& pointOnLine,
                                           bool isNormalized = false);
};
