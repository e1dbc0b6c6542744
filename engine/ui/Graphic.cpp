/*
 * Asks for the object's RectTransform on waking, and mixes draw colours channel by channel; group
 * alpha scales only the alpha.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"

namespace engine {

RectTransform* Graphic::rectTransform() {
    return RectTransform::Of(gameObject());
}

void Graphic::Awake() {
    RectTransform::Of(gameObject());
}

Color Graphic::DrawColor(const UiDrawContext& context) const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b,
            color.a * tint_.a * context.alpha};
}

}  // namespace engine
