/*
 * Draws one car at random from a fixed list of indexes and hands the purchase to GameManager. A
 * click runs BuyRandom, which filters the list again at that moment, so the draw uses the current
 * ownership. The same filter tells CheekAvaialableBtn whether the button's object should be
 * active. Without a CurrentCarManager the filter gives an empty list, so the button hides and a
 * click buys nothing.
 */
#include "gameplay/RandomBuyCar.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/GameManager.h"

void RandomBuyCar::Awake() {
    if (!_this) _this = gameObject()->GetComponent<engine::Button>();
    if (!_this) return;
    // The click handler holds only a weak reference, so a click after this component is destroyed
    // does nothing.
    engine::Weak<RandomBuyCar> self(this);
    _this->onClick.Add([self] {
        if (RandomBuyCar* buy = self.get()) buy->BuyRandom();
    });
}

void RandomBuyCar::OnEnable() {
    CurrentCarManager* cars = CurrentCarManager::Instance();
    // The cars of a set that are sold share one price (the content reader holds sets to it), so
    // the first that costs anything shows what a draw charges; a free car in the set is given.
    if (_priceTxt && cars) {
        const CarDefinition* shown = nullptr;
        for (int32_t index : _indexes) {
            if (index < 0 || static_cast<size_t>(index) >= cars->avaialableCars.size()) continue;
            const CarDefinition& car = cars->avaialableCars[static_cast<size_t>(index)];
            // With costs 0, 300, 300 the free car is taken first, then the first 300 replaces it
            // and stays.
            if (!shown || (shown->cost == 0 && car.cost > 0)) shown = &car;
        }
        if (shown) _priceTxt->text = std::to_string(shown->cost) + " Coins";
    }
    CheekAvaialableBtn();
}

std::vector<int32_t> RandomBuyCar::GetIndexesForBuy() const {
    std::vector<int32_t> out;
    CurrentCarManager* cars = CurrentCarManager::Instance();
    if (!cars) return out;
    for (int32_t index : _indexes)
        if (index >= 0 && static_cast<size_t>(index) < cars->avaialableCars.size() &&
            !cars->avaialableCars[static_cast<size_t>(index)].wasBought)
            out.push_back(index);
    return out;
}

void RandomBuyCar::CheekAvaialableBtn() {
    if (!_this) return;
    const bool any = !GetIndexesForBuy().empty();
    if (_this->gameObject()->activeSelf() != any) _this->gameObject()->SetActive(any);
}

void RandomBuyCar::BuyRandom() {
    const std::vector<int32_t> left = GetIndexesForBuy();
    if (left.empty()) return;
    // The draw is a position in left, not a car index: with left {1, 3}, drawing 1 picks car 3.
    const int32_t pick =
        left[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(left.size())))];
    if (GameManager* game = GameManager::Instance()) game->BuyCarButton(pick, this);
}
