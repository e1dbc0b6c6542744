/*
 * Builds a train on a ring and moves it by a single angle computed from movementTime.
 * InitializeTrain has to run first: it sets the centre, radius, speed and direction, and places
 * every part once. After that FixedUpdate advances the time and UpdateMovement puts the locomotive
 * at the angle and the carts and coin at fixed offsets behind it, all through Place. DestroyCart
 * takes parts out through SmashCart, which also removes them from trainCarts, so the next layout
 * no longer includes them.
 */
#include "gameplay/Train.h"

#include <algorithm>
#include <cmath>

#include "base/FakeModelFlip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/time/Time.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelSettings.h"
#include "gameplay/Pickup.h"
#include "gameplay/TrainCart.h"

std::vector<engine::GameObject*> Train::InitializeTrain(
    int numberOfCarts, const engine::Template& cartPrefab, engine::Transform* platformCentre,
    float ringRadius, bool trainReversedDirection, float movementSpeed, float initialDelayTime,
    engine::Transform* parentObject, const engine::Template& pickupPrefab) {
    LevelSettings* settings = LevelSettings::Instance();
    GameManager* game = GameManager::Instance();

    platformCentrePoint = platformCentre;
    startTime = engine::Time::time();
    initialDelay = initialDelayTime;
    movementRingRadius = ringRadius;

    const int records = settings ? static_cast<int>(settings->levels.size()) : 0;
    const int trueIndex = settings ? settings->trueLevelIndex : 0;
    // The integer division counts full passes through the level list, and each pass adds one more
    // movementSpeed. With 10 records and trueIndex 23 it gives 23 / 10 = 2, so the train runs at 3
    // times the speed. Without records the factor is 1.
    trainMovementSpeed =
        static_cast<float>((records > 0 ? trueIndex / records : 0) + 1) * movementSpeed;

    reversedDirection = trainReversedDirection;
    if (reversedDirection)
        if (auto* flip = gameObject()->GetComponent<FakeModelFlip>()) flip->SetReversState();
    movementTime = 0;

    std::vector<engine::GameObject*> result{gameObject()};
    if (cartPrefab) {
        for (int k = 0; k < numberOfCarts; ++k) {
            // Carts start at the origin without rotation; the UpdateMovement call at the end moves
            // them onto the ring.
            engine::GameObject* cart =
                cartPrefab.Instantiate({0, 0, 0}, engine::Quat(1, 0, 0, 0), parentObject);
            if (!cart) break;
            trainCarts.emplace_back(cart);
            result.push_back(cart);
            // TracksMovement recognises train parts by this exact name, so changing it would stop
            // cars from crashing into carts.
            cart->SetName("Train");
            auto* part = cart->AddComponent<TrainCart>();
            part->parentTrain = this;
            // The index equals the cart's place in trainCarts, and DestroyCart uses it to find
            // where the smashed tail begins.
            part->cartIndex = k;
            part->isMainLocomotive = false;
            if (auto* flip = cart->GetComponent<FakeModelFlip>()) {
                // A single cart does not count as last and gets the state of a middle cart; of 3
                // carts, the one with k = 2 is last.
                const bool last = numberOfCarts >= 2 && k == numberOfCarts - 1;
                if (last && reversedDirection)
                    flip->SetEndReverseState();
                else if (last)
                    flip->SetEndState();
                else if (reversedDirection)
                    flip->SetReversState();
                else
                    flip->SetClockState();
            }
        }
    }

    // When the settings or the game are absent the stage counts as not visited, so the coin is
    // still made.
    const bool visited = settings && game && settings->levelsVisited.contains(game->activeLevel);
    if (!visited && pickupPrefab) {
        engine::GameObject* coin =
            pickupPrefab.Instantiate({0, 0, 0}, engine::Quat(1, 0, 0, 0), parentObject);
        if (coin) {
            if (auto* pickup = coin->GetComponent<Pickup>()) {
                if (settings) pickup->CountPoints = settings->Train_Coin_Value;
                pickup->parentTrain = this;
            }
            pickups.emplace_back(coin);
            coin->SetName("Pickup");
            result.push_back(coin);
        }
    }

    // Places all parts now, so none waits at the origin for the first physics step or through the
    // initial delay.
    UpdateMovement();
    return result;
}

