#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && CanvasGroup::InteractableOf(gameObject());
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
    RectTransform::Of(gameObject());
}

void Selectable::OnDisable() {
    presses_ = 0;
    if (Graphic* g = targetGraphic.get()) g->SetTint(Color::White());
}

void Selectable::Update() {
    ApplyTint();
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (!g || transition != Transition::ColorTint) return;
    Color c = !IsInteractable() ? colors.disabledColor
              : isPressed()     ? colors.pressedColor
                                : colors.normalColor;
    float m = colors.colorMultiplier;
    g->SetTint({c.r * m, c.g * m, c.b * m, c.a * m});
}

void Selectable::OnPointerDown(PointerEventData& /*data*/) {
    if (!IsInteractable()) return;
    ++presses_;
    ApplyTint();
}

void Selectable::OnPointerUp(PointerEventData& /*data*/) {
    if (presses_ > 0) --presses_;
    ApplyTint();
}

}  // namespace engine
