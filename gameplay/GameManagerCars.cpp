// The car cycle of GameManager: the queue at the barrier, driving, parking and crashing, the
// parking coins, and the parked cars leaving by the exit road after a won stage.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/tween/Easing.h"
#include "engine/tween/Tween.h"
#include "gameplay/CarDefinition.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/GameLevel.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelInfoManager.h"
#include "gameplay/LevelReferences.h"
#include "gameplay/LevelSettings.h"
#include "gameplay/Pickup.h"
#include "gameplay/RagdollBit.h"
#include "gameplay/RailTrack.h"
#include "gameplay/TracksMovement.h"

namespace {

// Removes the first match and leaves the order of the rest. With a null go it removes the first
// entry whose car is already gone, since that reads as null too.
void Forget(std::vector<engine::Weak<engine::GameObject>>& list, const engine::GameObject* go) {
    auto it = std::find_if(list.begin(), list.end(), [go](const auto& w) { return w.get() == go; });
    if (it != list.end()) list.erase(it);
}

// Gives null for an index outside the platform's paths, so an unset or outdated index needs no
// test by the caller.
RailTrack* TrackAt(GameLevel* platform, int32_t index) {
    if (!platform || index < 0 || static_cast<size_t>(index) >= platform->tracks.size())
        return nullptr;
    return platform->tracks[static_cast<size_t>(index)];
}

// How far a waiting car may move from `from` toward `to` and stay at least `gap` behind the car
// at `ahead`; it never backs up.
engine::Vec3 KeepBehind(const engine::Vec3& from, const engine::Vec3& to, const engine::Vec3& ahead,
                        float gap) {
    // Treats the car ahead as a circle of radius gap and finds where the straight step would enter
    // it. The step is split into a part along the path and a part to the side.
    const engine::Vec3 step = to - from;
    const float length = glm::length(step);
    if (length < 1e-6f || gap <= 0) return to;
    const engine::Vec3 dir = step / length;
    const float along = glm::dot(ahead - from, dir);
    // A car level with or behind the start cannot be run into by moving forward, so it does not
    // limit the step.
    if (along <= 0) return to;
    const float aside = glm::length(ahead - from - dir * along);
    // The path passes the circle without entering it.
    if (aside >= gap) return to;
    // Distance to the circle's edge by Pythagoras. With gap 5, along 6 and aside 3, the half chord
    // is 4 and room is 2, so a step of length 3 is cut to 2.
    const float room = along - std::sqrt(gap * gap - aside * aside);
    if (room >= length) return to;
    // Room is negative when the car is already closer than gap; it then stays where it is.
    return from + dir * std::max(room, 0.0f);
}

}  // namespace

// The new car joins at the back before the front one is taken, so a release keeps the queue at its
// length once DriveCar has removed the front car. With an empty queue the new car is itself the
// front one.
void GameManager::SpawnCar() {
    GameLevel* platform = GetCurrentPlatform();
    if (!platform || platform->GetEmptyTrack() == -1) {
        engine::Log::Info("No empty track!");
        return;
    }
    CurrentCarManager* cars = CurrentCarManager::Instance();
    const auto& places = platform->carStartQueuePositions;
    if (cars && !places.empty())
        if (engine::Transform* last = places.back())
            if (engine::GameObject* car =
                    cars->GetCurrentCarInstance(last->position(), last->rotation(), nullptr)) {
                // The car that waited last only starts to move up now: the new one rolls in from
                // behind it with the shift instead of appearing on top of it.
                if (places.size() > 1 && places[places.size() - 2]) {
                    const engine::Vec3 back =
                        last->position() - places[places.size() - 2]->position();
                    const float gap = glm::length(back);
                    // Two places on the same spot give no direction to divide out; the car then
                    // stays on the last place.
                    if (gap > 1e-4f) {
                        const engine::Vec3 dir = back / gap;
                        // Starts at one gap and grows with the car that lags furthest. With places
                        // 3 apart, a last car still 1.5 short of its place puts the new one 4.5
                        // behind that place; one standing on it gives 3.
                        float behind = gap;
                        for (auto& waiting : platform->carQueue)
                            if (engine::GameObject* w = waiting.get())
                                behind = std::max(
                                    behind,
                                    glm::dot(w->transform()->position() - last->position(), dir) +
                                        gap);
                        car->transform()->SetPosition(last->position() + dir * behind);
                    }
                }
                platform->carQueue.emplace_back(car);
            }

    // Cars destroyed while waiting are dropped first, so front() below is a live car.
    std::erase_if(platform->carQueue, [](const auto& w) { return !w; });
    if (platform->carQueue.empty()) return;
    engine::GameObject* front = platform->carQueue.front().get();
    currentCar = front;
    // Out of the queue's shift: the mover drives it from here on.
    engine::Tweens::Kill(front->transform());
    front->transform()->SetParent(nullptr, true);
    presentCars.emplace_back(front);
}

