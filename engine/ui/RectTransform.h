#pragma once
// The layout rectangle of a UI object, on top of its Transform.
//
// Local UI space is y-up: anchor (0, 0) is the bottom left of the parent's rectangle, (1, 1) its
// top right, and a positive anchoredPosition.y moves up. The root canvas maps that space onto
// screen points (top-left origin, y down) with a vertical flip in its own scale, so the world
// position of every UI object is a screen point: moving one UI object to another's position,
// hit tests and ScreenPointToLocalPointInRectangle need no conversion.
//
// The pivot's local position is the anchor reference point (the anchors' rectangle in the
// parent, interpolated by the pivot) plus anchoredPosition; it lives in Transform::localPosition,
// so tweens of the transform move the rectangle. When the parent's rectangle changes size the
// layout keeps anchoredPosition (the local position follows).
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class Canvas;
class GameObject;

struct UiRect {
    float x = 0, y = 0, width = 0, height = 0;  // x, y: the minimum corner

    float xMin() const { return x; }
    float yMin() const { return y; }
    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 size() const { return {width, height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    // Half-open on the maximum side, so that neighbouring rectangles never both contain a point.
    bool Contains(Vec2 p) const {
        return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height;
    }
    bool operator==(const UiRect&) const = default;
};

class RectTransform final : public Component {
public:
    RectTransform() { SetTicks(kTickNone); }

    // The object's RectTransform, added when it has none.
    static RectTransform* Of(GameObject* object);

    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    // These keep anchoredPosition and sizeDelta, so the rectangle moves with the new value.
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetSizeDelta(Vec2 v);

    Vec2 anchoredPosition();
    void SetAnchoredPosition(Vec2 p);

    // Edges relative to the anchors (lower left and upper right), as stretched layouts set them.
    Vec2 offsetMin();
    Vec2 offsetMax();
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    // Size of the rectangle in local units.
    Vec2 size() const;
    // The rectangle in its own local space, relative to the pivot.
    UiRect rect() const;
    // Sets the size along one axis (0 = x, 1 = y) as anchors stand.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Fills the parent: anchors 0..1, no offsets.
    void Stretch();

    // World corners (screen points): bottom left, top left, top right, bottom right of the local
    // rectangle.
    void GetWorldCorners(Vec3 out[4]);
    // Axis-aligned bounds of the world corners, in screen points (top-left origin).
    UiRect screenRect();

    // The root canvas that owns this object (null when it is not under a canvas).
    Canvas* rootCanvas() const;

    // Keeps anchoredPosition when the parent's rectangle changed since the last look; the UI
    // system calls it for every element each frame. Re-parenting keeps the local position.
    void Sync();

    // The layout pass walks down the tree and knows each parent's rectangle already: the same
    // as Sync() and rect() for a rectangle that is not a root canvas's.
    void SyncWith(const UiRect& parentRect);
    UiRect RectWith(const UiRect& parentRect) const;
    // The anchor reference point the last sync or move was made against.
    Vec2 syncedReference() const { return lastReference_; }
    // Bounds of a local rectangle's world corners, in screen points.
    UiRect ScreenBoundsOf(const UiRect& localRect) const;

private:
    Vec2 AnchorReference() const { return AnchorReferenceIn(ParentRect()); }
    Vec2 AnchorReferenceIn(const UiRect& parentRect) const;
    UiRect ParentRect() const;
    bool IsCanvasDriven() const;

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    Vec2 sizeDelta_{100, 100};
    Vec2 lastReference_{0, 0};
    const void* lastParent_ = nullptr;
    bool synced_ = false;
};

}  // namespace engine
