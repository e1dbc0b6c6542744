/*
 * Keeps the coin balance and the owned and used flags of the car list in memory, and writes each
 * change to the preference store as it happens. Balance changes pass through SetPoints, which
 * clamps, refreshes the counters and saves. A change of selection goes from SetCarUse to
 * ChangeCar, which swaps the waiting cars for new picks from GetCurrentCarInstance. Init has to
 * run before the flags and balance mean anything, because it overwrites them with the stored
 * values.
 */
#include "gameplay/CurrentCarManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/GameLevel.h"
#include "gameplay/GameManager.h"
#include "gameplay/SceneInstance.h"

CurrentCarManager* CurrentCarManager::Instance() {
    return SceneInstance<CurrentCarManager>::Get();
}

void CurrentCarManager::Init() {
    if (inited) return;
    inited = true;
    // A negative stored balance is read as 0, so the rest of the class can rely on _points never
    // being below zero.
    _points = std::max(0, engine::Prefs::GetInt("Money", StartingMoney));
    for (size_t i = 0; i < avaialableCars.size(); ++i) {
        // With nothing stored, car 0 counts as owned and in use and every other car as neither, so
        // a first run has a car to drive.
        const int fallback = i == 0 ? 1 : 0;
        const std::string index = std::to_string(i);
        avaialableCars[i].wasBought = engine::Prefs::GetInt("Car" + index, fallback) > 0;
        avaialableCars[i].used = engine::Prefs::GetInt("CarUse" + index, fallback) > 0;
    }
    ShowBalance();
}

void CurrentCarManager::SetPoints(int32_t value) {
    if (value == _points) return;
    _points = std::max(value, 0);
    ShowBalance();
    engine::Prefs::SetInt("Money", _points);
}

// The sum is taken in 64 bits and clamped before narrowing: a balance of 2147483647 plus 10 stays
// at 2147483647 instead of wrapping to a negative number, which SetPoints would turn into 0.
void CurrentCarManager::AddPoints(int64_t delta) {
    const int64_t sum = static_cast<int64_t>(_points) + delta;
    SetPoints(
        static_cast<int32_t>(std::clamp<int64_t>(sum, 0, std::numeric_limits<int32_t>::max())));
}

void CurrentCarManager::ShowBalance() {
    const std::string text = std::to_string(_points);
    if (inGameCoinsDisplay) inGameCoinsDisplay->text = text;
    if (shopCoinsDisplay) shopCoinsDisplay->text = text;
}

bool CurrentCarManager::isNewCarAvailable() const {
    return std::any_of(avaialableCars.begin(), avaialableCars.end(), [this](const auto& car) {
        // Free cars never raise the badge. With a balance of 1000, an unowned car costing 1000
        // counts, one costing 1001 or 0 does not.
        return !car.wasBought && car.cost > 0 && car.cost <= _points;
    });
}

void CurrentCarManager::Update() {
    const bool badge = isNewCarAvailable();
    for (engine::Image* image : {newCarOne, newCarTwo})
        if (image && image->gameObject()->activeSelf() != badge)
            image->gameObject()->SetActive(badge);
}

engine::GameObject* CurrentCarManager::GetCurrentCarInstance(const engine::Vec3& position,
                                                             const engine::Quat& rotation,
                                                             engine::Transform* parent) {
    if (avaialableCars.empty()) return nullptr;
    // Holds list indices, not cars: with cars 0 and 3 in use it is {0, 3}, and a draw of 1 gives
    // pick 3, the index stored in carIndex below.
    std::vector<size_t> inUse;
    for (size_t i = 0; i < avaialableCars.size(); ++i)
        if (avaialableCars[i].used) inUse.push_back(i);
    size_t pick = 0;
    if (!inUse.empty())
        pick = inUse[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(inUse.size())))];
    const CarDefinition& car = avaialableCars[pick];
    engine::GameObject* instance = car.prefab.Instantiate(position, rotation, parent);
    if (!instance) return nullptr;
    auto* container = instance->AddComponent<CarDefinitionContainer>();
    container->carIndex = static_cast<int32_t>(pick);
    // This is a copy of the record, so later changes to the list's flags do not reach cars already
    // made.
    container->CarDefinition = car;
    return instance;
}

void CurrentCarManager::ResetBoughtCars() {
    for (size_t i = 1; i < avaialableCars.size(); ++i) {
        engine::Prefs::SetInt("Car" + std::to_string(i), 0);
        engine::Prefs::SetInt("CarUse" + std::to_string(i), 0);
    }
}

// Only takes the coins; ownership is recorded separately through SetCarBought.
bool CurrentCarManager::TryConfirmPurchase(int32_t amount) {
    if (_points < amount) return false;
    // A free car costs nothing; a negative price is no gift.
    AddPoints(-static_cast<int64_t>(std::max(amount, 0)));
    return true;
}

void CurrentCarManager::SetCarBought(int32_t index, bool bought) {
    if (!Valid(index)) return;
    avaialableCars[static_cast<size_t>(index)].wasBought = bought;
    engine::Prefs::SetInt("Car" + std::to_string(index), bought ? 1 : 0);
}

void CurrentCarManager::SetCarUse(int32_t index, bool use) {
    if (!Valid(index)) return;
    const auto inUse = std::count_if(avaialableCars.begin(), avaialableCars.end(),
                                     [](const auto& car) { return car.used; });
    // Refuses any switch-off while one car or none is in use, before anything is saved or the
    // queue is touched.
    if (inUse <= 1 && !use) return;
    avaialableCars[static_cast<size_t>(index)].used = use;
    engine::Prefs::SetInt("CarUse" + std::to_string(index), use ? 1 : 0);
    // Must follow the change of the flag, since the replacement cars are drawn from the flags as
    // they stand now.
    ChangeCar(index);
}

void CurrentCarManager::ChangeCar(int32_t index) {
    GameManager* game = GameManager::Instance();
    GameLevel* platform = game ? game->GetCurrentPlatform() : nullptr;
    if (platform) {
        // Built aside so that platform->carQueue is not altered while it is being walked. Entries
        // whose car is already gone are dropped, and the others keep their order and pose.
        std::vector<engine::Weak<engine::GameObject>> fresh;
        for (auto& waiting : platform->carQueue) {
            engine::GameObject* old = waiting.get();
            if (!old) continue;
            engine::Transform* t = old->transform();
            if (engine::GameObject* car =
                    GetCurrentCarInstance(t->position(), t->rotation(), game->carQueueParent))
                fresh.emplace_back(car);
            engine::Destroy(old);
        }
        platform->carQueue = std::move(fresh);
    }
    // The preview follows the car just switched, even when it was switched off.
    if (previewCar && Valid(index))
        previewCar->sprite = avaialableCars[static_cast<size_t>(index)].sprite;
}
