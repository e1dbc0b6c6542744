#pragma once
// The small parts of the promo views: the click target, the delayed close button, the rotating
// header, the on/off switch and the endless scale pulse.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace engine {
class Button;
class Image;
class Text;
}  // namespace engine

namespace CrossPromoSystem::UI {

// A click anywhere on its button fires OnClick.
class ClickablePanel : public engine::Component {
public:
    ClickablePanel() { SetTicks(kTickNone); }
    engine::Event<> OnClick;
    void Show();
    void Hide();
    void Awake() override;

private:
    engine::Weak<engine::Button> _btn;
};

// Pressable at once when shown; fades in only after its delay in game time, then over half a
// second of real time.
class CloseButton : public engine::Component {
public:
    CloseButton() { SetTicks(kTickNone); }
    engine::Event<> OnClick;
    void Show(float delay);
    void Hide();
    void Awake() override;

private:
    engine::Routine FadeIn(float delay);
    void SetAlpha(float alpha);
    engine::Weak<engine::Button> _btn;
    engine::RoutineHandle _routine;
};

// Shows one of its texts at random, changing every _delayToChange seconds of game time.
class HeaderView : public engine::Component {
public:
    HeaderView() { SetTicks(kTickNone); }
    float _delayToChange = 5;
    bool IsShown = false;
    void SetTexts(std::vector<std::string> texts) { _texts = std::move(texts); }
    const std::vector<std::string>& texts() const { return _texts; }
    void Show();
    void Hide();
    void Awake() override;

private:
    engine::Routine Rotate();
    engine::Weak<engine::Text> _headerTxt;
    std::vector<std::string> _texts;
    engine::RoutineHandle _routine;
};

// Two child images "On" and "Off"; a click flips the state and reports it.
class SwitchButton : public engine::Component {
public:
    SwitchButton() { SetTicks(kTickNone); }
    engine::Event<bool> OnChangeState;
    bool IsOn() const { return _isOn; }
    void Show();
    void Hide();
    void Awake() override;

private:
    void SetState(bool on);
    void Switch();
    engine::Weak<engine::Button> _button;
    engine::Weak<engine::Image> _onState;
    engine::Weak<engine::Image> _offState;
    bool _isOn = false;
};

// Grows to the uniform scale _scalePower and back to the start scale, forever, in real time.
class ScaleAnimation : public engine::Component {
public:
    ScaleAnimation() { SetTicks(kTickUpdate); }
    float _scalePower = 1.05f;
    float _speed = 0.15f;
    void Awake() override;
    void Update() override;

private:
    engine::Vec3 _startScale{1, 1, 1};
    engine::Vec3 _target{1, 1, 1};
    bool _growing = true;
};

}  // namespace CrossPromoSystem::UI
