// The queue lane through the moments that freeze play or rebuild the stage: no car of the queue
// ever stands on another car, and the parked cars that leave after a won stage are seen leaving.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/RailTrack.h"
#include "gameplay/TracksMovement.h"
#include "progression_test_util.h"

namespace {

using engine::Vec3;

// A car's footprint on the ground, from its model's bounds.
struct Footprint {
    float minX, maxX, minZ, maxZ;
    bool Overlaps(const Footprint& o) const {
        return minX < o.maxX && o.minX < maxX && minZ < o.maxZ && o.minZ < maxZ;
    }
};

Footprint FootprintOf(engine::GameObject* car) {
    Footprint f{1e9f, -1e9f, 1e9f, -1e9f};
    for (engine::MeshRenderer* r : car->GetComponentsInChildren<engine::MeshRenderer>(false)) {
        if (!r->mesh()) continue;
        const engine::Bounds& b = r->mesh()->bounds();
        for (int i = 0; i < 4; ++i) {
            const Vec3 corner{i & 1 ? b.max.x : b.min.x, 0, i & 2 ? b.max.z : b.min.z};
            const Vec3 w = r->transform()->TransformPoint(corner);
            f.minX = std::min(f.minX, w.x);
            f.maxX = std::max(f.maxX, w.x);
            f.minZ = std::min(f.minZ, w.z);
            f.maxZ = std::max(f.maxZ, w.z);
        }
    }
    return f;
}

class LaneTest : public progtest::ProgressionTest {
protected:
    // In play with the trains gone, so that only what a test does happens.
    void PlayWithoutTrains() {
        Play();
        for (auto& part : settings()->currentTrains)
            if (engine::GameObject* go = part.get()) engine::Destroy(go);
        Run(0.2);
    }
    TracksMovement* Release() {
        game()->SpawnCar();
        game()->DriveCar();
        return game()->currentCarMovement.get();
    }

