/*
 * Runs at most one fade at a time on the object's canvas group: In, Out and Set each stop the
 * routine held in _fade before they act. In starts from alpha 0 and Out from 1, whatever the alpha
 * was, and each frame moves it by speed times the unscaled frame time. The callback is called only
 * at the end of the routine, so a fade that is stopped or replaced does not report back.
 */
#include "app/FadeCanvas.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"

namespace SceneSystem {

void FadeCanvas::GetReferences() {
    if (_thisCanvasGroup) return;
    auto* group = gameObject()->GetComponent<engine::CanvasGroup>();
    if (!group) group = gameObject()->AddComponent<engine::CanvasGroup>();
    _thisCanvasGroup.reset(group);
}

engine::CanvasGroup* FadeCanvas::canvasGroup() {
    GetReferences();
    return _thisCanvasGroup.get();
}

void FadeCanvas::Set(float alpha) {
    engine::CanvasGroup* group = canvasGroup();
    // A fade left running would overwrite the new alpha at its next frame.
    _fade.Stop();
    if (group) group->alpha = alpha;
}

void FadeCanvas::In(float speed, std::function<void()> callback) {
    GetReferences();
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    _fade.Stop();
    _fade = engine::StartRoutine(this, FadeInCorutine(speed, std::move(callback)));
}

void FadeCanvas::Out(float speed, bool disableOnFadeOut, std::function<void()> callback) {
    engine::CanvasGroup* group = canvasGroup();
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    _fade.Stop();
    if (group) {
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    // The routine reads this field at its end; the older fade is already stopped and cannot pick
    // up the new value.
    _disableOnFadeOut = disableOnFadeOut;
    _fade = engine::StartRoutine(this, FadeOutCorutine(speed, std::move(callback)));
}

// The group may be taken off the object at any time: each step reads it once, and a fade whose
// group has gone stops without its callback.
engine::Routine FadeCanvas::FadeInCorutine(float speed, std::function<void()> callback) {
    float i = 0;
    engine::CanvasGroup* group = _thisCanvasGroup.get();
    if (!group) co_return;
    group->alpha = 0;
    for (;;) {
        co_await engine::NextFrame{};
        group = _thisCanvasGroup.get();
        if (!group) co_return;
        // With speed 2 and frames of 0.25 s, i goes 0.5, 1.0, 1.5: 1.0 is still written, 1.5 ends
        // the loop. The speed must be above 0, or the loop never ends.
        i += speed * engine::Time::unscaledDeltaTime();
        if (i > 1) break;
        group->alpha = i;
    }
    group->alpha = 1;
    group->interactable = true;
    group->blocksRaycasts = true;
    if (callback) callback();
}

engine::Routine FadeCanvas::FadeOutCorutine(float speed, std::function<void()> callback) {
    float i = 1;
    engine::CanvasGroup* group = _thisCanvasGroup.get();
    if (!group) co_return;
    group->alpha = 1;
    for (;;) {
        co_await engine::NextFrame{};
        group = _thisCanvasGroup.get();
        if (!group) co_return;
        i -= speed * engine::Time::unscaledDeltaTime();
        if (i < 0) break;
        group->alpha = i;
    }
    group->alpha = 0;
    if (_disableOnFadeOut) gameObject()->SetActive(false);
    if (callback) callback();
}

}  // namespace SceneSystem
