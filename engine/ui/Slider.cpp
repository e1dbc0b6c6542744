/*
 * Holds a value within a range and mirrors it in the anchors of the fill and the handle. A
 * pointer's place becomes a fraction of the track, then a value that passes through Set, which
 * clamps, stores, updates the visuals and notifies last, so listeners find the anchors already in
 * place.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransformUtility.h"

namespace engine {

float Slider::Clamp(float v) const {
    // The limits may be given in reverse, and std::clamp needs the lower one first.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    return wholeNumbers ? std::round(v) : v;
}

void Slider::Set(float v, bool notify) {
    v = Clamp(v);
    // The range may have changed under an equal value: 5 fills half of 0 to 10 but a quarter of 0
    // to 20.
    if (v == value_) {
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::SetValue(float v) {
    Set(v, true);
}

void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

float Slider::normalizedValue() const {
    // Avoids dividing by zero on an empty range. A reversed one works as it is: 8 between 10 and 0
    // gives 0.2.
    if (maxValue == minValue) return 0;
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f));
}

void Slider::Start() {
    // Assigned directly, so bringing the initial value into range raises no event.
    value_ = Clamp(value_);
    UpdateVisuals();
}

void Slider::Update() {
    Selectable::Update();
    // Range changes made straight on the fields show without a call.
    float clamped = Clamp(value_);
    if (clamped != value_)
        SetValue(clamped);
    else
        UpdateVisuals();
}

void Slider::UpdateVisuals() {
    const bool vertical =
        direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const float n = normalizedValue();
    if (RectTransform* fill = fillRect.get()) {
        Vec2 lo = fill->anchorMin(), hi = fill->anchorMax();
        // Only the slider's axis is written; the cross axis keeps its anchors. At 0.3 the fill
        // spans 0 to 0.3, or 0.7 to 1 in reverse.
        lo[axis] = reverse ? 1 - n : 0;
        hi[axis] = reverse ? 1 : n;
        // This runs every frame, so equal anchors are left alone.
        if (lo != fill->anchorMin() || hi != fill->anchorMax()) fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 lo = handle->anchorMin(), hi = handle->anchorMax();
        lo[axis] = hi[axis] = reverse ? 1 - n : n;
        if (lo != handle->anchorMin() || hi != handle->anchorMax()) handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(const PointerEventData& data) {
    RectTransform* area = nullptr;
    // Measures against the fill's parent because the fill's own rectangle changes with the value.
    if (RectTransform* fill = fillRect.get())
        if (Transform* p = fill->transform()->parent())
            area = p->gameObject()->GetComponent<RectTransform>();
    if (!area) area = RectTransform::Of(gameObject());
    Vec2 local;
    if (!RectTransformUtility::ScreenPointToLocalPointInRectangle(area, data.position, local))
        return;
    UiRect r = area->rect();
    const bool vertical =
        direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reverse = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    float extent = vertical ? r.height : r.width;
    if (extent <= 0) return;
    // In a track from -100 to 100, a local x of -50 gives 0.25, or 0.75 in reverse.
    float n = vertical ? (local.y - r.y) / extent : (local.x - r.x) / extent;
    SetNormalizedValue(reverse ? 1 - n : n);
}

void Slider::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (IsInteractable()) SetFromPointer(data);
}

void Slider::OnDrag(PointerEventData& data) {
    if (IsInteractable()) SetFromPointer(data);
}

}  // namespace engine
