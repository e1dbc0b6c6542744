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
    GetReferences();
    _fade.Stop();
    _thisCanvasGroup->alpha = alpha;
}

void FadeCanvas::In(float speed, std::function<void()> callback) {
    GetReferences();
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    _fade.Stop();
    _fade = engine::StartRoutine(this, FadeInCorutine(speed, std::move(callback)));
}

void FadeCanvas::Out(float speed, bool disableOnFadeOut, std::function<void()> callback) {
    GetReferences();
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
    _fade.Stop();
    _thisCanvasGroup->interactable = false;
    _thisCanvasGroup->blocksRaycasts = false;
    _disableOnFadeOut = disableOnFadeOut;
    _fade = engine::StartRoutine(this, FadeOutCorutine(speed, std::move(callback)));
}

engine::Routine FadeCanvas::FadeInCorutine(float speed, std::function<void()> callback) {
    float i = 0;
    _thisCanvasGroup->alpha = 0;
    for (;;) {
        co_await engine::NextFrame{};
        // The group may have been taken off the object meanwhile.
        if (!_thisCanvasGroup) co_return;
        i += speed * engine::Time::unscaledDeltaTime();
        if (i > 1) break;
        _thisCanvasGroup->alpha = i;
    }
    engine::CanvasGroup* group = _thisCanvasGroup.get();
    group->alpha = 1;
    group->interactable = true;
    group->blocksRaycasts = true;
    if (callback) callback();
}

engine::Routine FadeCanvas::FadeOutCorutine(float speed, std::function<void()> callback) {
    float i = 1;
    _thisCanvasGroup->alpha = 1;
    for (;;) {
        co_await engine::NextFrame{};
        if (!_thisCanvasGroup) co_return;
        i -= speed * engine::Time::unscaledDeltaTime();
        if (i < 0) break;
        _thisCanvasGroup->alpha = i;
    }
    _thisCanvasGroup->alpha = 0;
    if (_disableOnFadeOut) gameObject()->SetActive(false);
    if (callback) callback();
}

}  // namespace SceneSystem