// Relies on SpawnCar having just set currentCar. The count raised here is lowered by OnCarFinished
// or OnCarCrashed, which the mover calls through the listeners added below.
void GameManager::DriveCar() {
    ++carsInLevel;
    engine::GameObject* car = currentCar.get();
    TracksMovement* mover = car ? car->GetComponent<TracksMovement>() : nullptr;
    currentCarMovement = mover;
    if (mover) {
        engine::Weak<GameManager> self(this);
        mover->finishedMovement.Add([self](TracksMovement* m) {
            if (GameManager* game = self.get()) game->OnCarFinished(m);
        });
        mover->onCrash.Add([self](TracksMovement* m) {
            if (GameManager* game = self.get()) game->OnCarCrashed(m);
        });
    }

    GameLevel* platform = GetCurrentPlatform();
    const int i = platform ? platform->GetEmptyTrack() : -1;
    if (i == -1) {
        engine::Log::Info("No empty track!");
        return;
    }
    RailTrack* track = platform->tracks[static_cast<size_t>(i)];
    if (mover) {
        mover->track = track;
        mover->parkingSpaceIndex = i;
    }
    // Reserves the path until the car parks or crashes. GetEmptyTrack skips it from now on, so a
    // car released moments later heads for another one.
    track->isHeadedTo = true;

    // Must come before CarQueue, which gives out places by index: once the front car is gone, the
    // one behind it has index 0 and moves to place 0.
    Forget(platform->carQueue, car);
    // Two shifts running together would both set the positions of the same cars. The new one
    // starts from where the cars stand, so stopping the old one half way causes no jump.
    queueRoutine.Stop();
    queueRoutine = engine::StartRoutine(this, CarQueue());
}

