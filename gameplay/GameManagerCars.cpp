// The car cycle of GameManager: the queue at the barrier, driving and parking.
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelReferences.h"
#include "gameplay/LevelSettings.h"
#include "gameplay/Pickup.h"

void GameManager::SpawnCar() {
    // Cars join with the car cycle: the queue shift, the release and the movers.
}

void GameManager::DriveCar() {
    // Cars join with the car cycle: the path choice and the subscriptions to the mover.
}

void GameManager::SpawnCoinOnPark(engine::Transform* parkPlace) {
    LevelReferences* refs = LevelReferences::Instance();
    if (!parkPlace || !refs || refs->pickups.empty() || !refs->pickups.front()) return;
    engine::GameObject* coin = refs->pickups.front().Instantiate(parkPlace);
    if (!coin) return;
    engine::Transform* t = coin->transform();
    t->SetLocalPosition({0, 4, 0});
    t->SetLocalRotation(engine::Quat(1, 0, 0, 0));
    t->SetLocalScale({5.25f, 5.25f, 5.25f});
    if (auto* pickup = coin->GetComponent<Pickup>())
        if (LevelSettings* settings = LevelSettings::Instance())
            pickup->CountPoints = settings->Parking_Coin_Value;
}
