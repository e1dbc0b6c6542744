/*
 * Advances a segment index and a ratio along a RailTrack each fixed step and writes the resulting
 * pose to the transform. Step handles timing, segment change, path end and placement in that
 * order. A path that does not loop ends with isCompleted, and then either finishedMovement fires
 * or a leaving car is destroyed. Both contact hooks lead to HandleContact, where isResetCar
 * decides between crashing and smashing the train. Once crashed or isCompleted is set the object
 * stands still until RestartCarMovement clears both.
 */
#include "gameplay/TracksMovement.h"

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "gameplay/GameManager.h"
#include "gameplay/Pickup.h"
#include "gameplay/RailTrack.h"
#include "gameplay/Train.h"
#include "gameplay/TrainCart.h"
#include "gameplay/WayTracesEffect.h"

void TracksMovement::Awake() {
    _wayTracesEffect = gameObject()->GetComponentInChildren<WayTracesEffect>(true);
}

void TracksMovement::OnEnable() {
    startTime = engine::Time::time();
}

void TracksMovement::Start() {
    currentRailSegmentIndex = 0;
    currentRailSegmentRatio = 0;
    startTime = engine::Time::time();
    isResetCar = false;
    crashed = false;
    engine::Weak<TracksMovement> self(this);
    _levelEndHandler = GameManager::OnLevelEnd.Subscribe([self] {
        if (TracksMovement* mover = self.get()) mover->ResetWayEffect();
    });
}

void TracksMovement::OnDestroy() {
    // OnLevelEnd is static and outlives this mover, so the subscription is dropped here.
    _levelEndHandler.Reset();
}

void TracksMovement::ResetWayEffect() {
    if (WayTracesEffect* marks = _wayTracesEffect.get()) marks->CleanSmooth();
}

void TracksMovement::FixedUpdate() {
    Step(engine::Time::fixedDeltaTime());
}

void TracksMovement::Step(float dt) {
    GameManager* game = GameManager::Instance();
    // A pause holds every mover except a car that is leaving.
    if (game && game->gamePaused && !isResetCar) return;
    RailTrack* path = track.get();
    if (!path || path->nodes.empty() || crashed) return;
    WayTracesEffect* marks = _wayTracesEffect.get();
    if (isCompleted) {
        if (marks) marks->Pause();
        return;
    }

    if (engine::Time::time() > startTime + initialDelay) {
        speedCurveTime += dt;
        if (speedCurveTime > speedCurveAppliedOverTime) speedCurveTime = 0;
        float pace = 1;
        if (!isCar && speedCurveOverTime && speedCurveAppliedOverTime > 0)
            pace = speedCurveOverTime(speedCurveTime / speedCurveAppliedOverTime);
        // At 2.5 seconds per segment a step of 0.02 s adds 0.008, so a segment takes about 125
        // steps. A movementSpeed of zero or less adds a whole segment per step instead of dividing
        // by it.
        const float advance = movementSpeed > 0 ? pace * dt / movementSpeed : 1;
        currentRailSegmentRatio += reverse ? -advance : advance;
    }

    if (currentRailSegmentRatio > 0.4f && currentRailSegmentIndex == 1 && marks) marks->Enable();

    // The overshoot is dropped: a ratio of 1.005 starts the next segment at 0, not at 0.005.
    // Exactly 1 still belongs to the current segment.
    if (currentRailSegmentRatio > 1) {
        currentRailSegmentRatio = 0;
        ++currentRailSegmentIndex;
    } else if (currentRailSegmentRatio < 0) {
        currentRailSegmentRatio = reverse ? 1.0f : 0.0f;
        --currentRailSegmentIndex;
    }

    const int32_t n = static_cast<int32_t>(path->nodes.size());
    if (loopAnimation) {
        // A loop of n nodes has n segments, the last one leading back to node 0, so only index n
        // wraps.
        if (!reverse && currentRailSegmentIndex >= n) {
            currentRailSegmentIndex = 0;
            currentRailSegmentRatio = 0;
        } else if (reverse && currentRailSegmentIndex < 0) {
            currentRailSegmentIndex = n - 1;
            currentRailSegmentRatio = 1;
        }
    } else {
        // Without a loop there are n - 1 segments: with 4 nodes, indexes 0 to 2 are travelled and
        // 3 completes the path. The return skips placement, so the object stays where the previous
        // step put it. A path of one node completes on the first step.
        if (currentRailSegmentIndex >= n - 1) {
            isCompleted = true;
            if (!isResetCar)
                finishedMovement.Invoke(this);
            else if (isCar)
                // A parked car leaving after a won stage goes at the end of the exit road.
                engine::Destroy(gameObject());
            return;
        }
        // Backwards past the first node: hold there (a reverse path that does not loop is
        // not used by the game).
        if (currentRailSegmentIndex < 0) {
            currentRailSegmentIndex = 0;
            currentRailSegmentRatio = 0;
        }
    }

    engine::Transform* t = transform();
    const engine::Vec3 place =
        path->LinearInterpolation(currentRailSegmentIndex, currentRailSegmentRatio);
    // Where the turn does not hang on the new place, both go in one write (one pass over the
    // mover's subtree).
    if (!interpolateRotation) {
        // The rotation is that of the node where the segment starts, so it changes at once on
        // entering a new segment.
        const size_t at = static_cast<size_t>(currentRailSegmentIndex) % path->nodes.size();
        if (engine::Transform* node = path->nodes[at])
            t->SetPositionAndRotation(place, node->rotation());
        else
            t->SetPosition(place);
    } else if (isCar) {
        t->SetPositionAndRotation(
            place,
            path->OrientationInterpolation(currentRailSegmentIndex, currentRailSegmentRatio, true));
    } else {
        // The position is written first because the direction away from the centre is measured
        // from the new place.
        t->SetPosition(place);
        if (gameCentre) {
            const engine::Vec3 away = t->position() - gameCentre->position();
            // Only the yaw is kept, so the mover stays upright whatever the height of the centre.
            const float yaw = engine::ToEulerDegrees(engine::LookRotation(away, t->up())).y;
            t->SetRotation(engine::EulerDegrees(0, yaw + angleAdjustement, 0));
        }
    }
}

