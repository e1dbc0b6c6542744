#pragma once
// The coin balance and the cars the player owns and uses, all kept in the preference store. The
// cars in use are the ones that appear in the queue, one picked at random for each new car.
//
// Hooks: Awake loads the balance and the cars' flags; Update shows the new-car badges while a
// car can be bought.
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "gameplay/CarDefinition.h"

namespace engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

class CurrentCarManager : public engine::Component {
public:
    CurrentCarManager() { SetTicks(kTickUpdate); }
    static CurrentCarManager* Instance();

    static constexpr int32_t StartingMoney = 1000;

    std::vector<CarDefinition> avaialableCars;
    engine::Text* inGameCoinsDisplay = nullptr;
    engine::Text* shopCoinsDisplay = nullptr;
    engine::Image* newCarOne = nullptr;
    engine::Image* newCarTwo = nullptr;
    engine::Image* previewCar = nullptr;
    int32_t _points = 0;
    bool inited = false;

    int32_t points() const { return _points; }
    // Stores max(value, 0), shows it and saves "Money"; the same value changes nothing.
    void SetPoints(int32_t value);
    // Adds delta (which may be negative), saturating at 0 and at the largest balance.
    void AddPoints(int64_t delta);

    // Loads the balance and the cars' flags once.
    void Init();
    // Some car is not owned, costs something and costs no more than the balance.
    bool isNewCarAvailable() const;
    // A random car in use (car 0 when none is) at the pose under parent, marked with its record.
    engine::GameObject* GetCurrentCarInstance(const engine::Vec3& position,
                                              const engine::Quat& rotation,
                                              engine::Transform* parent);
    // Clears the stored ownership of every car but the first; takes effect at the next start.
    void ResetBoughtCars();
    // Spends amount when the balance allows it.
    bool TryConfirmPurchase(int32_t amount);
    void SetCarBought(int32_t index, bool bought);
    // Switches a car in or out of use; the last car in use cannot be switched off. The waiting
    // queue is rebuilt at once with the new selection.
    void SetCarUse(int32_t index, bool use);

    void Awake() override { Init(); }
    void Update() override;

private:
    void ShowBalance();
    void ChangeCar(int32_t index);
    bool Valid(int32_t index) const {
        return index >= 0 && static_cast<size_t>(index) < avaialableCars.size();
    }
};
