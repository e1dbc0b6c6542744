// The car cycle on a real stage: the queue, releasing, parking, progress, crashes and the budget,
// paused play, and the parked cars leaving by the exit road.
#include <gtest/gtest.h>

#include <functional>
#include <set>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "gameplay/CarDefinition.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/LevelInfoManager.h"
#include "gameplay/RagdollBit.h"
#include "gameplay/RailTrack.h"
#include "gameplay/TracksMovement.h"
#include "gameplay_test_util.h"

namespace {

using engine::Vec3;

// Fixture for a stage in play without trains. Tests call Play first, then let cars out with
// Release or by a scripted press, and move time with Run, Step or RunUntil.
class CarCycleTest : public gptest::GameTest {
protected:
    // The stage in play, its trains taken away so that only what a test does happens.
    void Play(int parkings = 0) {
        Start();
        // The number of spaces is changed after Start, so stage 0 is set active again to be built
        // with the new number; 0 keeps the number the level came with.
        if (parkings > 0) {
            settings()->levels[0].numberOfParkings = parkings;
            game()->SetActiveLevel(0, false, true);
        }
        game()->HideAndPlay();
        for (auto& part : settings()->currentTrains)
            if (engine::GameObject* go = part.get()) engine::Destroy(go);
        Run(0.5);
    }
    // Lets one car out directly, without a press, and returns its mover, or null if there is no
    // current car. The speed is a time per segment, so a smaller value drives faster. The pointer
    // is raw: a test that outlives the car must hold a Weak handle instead.
    TracksMovement* Release(float secondsPerSegment = 2.5f) {
        game()->SpawnCar();
        game()->DriveCar();
        TracksMovement* mover = game()->currentCarMovement.get();
        if (mover) mover->movementSpeed = secondsPerSegment;
        return mover;
    }
    // Steps until the condition holds or the game seconds run out. The condition is tested before
    // the first step, and once more at the end, so one met on the last step still counts. The
    // limit needs game time to be running.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        const double until = engine::Time::timeAsDouble() + seconds;
        while (!done() && engine::Time::timeAsDouble() < until) Step();
        return done();
    }
    // With no platform the result is -1, a value no expected fill matches.
    float Fill() { return game()->GetCurrentPlatform() ? progress()->fillAmount : -1; }
    engine::Image* progress() { return LevelInfoManager::Instance()->progressBar; }
    // Counts only the entries that still hold a car, so a gap in the queue shows even when the
    // list keeps its size.
    size_t Queue() {
        size_t n = 0;
        for (auto& car : platform()->carQueue) n += car ? 1u : 0u;
        return n;
    }
};

TEST_F(CarCycleTest, QueueKeepsItsLengthAndPlacesThroughFastReleases) {
    Play(10);
    const size_t places = platform()->carStartQueuePositions.size();
    ASSERT_EQ(Queue(), places);
    // Releases 0.1 s apart: each one cuts the previous shift short.
    game()->spawnCarEvery = 0.1f;
    const double t = engine::Time::timeAsDouble();
    // The press lasts 0.45 s with 0.1 s between releases, which gives four or five cars depending
    // on where the first one falls; the bounds below allow both.
    Script().PressAt(t + 0.05, {270, 600}).ReleaseAt(t + 0.5, {270, 600});
    while (engine::Time::timeAsDouble() < t + 0.6) {
        // Checked after every step, so a released car must be replaced within the same step.
        Step();
        ASSERT_EQ(Queue(), places);
        ASSERT_EQ(platform()->carQueue.size(), places);
    }
    const size_t released = game()->presentCars.size();
    EXPECT_GE(released, 4u);
    EXPECT_LE(released, 5u);
    // Each released car heads for its own space, lowest first.
    std::set<int32_t> spaces;
    for (auto& car : game()->presentCars)
        spaces.insert(car->GetComponent<TracksMovement>()->parkingSpaceIndex);
    EXPECT_EQ(spaces.size(), released);
    // Distinct spaces whose highest is the count less one leave no gap: five cars must have 0 to
    // 4.
    EXPECT_EQ(*spaces.rbegin(), static_cast<int32_t>(released) - 1);
    // Time for the last shift, which no further release cuts short, to reach its places.
    Run(0.3);
    for (size_t k = 0; k < places; ++k)
        EXPECT_LT(glm::distance(platform()->carQueue[k]->transform()->position(),
                                platform()->carStartQueuePositions[k]->position()),
                  1e-3f)
            << "place " << k;
}