// The new path must be in track before this is called, because the step at the end already uses
// it. isResetCar is set before that step so that a pause does not block it.
void TracksMovement::RestartCarMovement() {
    isCompleted = false;
    isResetCar = true;
    movementSpeed = 0.4f;
    currentRailSegmentIndex = 0;
    currentRailSegmentRatio = 0;
    startTime = engine::Time::time();
    crashed = false;
    Step(engine::Time::fixedDeltaTime());
}

void TracksMovement::ForceCrash() {
    // Set before the event, so its handlers already see the car as crashed.
    crashed = true;
    onCrash.Invoke(this);
}

void TracksMovement::OnCollisionEnter(const engine::Collision& collision) {
    HandleContact(collision.gameObject());
}

// Coins are triggers, so a car meets them here rather than as a collision.
void TracksMovement::OnTriggerEnter(engine::Collider& other) {
    engine::Rigidbody* body = other.attachedRigidbody();
    engine::GameObject* object = other.gameObject();
    // A collider may sit on a child of its body, so the contact is passed on as the body's object.
    // Coins and train parts are kept as touched, since HandleContact recognises them by their own
    // component or name.
    if (body && !object->GetComponent<Pickup>() && object->name() != "Train")
        object = body->gameObject();
    HandleContact(object);
}

void TracksMovement::HandleContact(engine::GameObject* other) {
    if (!isCar || isCompleted || !other || other->isDestroying()) return;
    if (other->name() == "Train") {
        if (isResetCar)
            DestroyTrain(other);
        else
            ForceCrash();
    }
    if (auto* pickup = other->GetComponent<Pickup>()) pickup->Collect();
}

void TracksMovement::DestroyTrain(engine::GameObject* colliderBeingHit) {
    if (!colliderBeingHit) return;
    auto* cart = colliderBeingHit->GetComponent<TrainCart>();
    // A part without a TrainCart names no train to damage and is left alone.
    if (!cart) return;
    if (Train* train = cart->parentTrain.get())
        train->DestroyCart(colliderBeingHit, cart->cartIndex, cart->isMainLocomotive,
                           colliderBeingHit->CompareTag("HardTrain"));
}
