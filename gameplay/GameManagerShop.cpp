// The car shop of GameManager: the panel sliding in and out, the car buttons, buying, and the
// shop logo's hidden gift.
#include <string>

#include "base/GreyscaleEnabler.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/RandomBuyCar.h"

namespace {

// Passed to both DoMove calls, so sliding in and sliding out last equally long.
constexpr float kShopSlide = 0.6f;

// Searches depth first: each child is tested before its own subtree, and that subtree before the
// next sibling, so the first match in that order wins when a name occurs twice. The root itself is
// never tested; no match gives null.
engine::GameObject* Descendant(engine::Transform* root, std::string_view name) {
    for (engine::Transform* child : root->children()) {
        if (child->gameObject()->name() == name) return child->gameObject();
        if (engine::GameObject* deeper = Descendant(child, name)) return deeper;
    }
    return nullptr;
}

// Gives null for a null button as well as for a button without an Image, so callers can pass an
// unchecked entry of carButtons.
engine::Image* FaceOf(engine::Button* button) {
    return button ? button->gameObject()->GetComponent<engine::Image>() : nullptr;
}

}  // namespace

// The list is repainted first, so the buttons already show the current state when the panel
// appears. Without the panel or either position marker the slide is left out, but the button
// feedback still runs.
void GameManager::ShowCarShop() {
    UpdateShopList();
    if (shopPanel && shopOutsidePos && shopInsidePos) {
        engine::Transform* t = shopPanel->transform();
        // A slide out started by ReturnToMenu may still be running on this transform and would
        // pull against the new one.
        engine::Tweens::Kill(t);
        // Placed before it is activated, so the panel does not show up at the spot where it was
        // last left.
        t->SetPosition(shopOutsidePos->position());
        shopPanel->SetActive(true);
        engine::Tweens::DoMove(t, shopInsidePos->position(), kShopSlide)
            .SetEase(engine::Ease::InOutQuad);
    }
    PressFeedback(carsButton, true);
}

void GameManager::ReturnToMenu() {
    if (mainMenuPanel) mainMenuPanel->gameObject()->SetActive(true);
    if (shopPanel && shopOutsidePos) {
        engine::Transform* t = shopPanel->transform();
        // The callback runs after this method has returned, when the panel may already be
        // destroyed; the weak handle then yields null and nothing is touched.
        engine::Weak<engine::GameObject> panel(shopPanel);
        engine::Tweens::Kill(t);
        engine::Tweens::DoMove(t, shopOutsidePos->position(), kShopSlide)
            .SetEase(engine::Ease::InOutQuad)
            .OnComplete([panel] {
                // Deactivated only when the slide ends, otherwise the panel would vanish before it
                // has moved out.
                if (engine::GameObject* go = panel.get()) go->SetActive(false);
            });
    }
    if (coinsParent) coinsParent->SetActive(false);
    PressFeedback(carsReturnButton, true);
}

// Button i shows car i. The loop stops at the shorter of the two lists, and a child object that is
// not found skips only its own part of the button.
void GameManager::UpdateShopList() {
    CurrentCarManager* cars = CurrentCarManager::Instance();
    if (!cars) return;
    for (size_t i = 0; i < carButtons.size() && i < cars->avaialableCars.size(); ++i) {
        engine::Button* button = carButtons[i];
        if (!button) continue;
        const CarDefinition& car = cars->avaialableCars[i];
        engine::Transform* root = button->transform();
        // A car with a cost of 0 or less counts as owned even when wasBought is false.
        const bool owned = car.wasBought || car.cost <= 0;
        if (engine::GameObject* picture = Descendant(root, "Car Sprite")) {
            if (auto* image = picture->GetComponent<engine::Image>()) image->sprite = car.sprite;
            if (auto* grey = picture->GetComponent<GreyscaleEnabler>()) {
                if (owned || car.used) {
                    grey->SetDefauldShader(true);
                } else {
                    grey->SetDefauldShader(false);
                    grey->SetGreyscaleActive(true);
                }
            }
        }
        if (engine::GameObject* label = Descendant(root, "Cars Text"))
            if (auto* text = label->GetComponent<engine::Text>()) text->text = car.name;
        // Use is tested before ownership: a used car is green, an owned but unused one opaque
        // white, and one still to be bought white at a quarter of the opacity.
        if (engine::GameObject* selected = Descendant(root, "Car Selected"))
            if (auto* image = selected->GetComponent<engine::Image>())
                image->color = car.used ? engine::Color(0, 1, 0, 1)
                               : owned  ? engine::Color(1, 1, 1, 1)
                                        : engine::Color(1, 1, 1, 0.25f);
    }
}

void GameManager::SelectCar(int32_t index) {
    CurrentCarManager* cars = CurrentCarManager::Instance();
    if (!cars || index < 0 || static_cast<size_t>(index) >= cars->avaialableCars.size()) return;
    const CarDefinition& car = cars->avaialableCars[static_cast<size_t>(index)];
    if (!car.wasBought) return;
    // There may be more cars than buttons; a car without a button is still toggled, just without
    // feedback.
    if (static_cast<size_t>(index) < carButtons.size())
        PressFeedback(FaceOf(carButtons[static_cast<size_t>(index)]));
    cars->SetCarUse(index, !car.used);
    UpdateShopList();
}

// An owned or free car is switched in or out of use, an affordable one is bought and put to use at
// once, and otherwise a message at the button names the price. The list is repainted after each of
// these outcomes.
void GameManager::BuyCarButton(int32_t index, RandomBuyCar* randomBuyCar) {
    CurrentCarManager* cars = CurrentCarManager::Instance();
    if (!cars || index < 0 || static_cast<size_t>(index) >= carButtons.size() ||
        static_cast<size_t>(index) >= cars->avaialableCars.size())
        return;
    const CarDefinition& car = cars->avaialableCars[static_cast<size_t>(index)];
    engine::Button* button = carButtons[static_cast<size_t>(index)];
    if (car.wasBought || car.cost <= 0) {
        cars->SetCarUse(index, !car.used);
        PressFeedback(FaceOf(button));
    } else if (cars->TryConfirmPurchase(car.cost)) {
        cars->SetCarBought(index, true);
        cars->SetCarUse(index, true);
        if (sfxSource && carparked) sfxSource->PlayOneShot(carparked);
        PressFeedback(FaceOf(button));
        if (randomBuyCar) randomBuyCar->CheekAvaialableBtn();
    } else if (button) {
        ShowMessageUI("You need " + std::to_string(car.cost) + " coins.", button->transform(),
                      button->transform()->position());
    }
    UpdateShopList();
}

void GameManager::ShopLogoPress() {
    ++shopClicks;
    // Presses 1 to 25 only count; the 26th resets the counter and goes on, so the next gift takes
    // another 26.
    if (shopClicks < 26) return;
    shopClicks = 0;
    if (shopImage) {
        engine::Transform* logo = shopImage->transform();
        // A punch interrupted halfway could leave the logo off its size, so the new one starts
        // from scale 1.
        logo->SetLocalScale({1, 1, 1});
        engine::Tweens::Kill(logo);
        engine::Tweens::DoPunchScale(logo, {0.06f, 0.06f, 0.06f}, 0.5f, 10, 1);
    }
    engine::Log::Info("Add Money");
    if (CurrentCarManager* cars = CurrentCarManager::Instance()) cars->AddPoints(10000);
}