void Train::FixedUpdate() {
    GameManager* game = GameManager::Instance();
    // Frozen trains fall silent (a lost attempt, the lose panel) and rumble on when they move;
    // the sound is looked up only then, not every step.
    if (game && game->gamePaused) {
        auto* sound = gameObject()->GetComponent<engine::AudioSource>();
        if (sound && sound->isPlaying()) {
            sound->Stop();
            // Set only when the sound was really playing, so a train that was silent before the
            // pause stays silent after it.
            soundHeld_ = true;
        }
        return;
    }
    if (soundHeld_) {
        soundHeld_ = false;
        if (auto* sound = gameObject()->GetComponent<engine::AudioSource>()) sound->Play();
    }
    if (engine::Time::time() > startTime + initialDelay) {
        const float dt = engine::Time::fixedDeltaTime();
        // A reversed train counts its time down from 0, which makes its angle fall instead of
        // rise.
        movementTime += reversedDirection ? -dt : dt;
        UpdateMovement();
    }
}

void Train::UpdateMovement() {
    // With a trainMovementSpeed of 1 this is 75 degrees per second: 2 seconds give 150 degrees and
    // a full lap takes 4.8 seconds.
    float angle = movementTime * (trainMovementSpeed * 1.5f) * legacySpeedAdjustment;
    // One correction per step, as the angle is only used through sin and cos.
    if (angle > 360) angle -= 360;
    if (angle < 0) angle += 360;

    const engine::Vec3 centre =
        platformCentrePoint ? platformCentrePoint->position() : engine::Vec3(0, 0, 0);
    Place(transform(), centre, angle);
    for (size_t k = 0; k < trainCarts.size(); ++k) {
        engine::GameObject* cart = trainCarts[k].get();
        // A cart destroyed elsewhere keeps its entry, so the carts behind it hold their slots and
        // a gap remains.
        if (!cart) continue;
        const float slot = static_cast<float>(k);
        // Forward, carts 0 and 1 trail by 15 and 30 degrees. In reverse the offsets are -15.75 and
        // -30.75; subtracting them gives larger angles, which lie behind a train whose angle
        // falls.
        const float offset = reversedDirection ? (slot + 1.05f) * trainCartAngleOffsetReverse
                                               : (slot + 1) * trainCartAngleOffset;
        Place(cart->transform(), centre, angle - offset);
    }
    if (!pickups.empty()) {
        if (engine::GameObject* coin = pickups.front().get()) {
            // The coin takes the slot after the last listed cart: 75 degrees back with 4 carts,
            // and 45 once two of them are smashed, so it closes up to what is left.
            const float c = static_cast<float>(trainCarts.size());
            const float offset = reversedDirection ? (c + 1.05f) * trainCartAngleOffsetReverse
                                                   : (c + 1) * trainCartAngleOffset;
            Place(coin->transform(), centre, angle - offset);
        }
    }
}

// For a part straight along +z from the centre the outward yaw is 0. The result is then 90, facing
// +x, which is where a growing angle carries it, or -90 in reverse.
float Train::TangentYaw(const engine::Vec3& outward) const {
    // The yaw of a look rotation along outward with the part's up (parts only ever turn about
    // the vertical), a quarter turn to the side the train runs to.
    const float yaw = glm::degrees(std::atan2(outward.x, outward.z));
    return yaw + (reversedDirection ? -90.0f : 90.0f);
}

