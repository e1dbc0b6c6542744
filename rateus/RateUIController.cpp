/*
 * Runs the star popup from opening to closing. Awake wires the two buttons, Show resets the panel
 * and starts the wait for the close button, and StarClicked redraws the row and stores the choice.
 * The rate button passes that choice to the listeners of OnRateBtnClick, which answer through
 * ShowThanks or Hide. Both of these end in PlayHideAnimationCorutine, which sets RateShowed. The
 * waits count real seconds, because the game's own time may be standing still meanwhile.
 */
#include "rateus/RateUIController.h"

#include <string>

#include "base/TimeScaler.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "rateus/RateUS.h"

namespace RateUsSystem {
namespace {

void SetActive(const engine::Weak<engine::GameObject>& object, bool active) {
    if (engine::GameObject* go = object.get()) go->SetActive(active);
}

// Switches the whole object that carries the component, not just the component. A reference that
// is unset or gone is skipped.
template <class C>
void SetActive(const engine::Weak<C>& component, bool active) {
    if (C* c = component.get()) c->gameObject()->SetActive(active);
}

void EaseTime(float scale) {
    if (!RateUS::PauseGame) return;
    if (TimeScaler* scaler = TimeScaler::Instance()) scaler->Scale(scale, 2);
}

}  // namespace

void RateUIController::Awake() {
    if (engine::GameObject* popup = Popup.get())
        _popupAnimation.reset(popup->GetComponent<engine::Animator>());
    if (engine::Button* rate = Rate.get()) {
        _rateButtonText.reset(rate->gameObject()->GetComponentInChildren<engine::Text>(true));
        // The handler holds a weak reference, so a click that comes after the controller is gone
        // does nothing.
        engine::Weak<RateUIController> self(this);
        rate->onClick.Add([self] {
            if (RateUIController* c = self.get()) c->RateBtn();
        });
    }
    if (engine::Button* close = Close.get()) {
        engine::Weak<RateUIController> self(this);
        close->onClick.Add([self] {
            if (RateUIController* c = self.get()) c->Hide();
        });
    }
}

const std::string& RateUIController::rateButtonText() const {
    // The method returns a reference, so the empty fallback must outlive the call.
    static const std::string none;
    engine::Text* text = _rateButtonText.get();
    return text ? text->text : none;
}

void RateUIController::SetRateButtonText(int stars) {
    if (engine::Text* text = _rateButtonText.get())
        text->text = "GIVE US " + std::to_string(stars) + " STARS";
}

void RateUIController::Show() {
    // Cleared on each opening, so RateUS::Showed does not take an open popup for a closed one.
    RateShowed = false;
    _starsCount = 5;
    EnableStars(true);
    SetActive(Close, false);
    SetActive(ThanksDescription, false);
    SetActive(RateDescription, true);
    SetActive(Rate, true);
    UnFillAllStars();
    SetRateButtonText(5);
    gameObject()->SetActive(true);
    if (engine::Animator* animator = _popupAnimation.get()) animator->SetTrigger("Show");
    engine::StartRoutine(this, ShowCloseBtn());
    EaseTime(0);
}

void RateUIController::StarClicked(int number) {
    // An index outside the row is logged and leaves the earlier choice, its stars and the label as
    // they were.
    if (number < 0 || number >= static_cast<int>(Stars.size())) {
        engine::Log::Warning("RATE US: no star " + std::to_string(number));
        return;
    }
    UnFillAllStars();
    // Clearing first lets the choice shrink as well as grow. Index 2 fills stars 0, 1 and 2,
    // stores 3 and labels the button "GIVE US 3 STARS".
    for (int i = 0; i <= number; ++i)
        if (engine::Image* star = Stars[static_cast<size_t>(i)].get()) star->sprite = FillStar;
    _starsCount = number + 1;
    SetRateButtonText(number + 1);
}

void RateUIController::RateBtn() {
    // Hidden before the event goes out, so one opening cannot be rated twice; Show brings the
    // button back.
    SetActive(Rate, false);
    OnRateBtnClick.Invoke(_starsCount);
}

void RateUIController::ShowThanks() {
    engine::StartRoutine(this, ShowThanksCoroutine());
}

void RateUIController::Hide() {
    // Ends a pending close-button or thanks wait, which could otherwise start a second closing. It
    // has to come before the new routine starts, or it would stop that one too.
    engine::StopAllRoutines(this);
    engine::StartRoutine(this, PlayHideAnimationCorutine());
}

void RateUIController::EnableStars(bool enable) {
    for (auto& star : Stars) SetActive(star, enable);
}

void RateUIController::UnFillAllStars() {
    for (auto& star : Stars)
        if (engine::Image* image = star.get()) image->sprite = NoFillStar;
}

engine::Routine RateUIController::ShowCloseBtn() {
    co_await engine::WaitForSecondsRealtime{1.5f};
    SetActive(Close, true);
}

engine::Routine RateUIController::ShowThanksCoroutine() {
    EnableStars(false);
    SetActive(RateDescription, false);
    SetActive(ThanksDescription, true);
    // With the default delay of 1, the panel disappears about 1.25 real seconds after the thanks
    // appear: 1 here and 0.25 in the closing.
    co_await engine::WaitForSecondsRealtime{ThanksDelay};
    auto closing = PlayHideAnimationCorutine();
    co_await closing;
}

engine::Routine RateUIController::PlayHideAnimationCorutine() {
    EaseTime(1);
    if (engine::Animator* animator = _popupAnimation.get()) animator->SetTrigger("Hide");
    // Gives the "Hide" animation time to play before the object is switched off.
    co_await engine::WaitForSecondsRealtime{0.25f};
    gameObject()->SetActive(false);
    RateShowed = true;
}

}  // namespace RateUsSystem