    // Every shown car that is neither parked nor leaving.
    std::vector<engine::GameObject*> CarsOnTheRoad() {
        std::vector<engine::GameObject*> out;
        for (TracksMovement* m : engine::FindObjectsOfType<TracksMovement>(false)) {
            if (!m->isCar || m->isCompleted || m->isResetCar || m->crashed) continue;
            if (m->gameObject()->isDestroying()) continue;
            out.push_back(m->gameObject());
        }
        return out;
    }
    // A waiting car that stands on any other car, as text; empty when there is none.
    std::string QueueOverlap() {
        GameLevel* level = platform();
        if (!level) return {};
        const std::vector<engine::GameObject*> road = CarsOnTheRoad();
        for (size_t k = 0; k < level->carQueue.size(); ++k) {
            engine::GameObject* waiting = level->carQueue[k].get();
            if (!waiting || waiting->isDestroying()) continue;
            const Footprint mine = FootprintOf(waiting);
            for (engine::GameObject* other : road)
                if (other != waiting && FootprintOf(other).Overlaps(mine))
                    return "queue place " + std::to_string(k) + " at z " +
                           std::to_string(waiting->transform()->position().z) + " on a car at z " +
                           std::to_string(other->transform()->position().z);
        }
        return {};
    }
    // Runs, checking the lane at every frame; false (with the frame's finding) on an overlap.
    ::testing::AssertionResult LaneClearFor(double seconds) {
        const double until = engine::Time::timeAsDouble() + seconds;
        while (engine::Time::timeAsDouble() < until) {
            Step();
            const std::string found = QueueOverlap();
            if (!found.empty())
                return ::testing::AssertionFailure()
                       << found << " at t " << engine::Time::timeAsDouble();
        }
        return ::testing::AssertionSuccess();
    }
};

// The last crash comes just after a car left the barrier: play freezes with that car still in the
// lane, and the queue behind it must freeze too, through the lose panel and whatever follows.
enum class After { Continue, Replay };

class LaneAfterLossTest : public LaneTest, public ::testing::WithParamInterface<After> {};

TEST_P(LaneAfterLossTest, NoQueuedCarStandsOnTheCarReleasedBeforeTheLastCrash) {
    PlayWithoutTrains();
    game()->carCount = 1;
    TracksMovement* doomed = Release();
    ASSERT_TRUE(LaneClearFor(1.0));
    TracksMovement* justOut = Release();
    engine::Weak<engine::GameObject> justOutCar(justOut->gameObject());
    ASSERT_TRUE(LaneClearFor(0.06));
    doomed->ForceCrash();
    ASSERT_TRUE(game()->gamePaused);
    ASSERT_TRUE(LaneClearFor(3.5));
    ASSERT_TRUE(game()->losePanel->gameObject()->activeSelf());
    // The car stays where play froze it.
    ASSERT_TRUE(justOutCar);
    EXPECT_EQ(justOut->currentRailSegmentIndex, 0);

    if (GetParam() == After::Continue) {
        game()->ContinueGame();
        EXPECT_FALSE(game()->gamePaused);
        ASSERT_TRUE(LaneClearFor(1.0));
        // The shift was finished once play went on: every waiting car on its place.
        for (size_t k = 0; k < platform()->carQueue.size(); ++k)
            EXPECT_LT(glm::distance(platform()->carQueue[k]->transform()->position(),
                                    platform()->carStartQueuePositions[k]->position()),
                      1e-3f)
                << "place " << k;
        EXPECT_GT(
            static_cast<float>(justOut->currentRailSegmentIndex) + justOut->currentRailSegmentRatio,
            0.1f);
    } else {
        game()->RestartGame();
        ASSERT_TRUE(LaneClearFor(0.5));
        EXPECT_FALSE(justOutCar);
        game()->HideAndPlay();
    }
    // Play goes on as usual, releases cutting each other's shifts short.
    const double t = engine::Time::timeAsDouble();
    game()->spawnCarEvery = 0.1f;
    Script().PressAt(t + 0.05, {270, 600}).ReleaseAt(t + 0.7, {270, 600});
    EXPECT_TRUE(LaneClearFor(2.0));
}

std::string AfterName(const ::testing::TestParamInfo<After>& p) {
    return p.param == After::Continue ? "Continue" : "Replay";
}

INSTANTIATE_TEST_SUITE_P(Loss, LaneAfterLossTest, ::testing::Values(After::Continue, After::Replay),
                         AfterName);

// A bot that races the trains loses, continues, replays and wins in a few minutes of play; the
// lane is checked at every frame of it.
TEST_F(LaneTest, AnEagerRunNeverStacksTheQueue) {
    Start(5);
    // A small budget, so that races lost end attempts.
    game()->maxCards = 8;
    game()->carCount = 8;
    AutoPlayer& bot = AutoPlayer::Install(*engine_, 5, AutoStyle::Eager);
    EXPECT_TRUE(LaneClearFor(150));
    EXPECT_GT(bot.stats().attemptsLost, 0);
    EXPECT_GT(bot.stats().stagesWon, 0);
    EXPECT_GT(bot.loseTaps(), 0);
}

// A stage won by cars the car cycle parked: cars 1 and 0 drive off the spaces in sight of the
// camera, before the camera leaves for the next stage.
TEST_F(LaneTest, ParkedCarsLeaveInSightAfterAWonStage) {
    PlayWithoutTrains();
    const int spaces = platform()->numberOfParkings;
    ASSERT_GE(spaces, 2);
    for (int i = 0; i < spaces; ++i) {
        TracksMovement* car = Release();
        ASSERT_TRUE(car);
        car->movementSpeed = 0.2f;
        const double until = engine::Time::timeAsDouble() + 5;
        while (!car->isCompleted && engine::Time::timeAsDouble() < until) Step();
        ASSERT_TRUE(car->isCompleted);
    }
    ASSERT_TRUE(game()->gamePaused);
    ASSERT_TRUE(game()->winLevelRoutine.IsRunning());
    const double won = engine::Time::timeAsDouble();
    GameLevel* level = platform();
    std::vector<engine::Weak<engine::GameObject>> cars;
    std::vector<Vec3> spots;
    for (auto& car : game()->carsParked) {
        cars.emplace_back(car.get());
        spots.push_back(car->transform()->position());
    }
    engine::Camera* camera = game()->playerCamera;
    // How far each car got from its space while the camera still looked at this stage.
    std::vector<float> seenAway(cars.size(), 0);
    while (engine::Time::timeAsDouble() < won + 6) {
        Step();
        if (platform() != level) continue;
        for (size_t i = 0; i < cars.size(); ++i) {
            if (!cars[i]) continue;
            const Vec3 at = cars[i]->transform()->position();
            const Vec3 v = camera->WorldToViewportPoint(at);
            if (v.x < 0 || v.x > 1 || v.y < 0 || v.y > 1 || v.z <= 0) continue;
            seenAway[i] = std::max(seenAway[i], glm::distance(at, spots[i]));
        }
    }
    EXPECT_GT(seenAway[0], 3.0f);
    EXPECT_GT(seenAway[1], 3.0f);
    for (size_t i = 2; i < cars.size(); ++i) EXPECT_LT(seenAway[i], 1e-3f) << "car " << i;
    for (auto& car : cars) EXPECT_FALSE(car);
}

}  // namespace