void Train::Place(engine::Transform* part, const engine::Vec3& centre, float angle) const {
    const float rad = glm::radians(angle);
    // Angle 0 points along +z and 90 along +x: with radius 5, an angle of 90 lands 5 units from
    // the centre in x.
    const engine::Vec3 radial(movementRingRadius * std::sin(rad), 0,
                              movementRingRadius * std::cos(rad));
    const engine::Vec3 position = centre + movementOffset + radial;
    // The height in movementOffset does not disturb the turn, as TangentYaw reads only x and z.
    const float yaw = glm::radians(TangentYaw(position - centre));
    part->SetPositionAndRotation(position, glm::angleAxis(yaw, engine::kUp));
}

// Uses the same formula as Place but with the caller's radius, and moves nothing.
engine::Vec3 Train::GetPositionOnCirlce(float angle, float radius) const {
    const engine::Vec3 centre =
        platformCentrePoint ? platformCentrePoint->position() : engine::Vec3(0, 0, 0);
    const float rad = glm::radians(angle);
    return centre + movementOffset +
           engine::Vec3(radius * std::sin(rad), 0, radius * std::cos(rad));
}

// Works from where the object stands now, so it must be positioned first; trainObject must not be
// null.
void Train::RotateTrainObjectTowardsCentre(engine::Transform* trainObject) const {
    const engine::Vec3 centre =
        platformCentrePoint ? platformCentrePoint->position() : engine::Vec3(0, 0, 0);
    trainObject->SetRotation(
        engine::EulerDegrees(0, TangentYaw(trainObject->position() - centre), 0));
}

void Train::DestroyCart(engine::Weak<engine::GameObject> cartBeingHit, int cartIndex, bool mainLoco,
                        bool /*isHardTrain*/) {
    if (!cartBeingHit) return;
    if (GameManager* game = GameManager::Instance()) {
        game->FlashFadeIn(engine::Color::Yellow(), 2, 1);
        if (game->sfxSource && game->boom) game->sfxSource->PlayOneShot(game->boom);
    }
    // Looping over a copy is needed because SmashCart erases from trainCarts, which would shift
    // the entries under the loop.
    std::vector<engine::Weak<engine::GameObject>> snapshot = trainCarts;
    if (!mainLoco) {
        // A negative index is raised to 0 before the cast, which would otherwise turn it into a
        // huge number and skip every cart. Since a hit removes the whole tail, the carts that
        // remain keep their indexes valid.
        for (size_t i = static_cast<size_t>(std::max(cartIndex, 0)); i < snapshot.size(); ++i)
            SmashCart(snapshot[i]);
    } else {
        for (auto& cart : snapshot) SmashCart(cart);
        // The locomotive is not in trainCarts, so it needs its own call.
        SmashCart(engine::Weak<engine::GameObject>(gameObject()));
    }
}

void Train::SmashCart(engine::Weak<engine::GameObject> target) {
    engine::GameObject* part = target.get();
    if (!part) return;
    // The part leaves the list at once, though its object is destroyed a little later, so
    // UpdateMovement stops moving it.
    std::erase_if(trainCarts, [part](const auto& c) { return c.get() == part; });
    engine::Transform* t = part->transform();
    if (GameManager* game = GameManager::Instance()) {
        if (game->explosionPrefab) {
            // A root object of the game scene, so it outlives the train.
            engine::GameObject* boom =
                game->explosionPrefab.Instantiate(t->position(), t->rotation(), nullptr);
            if (boom) engine::Destroy(boom, 3);
        }
    }
    // Only the locomotive's end takes an entry out of currentTrains here; losing carts leaves the
    // train listed.
    if (part == gameObject())
        if (LevelSettings* settings = LevelSettings::Instance())
            std::erase_if(settings->currentTrains,
                          [part](const auto& o) { return o.get() == part; });
    // The short delay keeps the object alive past this call: TracksMovement::HandleContact still
    // checks the same object for a Pickup after the smash.
    engine::Destroy(part, 0.01f);
}
