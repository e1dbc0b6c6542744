#pragma once
// The five-star popup at the root of the "RateUSPopup" template. Show() opens it with no star
// drawn as chosen (the choice stands at five) and the close button hidden for 1.5 real seconds;
// the game's time eases to a stop while it is up when RateUS::PauseGame is set. The rate button
// raises OnRateBtnClick with the choice; Hide() (and the close button) plays the closing.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"

namespace engine {
class Animator;
class Button;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace RateUsSystem {

class RateUIController : public engine::Component {
public:
    RateUIController() { SetTicks(kTickNone); }

    // Set by the template.
    engine::Weak<engine::GameObject> Popup;  // carries the animator with "Show" and "Hide"
    engine::Weak<engine::GameObject> RateDescription;
    engine::Weak<engine::GameObject> ThanksDescription;
    engine::Weak<engine::Button> Rate;
    engine::Weak<engine::Button> Close;
    std::vector<engine::Weak<engine::Image>> Stars;
    engine::Sprite FillStar;
    engine::Sprite NoFillStar;
    float ThanksDelay = 1;

    bool RateShowed = false;
    // Raised with the chosen number of stars when the rate button is pressed.
    engine::Event<int> OnRateBtnClick;

    void Awake() override;

    void Show();
    void Hide();
    // number: the star's index from 0.
    void StarClicked(int number);
    void ShowThanks();

    int starsCount() const { return _starsCount; }
    const std::string& rateButtonText() const;

private:
    void EnableStars(bool enable);
    void UnFillAllStars();
    void RateBtn();
    void SetRateButtonText(int stars);
    engine::Routine ShowCloseBtn();
    engine::Routine ShowThanksCoroutine();
    engine::Routine PlayHideAnimationCorutine();

    engine::Weak<engine::Text> _rateButtonText;
    int _starsCount = 5;
    engine::Weak<engine::Animator> _popupAnimation;
};

}  // namespace RateUsSystem
