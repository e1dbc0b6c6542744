/*
 * Shows and hides a screen, at once or through the FadeCanvas on its object. _isShow holds the
 * state last asked for and changes as a fade begins, while _showing and _hiding last until the
 * fade's end, so a call in the opposite direction can take over halfway.
 */
#include "app/ScreenBase.h"

#include <utility>

#include "engine/core/GameObject.h"

namespace SceneSystem {

void ScreenBase::GetReferences() {
    if (_fadeCanvas) return;
    auto* fader = gameObject()->GetComponent<FadeCanvas>();
    // The starting state comes from the object: a screen that is already active counts as shown.
    _isShow = gameObject()->activeSelf();
    if (!fader) fader = gameObject()->AddComponent<FadeCanvas>();
    _fadeCanvas.reset(fader);
}

void ScreenBase::Show(bool faded, std::function<void()> onShown) {
    GetReferences();
    // Also true during a fade-in, so a second Show calls its callback at once instead of waiting
    // for the fade.
    if (_showing || _isShow) {
        if (onShown) onShown();
        return;
    }
    gameObject()->SetActive(true);
    // A fade-in replaces a running fade-out, whose end will never come.
    _hiding = false;
    if (faded) {
        _showing = true;
        engine::Weak<ScreenBase> self(this);
        _fadeCanvas->In(_showSpeed, [self, onShown = std::move(onShown)] {
            if (ScreenBase* screen = self.get()) screen->_showing = false;
            if (onShown) onShown();
        });
    } else {
        if (onShown) onShown();
        _fadeCanvas->Set(1);
    }
    _isShow = true;
}

void ScreenBase::Hide(bool faded, std::function<void()> onHide) {
    GetReferences();
    if (_hiding || !_isShow) {
        if (onHide) onHide();
        return;
    }
    // A fade-out replaces a running fade-in, whose end will never come.
    _showing = false;
    if (faded) {
        _hiding = true;
        engine::Weak<ScreenBase> self(this);
        _fadeCanvas->Out(_hideSpeed, true, [self, onHide = std::move(onHide)] {
            // The screen may be gone by the time the fade ends; onHide is called even then.
            if (ScreenBase* screen = self.get()) {
                screen->_hiding = false;
                screen->gameObject()->SetActive(false);
            }
            if (onHide) onHide();
        });
    } else {
        if (onHide) onHide();
        gameObject()->SetActive(false);
    }
    _isShow = false;
}

}  // namespace SceneSystem
