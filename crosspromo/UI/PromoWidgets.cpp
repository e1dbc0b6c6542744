/*
 * Implements the small widgets that the promo views are built from. In Awake each clickable widget
 * hooks its engine button and passes clicks on as its own event, through a weak reference to
 * itself. Timed changes run as routines, and the old one is stopped before a new one starts. The
 * scale pulse steps in Update instead. Show and Hide switch the whole object, except in the
 * header, where they switch only the text component.
 */
#include "crosspromo/UI/PromoWidgets.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace CrossPromoSystem::UI {

void ClickablePanel::Awake() {
    _btn.reset(gameObject()->GetComponent<engine::Button>());
    engine::Weak<ClickablePanel> self(this);
    if (auto* b = _btn.get())
        b->onClick.Add([self] {
            if (auto* p = self.get()) p->OnClick.Invoke();
        });
}

void ClickablePanel::Show() {
    gameObject()->SetActive(true);
}

void ClickablePanel::Hide() {
    gameObject()->SetActive(false);
}

void CloseButton::Awake() {
    _btn.reset(gameObject()->GetComponent<engine::Button>());
    engine::Weak<CloseButton> self(this);
    if (auto* b = _btn.get())
        b->onClick.Add([self] {
            if (auto* c = self.get()) c->OnClick.Invoke();
        });
}

void CloseButton::SetAlpha(float alpha) {
    if (auto* image = gameObject()->GetComponent<engine::Image>()) image->color.a = alpha;
}

void CloseButton::Show(float delay) {
    _routine.Stop();
    // Alpha is cleared before the object becomes active, so the button does not appear at its old
    // opacity.
    SetAlpha(0);
    gameObject()->SetActive(true);
    _routine = engine::StartRoutine(this, FadeIn(delay));
}

void CloseButton::Hide() {
    _routine.Stop();
    gameObject()->SetActive(false);
}

engine::Routine CloseButton::FadeIn(float delay) {
    co_await engine::WaitForSeconds{delay};
    float alpha = 0;
    while (alpha < 1) {
        // Adding twice the real elapsed time takes alpha from 0 to 1 in 0.5 s. The min below trims
        // the last step, such as 0.98 + 0.03.
        alpha += 2 * engine::Time::unscaledDeltaTime();
        SetAlpha(std::min(alpha, 1.0f));
        co_await engine::NextFrame{};
    }
    SetAlpha(1);
}

void HeaderView::Awake() {
    _headerTxt.reset(gameObject()->GetComponent<engine::Text>());
}

void HeaderView::Show() {
    // With no texts IsShown stays false, so a later call can still start the rotation once
    // SetTexts has filled the list.
    if (_texts.empty() || IsShown) return;
    IsShown = true;
    if (auto* t = _headerTxt.get()) t->SetEnabled(true);
    _routine.Stop();
    _routine = engine::StartRoutine(this, Rotate());
}

void HeaderView::Hide() {
    IsShown = false;
    _routine.Stop();
    if (auto* t = _headerTxt.get()) t->SetEnabled(false);
}

engine::Routine HeaderView::Rotate() {
    for (;;) {
        // Tested on every turn, as SetTexts may empty the list while the routine runs.
        if (!_texts.empty()) {
            // The pick is used directly as an index, so the upper bound must be exclusive: 3 texts
            // give 0, 1 or 2. The same text can come up twice in a row.
            const int pick = engine::Random::Range(0, static_cast<int>(_texts.size()));
            if (auto* t = _headerTxt.get()) t->text = _texts[static_cast<size_t>(pick)];
        }
        // The floor of 0.01 s keeps a zero or negative delay from leaving this endless loop
        // without a real pause.
        co_await engine::WaitForSeconds{std::max(_delayToChange, 0.01f)};
    }
}

void SwitchButton::Awake() {
    _button.reset(gameObject()->GetComponent<engine::Button>());
    engine::Transform* on = transform()->Find("On");
    engine::Transform* off = transform()->Find("Off");
    if (on) _onState.reset(on->gameObject()->GetComponent<engine::Image>());
    if (off) _offState.reset(off->gameObject()->GetComponent<engine::Image>());
    engine::Weak<SwitchButton> self(this);
    if (auto* b = _button.get())
        b->onClick.Add([self] {
            if (auto* s = self.get()) s->Switch();
        });
    // The starting state is read from the child objects: on only if "On" is active and "Off" is
    // not. Both active or both inactive count as off, and SetState then leaves only the matching
    // image active without firing OnChangeState.
    const bool onActive = on && on->gameObject()->activeSelf();
    const bool offActive = off && off->gameObject()->activeSelf();
    SetState(onActive && !offActive);
}

void SwitchButton::SetState(bool on) {
    _isOn = on;
    engine::Image* shown = on ? _onState.get() : _offState.get();
    engine::Image* other = on ? _offState.get() : _onState.get();
    if (auto* b = _button.get()) b->targetGraphic.reset(shown);
    if (shown) shown->gameObject()->SetActive(true);
    if (other) other->gameObject()->SetActive(false);
}

void SwitchButton::Switch() {
    SetState(!_isOn);
    OnChangeState.Invoke(_isOn);
}

void SwitchButton::Show() {
    if (!gameObject()->activeSelf()) gameObject()->SetActive(true);
}

void SwitchButton::Hide() {
    if (gameObject()->activeSelf()) gameObject()->SetActive(false);
}

void ScaleAnimation::Awake() {
    _startScale = transform()->localScale();
    _target = engine::Vec3(_scalePower);
    _growing = true;
}

void ScaleAnimation::Update() {
    const engine::Vec3 now = transform()->localScale();
    const engine::Vec3 gap = _target - now;
    const float distance = std::sqrt(gap.x * gap.x + gap.y * gap.y + gap.z * gap.z);
    const float step = _speed * engine::Time::unscaledDeltaTime();
    // Landing exactly on the target prevents overshoot, and the second bound keeps a near-zero
    // distance out of the division below whatever the step is.
    if (distance <= step || distance <= 1e-6f) {
        transform()->SetLocalScale(_target);
        _target = _growing ? _startScale : engine::Vec3(_scalePower);
        _growing = !_growing;
        return;
    }
    transform()->SetLocalScale(now + gap * (step / distance));
}

}  // namespace CrossPromoSystem::UI
