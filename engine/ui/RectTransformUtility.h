#pragma once
// Conversions between screen points and UI rectangles.
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

class RectTransformUtility {
public:
    // The screen point in the rectangle's local space (relative to its pivot, y up). False when
    // the rectangle's transform cannot be inverted (zero scale); local is then untouched.
    static bool ScreenPointToLocalPointInRectangle(RectTransform* rect, Vec2 screenPoint,
                                                   Vec2& local);
    // The screen point lies inside the rectangle (its own, possibly rotated, shape).
    static bool RectangleContainsScreenPoint(RectTransform* rect, Vec2 screenPoint);
    // The world position (a screen point) of a point of the rectangle's local space.
    static Vec2 LocalPointToScreenPoint(RectTransform* rect, Vec2 local);
};

}  // namespace engine
