/*
 * Converts points between the screen and a rectangle's local space through the transform's matrix,
 * syncing the rectangle first so that a parent's resize is already in its position.
 */
#include "engine/ui/RectTransformUtility.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

bool RectTransformUtility::ScreenPointToLocalPointInRectangle(RectTransform* rect, Vec2 screen,
                                                              Vec2& local) {
    if (!rect) return false;
    rect->Sync();
    const Mat4& m = rect->transform()->localToWorld();
    // The determinant is the product of the axis scales: 0.00001 on all three gives 1e-15 and is
    // refused.
    if (std::abs(glm::determinant(m)) < 1e-12f) return false;
    Vec4 p = glm::inverse(m) * Vec4(screen.x, screen.y, 0, 1);
    local = {p.x, p.y};
    return true;
}

bool RectTransformUtility::RectangleContainsScreenPoint(RectTransform* rect, Vec2 screen) {
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(rect, screen, local)) return false;
    return rect->rect().Contains(local);
}

Vec2 RectTransformUtility::LocalPointToScreenPoint(RectTransform* rect, Vec2 local) {
    // Without a rectangle the point comes back unconverted.
    if (!rect) return local;
    rect->Sync();
    Vec4 p = rect->transform()->localToWorld() * Vec4(local.x, local.y, 0, 1);
    return {p.x, p.y};
}

}  // namespace engine