TEST_F(CarCycleTest, ThreeSpacesAreFilledByTheThirdCarWithProgressInThirds) {
    Play(3);
    EXPECT_FLOAT_EQ(Fill(), 0);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        TracksMovement* car = Release(0.2f);
        EXPECT_EQ(game()->carsInLevel, 1);
        // A space a car is heading for no longer counts as empty, so the next one is offered while
        // this car still drives: 1, then 2, then -1 when none is left.
        EXPECT_EQ(platform()->GetEmptyTrack(), i < 2 ? i + 1 : -1);
        ASSERT_TRUE(RunUntil([car] { return car->isCompleted; }, 5));
        EXPECT_EQ(game()->parkingsSecured, i + 1);
        Run(0.3);
        // The full stage is worth 0.16 of the bar, so the cars bring it to about 0.053, 0.107 and
        // 0.16. The wait before lets the bar get there.
        EXPECT_NEAR(Fill(), 0.16f * static_cast<float>(i + 1) / 3, 1e-4f);
        RailTrack* space = platform()->tracks[static_cast<size_t>(i)];
        EXPECT_TRUE(space->isTaken);
        EXPECT_FALSE(space->isHeadedTo);
        EXPECT_EQ(space->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterial(),
                  game()->parkingTaken);
        // The parked car becomes a child of its space, so the height below is relative to the
        // space.
        EXPECT_EQ(car->transform()->parent(), space->transform());
        EXPECT_NEAR(car->transform()->localPosition().y, 2.699999f, 1e-5f);
        EXPECT_TRUE(car->gameObject()->GetComponent<engine::Rigidbody>()->isKinematic());
        EXPECT_EQ(game()->carsParked.back().get(), car->gameObject());
        // Only the third car wins the stage.
        EXPECT_EQ(game()->gamePaused, i == 2);
        EXPECT_EQ(game()->newActiveLevel, i == 2 ? 1 : 0);
    }
    // This counts cars on their way, not parked ones, so it is back to 0 with all three spaces
    // filled.
    EXPECT_EQ(game()->carsInLevel, 0);
    EXPECT_EQ(game()->carsParked.size(), 3u);
}

TEST_F(CarCycleTest, AWreckFreesItsSpaceForTheNextCar) {
    Play();
    TracksMovement* first = Release();
    // The crash destroys the car, so its end is watched through a weak handle, and its index is
    // read now for the wreck's colour later.
    engine::Weak<engine::GameObject> firstCar(first->gameObject());
    const int32_t carIndex = first->gameObject()->GetComponent<CarDefinitionContainer>()->carIndex;
    Run(0.6);
    ASSERT_EQ(first->parkingSpaceIndex, 0);
    ASSERT_TRUE(platform()->tracks[0]->isHeadedTo);
    const Vec3 at = first->transform()->position();
    first->ForceCrash();
    first->ForceCrash();  // a second touch in the same step counts once

    // One unit is spent for the two calls, and the space loses its mark so that the next release
    // gets space 0 again.
    EXPECT_EQ(game()->carCount, game()->maxCards - 1);
    EXPECT_EQ(game()->carsInLevel, 0);
    EXPECT_FALSE(platform()->tracks[0]->isHeadedTo);
    EXPECT_FALSE(platform()->tracks[0]->isTaken);
    ASSERT_EQ(game()->ragdolls.size(), 1u);
    engine::GameObject* wreck = game()->ragdolls[0].get();
    EXPECT_LT(glm::distance(wreck->transform()->position(), at), 1e-4f);
    const engine::Color colour =
        CurrentCarManager::Instance()->avaialableCars[static_cast<size_t>(carIndex)].destroyColor;
    std::vector<RagdollBit*> bits = wreck->GetComponentsInChildren<RagdollBit>(true);
    ASSERT_GT(bits.size(), 4u);
    for (RagdollBit* bit : bits)
        for (auto* r : bit->renderers) EXPECT_EQ(r->material()->color(), colour);
    EXPECT_EQ(game()->ragdollParent->childCount(), 1u);  // the explosion
    EXPECT_GT(engine::Tweens::ActiveCount(game()->playerCamera->transform()), 0);

    Run(0.3);
    EXPECT_FALSE(firstCar);
    // The pieces were thrown apart and up.
    float highest = 0;
    // Measured 0.3 s after the crash, while the pieces are still in the air.
    for (RagdollBit* bit : bits) highest = std::max(highest, bit->transform()->position().y);
    EXPECT_GT(highest, at.y + 0.9f);

    TracksMovement* next = Release();
    EXPECT_EQ(next->parkingSpaceIndex, 0);
    Run(1);
    // They came down on the ground, not through it (they meet nothing else).
    for (RagdollBit* bit : bits) EXPECT_GT(bit->transform()->position().y, at.y - 0.2f);
    Run(2);
    // The pieces faded out and hid; the wreck stays until the next stage.
    for (RagdollBit* bit : bits) EXPECT_FALSE(bit->gameObject()->activeSelf());
    EXPECT_TRUE(game()->ragdolls[0]);
    game()->SetActiveLevel(1, false, false);
    Run(0.2);
    EXPECT_TRUE(game()->ragdolls.empty());
    // Looks through the whole world, so pieces dropped from the list but left alive would be
    // found.
    EXPECT_EQ(engine::FindObjectsOfType<RagdollBit>(true).size(), 0u);
}

