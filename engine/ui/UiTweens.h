#pragma once
// Tween shorthands for UI values. Each tween's target is the component it changes (kill them
// with Tweens::Kill(component)) and it ends with that component.
#include "engine/core/Math.h"
#include "engine/tween/Tween.h"

namespace engine {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

class UiTweens {
public:
    // The group's alpha.
    static Tween& DoFade(CanvasGroup* group, float to, float duration);
    // The alpha of a graphic's colour (red, green and blue stay).
    static Tween& DoFade(Graphic* graphic, float to, float duration);
    static Tween& DoColor(Graphic* graphic, const Color& to, float duration);
    static Tween& DoFillAmount(Image* image, float to, float duration);
    static Tween& DoAnchorPos(RectTransform* rect, Vec2 to, float duration);
    static Tween& DoSizeDelta(RectTransform* rect, Vec2 to, float duration);
};

}  // namespace engine
