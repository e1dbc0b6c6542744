#pragma once
// The shop button that buys a random car, not yet owned, from a fixed set of equally priced
// cars; it is shown only while such a car is left.
//
// Hooks: Awake wires the button's click; OnEnable shows the price and whether anything is left.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

class RandomBuyCar : public engine::Component {
public:
    RandomBuyCar() { SetTicks(kTickNone); }

    std::vector<int32_t> _indexes{0, 1, 2, 3};
    engine::Text* _priceTxt = nullptr;
    // Its button; the one on its own object when not set.
    engine::Button* _this = nullptr;

    void Awake() override;
    void OnEnable() override;

    void BuyRandom();
    // Shows the button only while some car of the set can still be bought.
    void CheekAvaialableBtn();
    // The cars of the set not owned yet, in set order.
    std::vector<int32_t> GetIndexesForBuy() const;
};
