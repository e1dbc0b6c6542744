#include "content/PhysicsLayers.h"

#include <initializer_list>

#include "engine/physics/Physics.h"

namespace content::layers {

void IgnoreUnheardPairs() {
    using engine::Physics;
    // Cars meet trains and coins only; parked and queued cars touch each other and the ground.
    Physics::IgnoreLayerCollision(kCars, kCars);
    Physics::IgnoreLayerCollision(kCars, kGround);
    Physics::IgnoreLayerCollision(kCars, kCrossing);
    // Carts of a train and of neighbouring rings touch all the time; coins ride behind trains.
    Physics::IgnoreLayerCollision(kTrains, kTrains);
    Physics::IgnoreLayerCollision(kTrains, kGround);
    Physics::IgnoreLayerCollision(kTrains, kCoins);
    Physics::IgnoreLayerCollision(kCoins, kCoins);
    Physics::IgnoreLayerCollision(kCoins, kGround);
    Physics::IgnoreLayerCollision(kCoins, kCrossing);
    Physics::IgnoreLayerCollision(kGround, kCrossing);
    // Wreck pieces: the ground alone.
    for (int other : {0, kCars, kTrains, kCoins, kCrossing, kWreck})
        Physics::IgnoreLayerCollision(kWreck, other);
}

}  // namespace content::layers
