/*
 * Builds each tween from a component, a getter and a setter, and leaves the timing to Tweens::To.
 * The lambdas hold the component as a raw pointer, so they rely on the tween ending with it.
 */
#include "engine/ui/UiTweens.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Collect multiplies this alpha into everything below the group, clamped to 0..1. Fading to 0
// hides the subtree but leaves blocksRaycasts as it was, so it can still be hit.
Tween& UiTweens::DoFade(CanvasGroup* group, float to, float duration) {
    return Tweens::To<float>(
        group, group, [group] { return group->alpha; },
        [group](const float& a) { group->alpha = a; }, to, duration);
}

Tween& UiTweens::DoFade(Graphic* graphic, float to, float duration) {
    return Tweens::To<float>(
        graphic, graphic, [graphic] { return graphic->color.a; },
        [graphic](const float& a) { graphic->color.a = a; }, to, duration);
}

// Writes all four channels, alpha included, so running it together with DoFade on the same graphic
// makes both write color.a.
Tween& UiTweens::DoColor(Graphic* graphic, const Color& to, float duration) {
    return Tweens::To<Color>(
        graphic, graphic, [graphic] { return graphic->color; },
        [graphic](const Color& c) { graphic->color = c; }, to, duration);
}

Tween& UiTweens::DoFillAmount(Image* image, float to, float duration) {
    return Tweens::To<float>(
        image, image, [image] { return image->fillAmount; },
        [image](const float& f) { image->fillAmount = f; }, to, duration);
}

Tween& UiTweens::DoAnchorPos(RectTransform* rect, Vec2 to, float duration) {
    return Tweens::To<Vec2>(
        rect, rect, [rect] { return rect->anchoredPosition(); },
        [rect](const Vec2& p) { rect->SetAnchoredPosition(p); }, to, duration);
}

Tween& UiTweens::DoSizeDelta(RectTransform* rect, Vec2 to, float duration) {
    return Tweens::To<Vec2>(
        rect, rect, [rect] { return rect->sizeDelta(); },
        [rect](const Vec2& s) { rect->SetSizeDelta(s); }, to, duration);
}

}  // namespace engine
