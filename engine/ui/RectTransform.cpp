/*
 * Works out a UI rectangle from its parent's rectangle, the anchors, the pivot and the size delta,
 * and keeps the transform's local position in step. Sizes are computed on demand up the parent
 * chain until a root canvas or a parent without a RectTransform ends it; the position is stored in
 * the transform. Anchor and pivot setters read anchoredPosition before they change a field and
 * write it back after, so it is measured against the old reference point and applied to the new
 * one.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

RectTransform* RectTransform::Of(GameObject* object) {
    if (!object) return nullptr;
    if (auto* rt = object->GetComponent<RectTransform>()) return rt;
    return object->AddComponent<RectTransform>();
}

bool RectTransform::IsCanvasDriven() const {
    auto* canvas = gameObject()->GetComponent<Canvas>();
    return canvas && canvas->isRootCanvas();
}

// Without a parent rectangle this is empty, so the anchors add nothing and the size is sizeDelta
// alone.
UiRect RectTransform::ParentRect() const {
    Transform* parent = transform()->parent();
    if (!parent) return {};
    auto* prt = parent->gameObject()->GetComponent<RectTransform>();
    return prt ? prt->rect() : UiRect{};
}

Vec2 RectTransform::size() const {
    if (IsCanvasDriven()) return gameObject()->GetComponent<Canvas>()->size();
    return RectWith(ParentRect()).size();
}

UiRect RectTransform::rect() const {
    if (IsCanvasDriven()) {
        Vec2 s = gameObject()->GetComponent<Canvas>()->size();
        return {-0.5f * s.x, -0.5f * s.y, s.x, s.y};
    }
    return RectWith(ParentRect());
}

// Anchors 0 to 1 in a parent 800 wide with a sizeDelta of -20 give a width of 780; pivot 0.5 then
// puts x at -390.
UiRect RectTransform::RectWith(const UiRect& parent) const {
    Vec2 s = parent.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * s.x, -pivot_.y * s.y, s.x, s.y};
}

// For a parent from -400 to 400, anchors 0.25 and 0.75 lie at -200 and 200; pivot 1 picks 200,
// pivot 0.5 picks 0.
Vec2 RectTransform::AnchorReferenceIn(const UiRect& parent) const {
    Vec2 lo = parent.min() + parent.size() * anchorMin_;
    Vec2 hi = parent.min() + parent.size() * anchorMax_;
    return lo + (hi - lo) * pivot_;
}

void RectTransform::Sync() {
    if (IsCanvasDriven()) return;
    SyncWith(ParentRect());
}

void RectTransform::SyncWith(const UiRect& parentRect) {
    const void* parent = transform()->parent();
    Vec2 ref = AnchorReferenceIn(parentRect);
    // A first look or a new parent has no earlier reference to compare with, so it is only
    // recorded and the position stays.
    if (!synced_ || parent != lastParent_) {
        synced_ = true;
        lastParent_ = parent;
        lastReference_ = ref;
        return;
    }
    // Shifting by the difference preserves moves made directly on the transform: a reference going
    // from 400 to 500 takes x from 430 to 530.
    if (ref != lastReference_) {
        Vec3 p = transform()->localPosition();
        Vec2 shift = ref - lastReference_;
        transform()->SetLocalPosition({p.x + shift.x, p.y + shift.y, p.z});
        lastReference_ = ref;
    }
}

Vec2 RectTransform::anchoredPosition() {
    // Without this, a parent's resize would be read as a change of anchoredPosition.
    Sync();
    Vec3 p = transform()->localPosition();
    return Vec2(p.x, p.y) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(Vec2 ap) {
    Vec2 ref = AnchorReference();
    Vec3 p = transform()->localPosition();
    Vec3 next{ref.x + ap.x, ref.y + ap.y, p.z};
    if (next != p) transform()->SetLocalPosition(next);
    // Records the reference this position was built on; otherwise the next Sync would add the same
    // shift again.
    synced_ = true;
    lastParent_ = transform()->parent();
    lastReference_ = ref;
}

void RectTransform::SetAnchorMin(Vec2 v) {
    // New anchors can resize the rectangle and leave the local position as it was, in which case
    // SetAnchoredPosition writes nothing, so the change is noted here.
    if (v != anchorMin_) transform()->NoteChange();
    Vec2 ap = anchoredPosition();
    anchorMin_ = v;
    SetAnchoredPosition(ap);
}

void RectTransform::SetAnchorMax(Vec2 v) {
    if (v != anchorMax_) transform()->NoteChange();
    Vec2 ap = anchoredPosition();
    anchorMax_ = v;
    SetAnchoredPosition(ap);
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    if (min != anchorMin_ || max != anchorMax_) transform()->NoteChange();
    Vec2 ap = anchoredPosition();
    anchorMin_ = min;
    anchorMax_ = max;
    SetAnchoredPosition(ap);
}

void RectTransform::SetPivot(Vec2 v) {
    if (v != pivot_) transform()->NoteChange();
    Vec2 ap = anchoredPosition();
    pivot_ = v;
    SetAnchoredPosition(ap);
}

Vec2 RectTransform::offsetMin() {
    return anchoredPosition() - sizeDelta_ * pivot_;
}

Vec2 RectTransform::offsetMax() {
    return anchoredPosition() + sizeDelta_ * (Vec2(1, 1) - pivot_);
}

// Moves the lower left edges and leaves the upper right ones. With size 100, pivot 0.5 and
// position 0, going from -50 to -30 gives size 80 and position 10, so the maximum stays at 50.
void RectTransform::SetOffsetMin(Vec2 v) {
    transform()->NoteChange();
    Vec2 ap = anchoredPosition();
    Vec2 offset = v - (ap - sizeDelta_ * pivot_);
    sizeDelta_ -= offset;
    SetAnchoredPosition(ap + offset * (Vec2(1, 1) - pivot_));
}

// The mirror case: the pivot moves by its own share of the growth, which keeps offsetMin where it
// was.
void RectTransform::SetOffsetMax(Vec2 v) {
    transform()->NoteChange();
    Vec2 ap = anchoredPosition();
    Vec2 offset = v - (ap + sizeDelta_ * (Vec2(1, 1) - pivot_));
    sizeDelta_ += offset;
    SetAnchoredPosition(ap + offset * pivot_);
}

void RectTransform::SetSizeDelta(Vec2 v) {
    if (v == sizeDelta_) return;  // laid out again every frame by some: no change to count
    transform()->NoteChange();
    sizeDelta_ = v;
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float s) {
    if (axis != 0 && axis != 1) return;
    transform()->NoteChange();
    UiRect parent = ParentRect();
    float parentSize = axis == 0 ? parent.width : parent.height;
    // With anchors 0.25 to 0.75 in a parent of 800, asking for 500 stores 100. The position is
    // untouched, so the rectangle grows about its pivot.
    sizeDelta_[axis] = s - parentSize * (anchorMax_[axis] - anchorMin_[axis]);
}

void RectTransform::Stretch() {
    transform()->NoteChange();
    anchorMin_ = {0, 0};
    anchorMax_ = {1, 1};
    sizeDelta_ = {0, 0};
    // At zero the pivot sits on the reference point, which lines the edges up with the parent's
    // whatever the pivot is.
    SetAnchoredPosition({0, 0});
}

void RectTransform::GetWorldCorners(Vec3 out[4]) {
    Sync();
    UiRect r = rect();
    const Mat4& m = transform()->localToWorld();
    out[0] = Vec3(m * Vec4(r.xMin(), r.yMin(), 0, 1));
    out[1] = Vec3(m * Vec4(r.xMin(), r.yMax(), 0, 1));
    out[2] = Vec3(m * Vec4(r.xMax(), r.yMax(), 0, 1));
    out[3] = Vec3(m * Vec4(r.xMax(), r.yMin(), 0, 1));
}

UiRect RectTransform::screenRect() {
    Sync();
    return ScreenBoundsOf(rect());
}

UiRect RectTransform::ScreenBoundsOf(const UiRect& r) const {
    const Mat4& m = transform()->localToWorld();
    Vec3 c[4] = {Vec3(m * Vec4(r.xMin(), r.yMin(), 0, 1)), Vec3(m * Vec4(r.xMin(), r.yMax(), 0, 1)),
                 Vec3(m * Vec4(r.xMax(), r.yMax(), 0, 1)),
                 Vec3(m * Vec4(r.xMax(), r.yMin(), 0, 1))};
    // A flip or a rotation can make any corner the smallest on screen, so all four are compared.
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x});
    float x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y});
    float y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return {x0, y0, x1 - x0, y1 - y0};
}

Canvas* RectTransform::rootCanvas() const {
    Canvas* found = nullptr;
    // Goes on past the first canvas found, so that the topmost one wins over nested ones.
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* c = t->gameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

}  // namespace engine