// Notes each waiting car's start and target, then moves them frame by frame until every car still
// queued stands on its place.
engine::Routine GameManager::CarQueue() {
    const engine::Weak<GameLevel> stage(GetCurrentPlatform());
    GameLevel* platform = stage.get();
    if (!platform) co_return;
    struct Move {
        engine::Weak<engine::GameObject> car;
        engine::Vec3 from, to;
    };
    std::vector<Move> moves;
    const auto& places = platform->carStartQueuePositions;
    // Cars beyond the number of places get no target and stay where they are.
    for (size_t k = 0; k < platform->carQueue.size() && k < places.size(); ++k) {
        engine::GameObject* car = platform->carQueue[k].get();
        if (!car || !places[k]) continue;
        engine::Tweens::Kill(car->transform());
        moves.push_back({car, car->transform()->position(), places[k]->position()});
    }
    // The spacing to keep is the distance between the first two places. Without two places it is
    // 0, which makes KeepBehind return its target unchanged.
    const float gap = places.size() > 1 && places[0] && places[1]
                          ? glm::distance(places[0]->position(), places[1]->position())
                          : 0.0f;
    // The car released last leads the queue out of the barrier.
    const engine::Weak<engine::GameObject> leader = currentCar;

    // The shift runs in play time: while play is frozen the car that has just left the barrier
    // stands still, and so does the queue behind it.
    constexpr float kShift = 0.25f;
    float elapsed = 0;
    for (bool moving = true; moving;) {
        co_await engine::NextFrame{};
        // The stage may be replaced between frames, so it is looked up again after each wait.
        platform = stage.get();
        if (!platform) co_return;
        if (gamePaused) continue;
        // Capped so that the eased share ends at exactly 1. Half way, at 0.125 s, the OutQuad ease
        // gives 0.75 of the distance.
        elapsed = std::min(kShift, elapsed + engine::Time::deltaTime());
        const float t = engine::Evaluate(engine::Ease::OutQuad, elapsed / kShift);
        moving = false;
        const engine::GameObject* ahead = leader.get();
        // Goes from front to back, so each car is measured against the one ahead as already moved
        // in this frame.
        for (const Move& m : moves) {
            engine::GameObject* car = m.car.get();
            if (!car || std::find(platform->carQueue.begin(), platform->carQueue.end(), m.car) ==
                            platform->carQueue.end()) {
                // A car that left the queue no longer holds back the one behind it.
                ahead = nullptr;
                continue;
            }
            engine::Transform* at = car->transform();
            // Uses the target itself at the end, because the sum could differ from it by rounding
            // and the comparison below is exact.
            engine::Vec3 to = elapsed >= kShift ? m.to : m.from + (m.to - m.from) * t;
            if (ahead && ahead != car)
                to = KeepBehind(at->position(), to, ahead->transform()->position(), gap);
            at->SetPosition(to);
            // A car held back by KeepBehind keeps the loop running past kShift until the one ahead
            // has made room.
            moving = moving || to != m.to;
            ahead = car;
        }
    }
    co_await engine::WaitForSeconds{kShift};
}

void GameManager::OnCarFinished(TracksMovement* carMovement) {
    --carsInLevel;
    if (!carMovement) return;
    engine::GameObject* car = carMovement->gameObject();
    GameLevel* platform = GetCurrentPlatform();
    RailTrack* path = TrackAt(platform, carMovement->parkingSpaceIndex);
    // When the index fits no path of the current platform, the mover's own path is used.
    if (!path) path = carMovement->track.get();
    if (!path) return;

    if (auto* marking = path->gameObject()->GetComponent<engine::MeshRenderer>())
        marking->SetSharedMaterial(parkingTaken);
    car->transform()->SetParent(path->transform(), true);
    // Physics must no longer move a car that is now a child of its space.
    if (auto* body = car->GetComponent<engine::Rigidbody>()) body->SetIsKinematic(true);
    if (sfxSource && carparked) sfxSource->PlayOneShot(carparked, 0.7f);
    // The path goes from reserved to taken, so GetEmptyTrack still skips it.
    path->isHeadedTo = false;
    path->isTaken = true;
    carsParked.emplace_back(car);

    // Kept from before FinishParking runs, so the report below does not depend on what that call
    // does to the counter.
    const int32_t before = parkingsSecured;
    ++parkingsSecured;
    // Sets the car down on its space.
    engine::Vec3 local = car->transform()->localPosition();
    local.y = 2.699999f;
    car->transform()->SetLocalPosition(local);

    // The stage is won by the spaces it was built with, whatever list has arrived since.
    if (!platform) return;
    const int32_t parkings = platform->numberOfParkings;
    if (parkingsSecured >= parkings) FinishParking();
    // With 3 spaces and 1 car parked before this one, the progress is 2/3. A stage without spaces
    // reports 1 and avoids a division by zero. The slot is the stage's place in its group of
    // three: stage 7 gives 1.
    if (LevelInfoManager* info = LevelInfoManager::Instance())
        info->ReportProgress(
            activeLevel % 3,
            parkings > 0 ? static_cast<float>(before + 1) / static_cast<float>(parkings) : 1.0f);
}