TEST_F(CarCycleTest, TheLastUnitOfTheBudgetLosesTheAttempt) {
    Play();
    // One unit left: the next crash takes the budget from 1 to 0.
    game()->carCount = 1;
    TracksMovement* car = Release();
    Run(0.5);
    car->ForceCrash();
    EXPECT_EQ(game()->carCount, 0);
    EXPECT_TRUE(game()->endLevelRoutine.IsRunning());
    EXPECT_TRUE(game()->gamePaused);
    // Play is frozen: holding the tap releases nothing.
    const double t = engine::Time::timeAsDouble();
    Script().PressAt(t + 0.05, {270, 600});
    Run(2.5);
    // The one entry is the car released before the crash; a second would mean the press had let
    // another out.
    EXPECT_EQ(game()->presentCars.size(), 1u);
    EXPECT_TRUE(game()->losePanel->gameObject()->activeSelf());
    Run(1);
    // The panel is active before it is fully opaque, hence the extra second.
    EXPECT_FLOAT_EQ(game()->losePanel->alpha, 1);
}

TEST_F(CarCycleTest, PausedPlayFreezesDrivingCarsWhereTheyAre) {
    Play();
    TracksMovement* car = Release();
    Run(0.5);
    const float ratio = car->currentRailSegmentRatio;
    const Vec3 at = car->transform()->position();
    // Half a second at 2.5 s per segment is about 0.2, so the car is well under way and standing
    // still means something.
    ASSERT_GT(ratio, 0.1f);
    game()->gamePaused = true;
    Run(1);
    EXPECT_FLOAT_EQ(car->currentRailSegmentRatio, ratio);
    EXPECT_EQ(car->transform()->position(), at);
    game()->gamePaused = false;
    Run(0.1);
    // On from the same ratio: five steps of 0.02 s at 2.5 s per segment.
    EXPECT_NEAR(car->currentRailSegmentRatio, ratio + 5 * 0.02f / 2.5f, 0.0081f);
}

// The parameter is the number of cars parked before the exit begins.
class ExitRoadTest : public CarCycleTest, public ::testing::WithParamInterface<int> {};

TEST_P(ExitRoadTest, ParkedCarsOneThenZeroLeaveAndTheRestStay) {
    const int parked = GetParam();
    // More spaces than cars: the stage is not won meanwhile.
    Play(10);
    for (int i = 0; i < parked; ++i) {
        Release(0.1f);
        Run(0.3);
    }
    ASSERT_TRUE(RunUntil([this, parked] { return game()->parkingsSecured == parked; }, 3));
    // Weak handles, because the leaving cars are destroyed at the end of the road.
    std::vector<engine::Weak<TracksMovement>> cars;
    std::vector<Vec3> spots;
    for (auto& car : game()->carsParked) {
        cars.emplace_back(car->GetComponent<TracksMovement>());
        spots.push_back(car->transform()->position());
    }
    RailTrack* exit = platform()->endPath;
    engine::Transform* firstNode = exit->nodes[0];

    // As after a won stage: play is frozen, the leaving cars drive anyway.
    game()->gamePaused = true;
    // Started by hand, since with ten spaces no win does it here.
    engine::StartRoutine(game(), game()->MoveParkedCars());
    // The checks at 2.45 s and 2.55 s bracket the moment the first car sets off.
    Run(2.45);
    for (auto& car : cars) EXPECT_FALSE(car->isResetCar);
    EXPECT_EQ(exit->nodes[0], firstNode);
    Run(0.1);
    TracksMovement* firstOut = (parked > 1 ? cars[1] : cars[0]).get();
    EXPECT_TRUE(firstOut->isResetCar);
    EXPECT_EQ(firstOut->track.get(), exit);
    // The exit road's first node is swapped for the last node of the leaving car's space, so the
    // road starts where that car stands. Cars took the lowest space first, so car 1 is in space 1.
    EXPECT_EQ(exit->nodes[0],
              platform()->tracks[static_cast<size_t>(parked > 1 ? 1 : 0)]->nodes.back());
    Run(0.5);
    EXPECT_EQ(cars[0]->isResetCar, true);
    // A leaving car goes only once it is at the end of the exit road.
    std::vector<Vec3> lastSeen(cars.size());
    for (int frame = 0; frame < 180; ++frame) {
        for (size_t i = 0; i < cars.size(); ++i)
            if (cars[i]) lastSeen[i] = cars[i]->transform()->position();
        Step();
    }
    const Vec3 exitEnd = exit->nodes.back()->position();
    for (size_t i = 0; i < cars.size(); ++i) {
        SCOPED_TRACE(i);
        if (i < 2) {
            EXPECT_FALSE(cars[i]);
            EXPECT_LT(glm::distance(lastSeen[i], exitEnd), 0.5f);
        } else {
            EXPECT_FALSE(cars[i]->isResetCar);
            // Compared exactly: a car that stays must not have moved at all.
            EXPECT_EQ(cars[i]->transform()->position(), spots[i]);
        }
    }
}

// One car has no second to go ahead of it; five leave three that must stay.
INSTANTIATE_TEST_SUITE_P(Parked, ExitRoadTest, ::testing::Values(1, 5));

}  // namespace
