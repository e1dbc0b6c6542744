/*
 * Derives a control's state from its own flag, the canvas groups above it and the count of held
 * pointers, and tints the target graphic to match. Update applies the tint again, so changes to
 * the public fields show without a call, while a press or release shows at once.
 */
#include "engine/ui/Selectable.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    if (groupsSerial_ != GameObject::structureSerial()) {
        groupsSerial_ = GameObject::structureSerial();
        groups_.clear();
        uint32_t level = 0;
        for (const Transform* t = transform(); t; t = t->parent(), ++level)
            for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>())
                groups_.push_back({Weak<CanvasGroup>(g), level});
    }
    // As CanvasGroup::InteractableOf: enabled groups, up to a level that ignores its parents.
    bool stop = false;
    uint32_t level = 0;
    for (const GroupRef& ref : groups_) {
        if (ref.level != level) {
            // Checked only when the level changes, so other groups on the same object as the
            // ignoring one still count.
            if (stop) break;
            level = ref.level;
        }
        const CanvasGroup* g = ref.group.get();
        if (!g || !g->enabled()) continue;
        if (!g->interactable) return false;
        stop = stop || g->ignoreParentGroups;
    }
    return true;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject()->GetComponent<Graphic>();
    RectTransform::Of(gameObject());
}

void Selectable::OnDisable() {
    // Forgets held pointers, so the control does not come back pressed when it is enabled again.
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
    // A press refused while not interactable was never counted, so its release can arrive with the
    // count at zero.
    if (presses_ > 0) --presses_;
    ApplyTint();
}

}  // namespace engine