void GameManager::OnCarCrashed(TracksMovement* carMovement) {
    --carsInLevel;
    if (playerCamera) {
        engine::Transform* cam = playerCamera->transform();
        // A shake ends where it began: a running one is finished first, so they never stack.
        engine::Tweens::Kill(cam, true);
        engine::Tweens::DoShakePosition(cam, 0.5f, {0.2f, 0.2f, 0.2f}, 10, 90, false, true);
    }
    --carCount;
    if (!carMovement) return;
    engine::GameObject* car = carMovement->gameObject();
    // The pose is copied now because the wreck, the explosion and the force all use it in place of
    // the car, which is destroyed below.
    const engine::Vec3 at = car->transform()->position();
    const engine::Quat turn = car->transform()->rotation();

    engine::GameObject* wreck = carRagdoll ? carRagdoll.Instantiate(at, turn, nullptr) : nullptr;
    if (wreck) {
        const auto* record = car->GetComponent<CarDefinitionContainer>();
        const engine::Color colour =
            record ? record->CarDefinition.destroyColor : engine::Color::Red();
        for (RagdollBit* bit : wreck->GetComponentsInChildren<RagdollBit>(true))
            bit->SetStartColor(colour);
    }
    // Clears the reservation DriveCar made, so the next car can be sent to this path.
    if (RailTrack* path = carMovement->track.get()) {
        path->isHeadedTo = false;
        path->isTaken = false;
    }
    if (explosionPrefab)
        if (engine::GameObject* boomFx = explosionPrefab.Instantiate(at, turn, ragdollParent))
            engine::Destroy(boomFx, 3);
    if (wreck)
        for (engine::Rigidbody* body : wreck->GetComponentsInChildren<engine::Rigidbody>(true))
            body->AddExplosionForce(explosionForce, at, 1, 3);
    FlashFadeIn(engine::Color::Red(), 0.4f, 1);

    engine::Destroy(car);
    if (wreck) ragdolls.emplace_back(wreck);
    if (sfxSource && boom) sfxSource->PlayOneShot(boom);
    // With the listeners gone, a further onCrash from this car cannot lower carCount and
    // carsInLevel a second time.
    carMovement->onCrash.Clear();
    if (GameLevel* platform = GetCurrentPlatform())
        if (platform->platform) engine::Tweens::Kill(platform->platform->transform());

    // Cars already on the road can still crash after the budget reaches 0 and take it below. Each
    // such crash restarts the lose routine, so two never run side by side.
    if (carCount <= 0) {
        endLevelRoutine.Stop();
        endLevelRoutine = engine::StartRoutine(this, LoseGameRoutine());
    }
}

// The coin becomes a child of the parking place, so its pose is relative to it. Without
// LevelSettings it keeps the value of its template.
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

// Null, or a car without a mover, counts as not leaving.
bool GameManager::IsLeaving(const engine::GameObject* car) {
    const TracksMovement* mover = car ? car->GetComponent<TracksMovement>() : nullptr;
    return mover && mover->isResetCar && !mover->isCompleted;
}

engine::Routine GameManager::MoveParkedCars() {
    co_await engine::WaitForSeconds{2.5f};
    // Car 1 first, then car 0.
    for (int step = 0; step < 2; ++step) {
        const size_t index = step == 0 ? 1 : 0;
        GameLevel* platform = GetCurrentPlatform();
        // A missing car or road skips this step without the half-second wait: with one parked car,
        // car 0 leaves straight after the first delay.
        if (index >= carsParked.size() || !platform || !platform->endPath) continue;
        engine::GameObject* car = carsParked[index].get();
        TracksMovement* mover = car ? car->GetComponent<TracksMovement>() : nullptr;
        RailTrack* parkedOn = mover ? mover->track.get() : nullptr;
        if (!parkedOn || parkedOn->nodes.empty() || platform->endPath->nodes.empty()) continue;
        // The exit road is joined to the end of the path the car stands on, so its route begins
        // there. Both cars share this road, so the node is rewritten for each just before it
        // starts.
        platform->endPath->nodes[0] = parkedOn->nodes.back();
        // Switched after the old path has been read and before the restart, so the car sets off on
        // the exit road.
        mover->track = platform->endPath;
        mover->RestartCarMovement();
        co_await engine::WaitForSeconds{0.5f};
    }
}
