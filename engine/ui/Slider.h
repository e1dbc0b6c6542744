#pragma once
// A slider: a value between minValue and maxValue shown by the fill rectangle (its anchors
// follow the normalised value) and an optional handle; pressing or dragging on it sets the value
// from the pointer's place inside the fill rectangle's parent (or the slider's own rectangle).
#include "engine/core/Event.h"
#include "engine/ui/Selectable.h"

namespace engine {

class Slider : public Selectable {
public:
    enum class Direction : uint8_t { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

    Direction direction = Direction::LeftToRight;
    float minValue = 0;
    float maxValue = 1;
    bool wholeNumbers = false;
    Weak<RectTransform> fillRect;
    Weak<RectTransform> handleRect;
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamped (and rounded with wholeNumbers); onValueChanged when it changes.
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);

    void Start() override;
    void Update() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;

private:
    void Set(float v, bool notify);
    float Clamp(float v) const;
    void UpdateVisuals();
    void SetFromPointer(const PointerEventData& data);

    float value_ = 0;
};

}  // namespace engine
