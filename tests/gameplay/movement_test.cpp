// Movers along paths on their own: completing, looping, crashing into trains, and a leaving car
// smashing the carts it runs into.
#include <gtest/gtest.h>

#include <cmath>

#include "cars_test_util.h"
#include "engine/core/Template.h"
#include "gameplay/Train.h"
#include "gameplay/TrainCart.h"

namespace {

using carstest::BareWorld;
using engine::Vec3;

// 0.09 s per segment at 0.02 s per step: the ratio passes 1 on the fifth moving step.
constexpr float kFiveSteps = 0.09f;

std::vector<Vec3> Line(int nodes) {
    std::vector<Vec3> p;
    for (int i = 0; i < nodes; ++i) p.push_back({2.0f * static_cast<float>(i), 0, 0});
    return p;
}

class MovementTest : public BareWorld {};

class CompletionTest : public MovementTest, public ::testing::WithParamInterface<int> {};

TEST_P(CompletionTest, CompletesOnReachingTheLastNodeAndStopsThere) {
    const int nodes = GetParam();
    RailTrack* path = Path(Line(nodes));
    TracksMovement* car = Car(path, kFiveSteps);
    int finished = 0;
    int64_t finishedFrame = -1;
    car->finishedMovement.Add([&](TracksMovement* m) {
        EXPECT_EQ(m, car);
        ++finished;
        finishedFrame = engine::Time::frameCount();
    });
    // The first step only stamps the start; then five steps per segment.
    const int64_t expected = 5 * (nodes - 1);
    Frames(static_cast<int>(expected));
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(car->isCompleted);
    Frames(1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(finishedFrame, expected);
    EXPECT_TRUE(car->isCompleted);
    EXPECT_EQ(car->currentRailSegmentIndex, nodes - 1);
    // The completing step does not move it: it stands where the last moving step put it.
    const Vec3 at = car->transform()->position();
    EXPECT_NEAR(at.x, 2.0f * static_cast<float>(nodes - 2) + 2.0f * (4 * 0.02f / kFiveSteps),
                1e-4f);
    Frames(20);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(car->transform()->position(), at);
}

INSTANTIATE_TEST_SUITE_P(Nodes, CompletionTest, ::testing::Values(2, 3, 6));

TEST_F(MovementTest, LoopingMoverWrapsBothWays) {
    struct Case {
        bool reverse;
        int32_t wrappedIndex;
        float wrappedRatio;
    };
    for (const Case c : {Case{false, 0, 0.0f}, Case{true, 2, 1.0f}}) {
        SCOPED_TRACE(c.reverse);
        RailTrack* path = Path({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}});
        TracksMovement* mover = Car(path, kFiveSteps);
        mover->isCar = false;
        mover->loopAnimation = true;
        mover->reverse = c.reverse;
        int finished = 0;
        mover->finishedMovement.Add([&](TracksMovement*) { ++finished; });
        Frames(1);
        if (c.reverse) mover->currentRailSegmentRatio = 1;
        // Forward: three segments of five steps each, the last one back to node 0. Backward:
        // the first segment change already leaves index 0.
        Frames(c.reverse ? 5 : 15);
        EXPECT_EQ(mover->currentRailSegmentIndex, c.wrappedIndex);
        EXPECT_FLOAT_EQ(mover->currentRailSegmentRatio, c.wrappedRatio);
        EXPECT_FALSE(mover->isCompleted);
        Frames(40);
        EXPECT_EQ(finished, 0);
        EXPECT_FALSE(mover->isCompleted);
        engine::Destroy(mover->gameObject());
        engine::Destroy(path->gameObject());
        Frames(1);
    }
}

TEST_F(MovementTest, InterpolatedCarTurnsBetweenItsNodes) {
    RailTrack* path = Path({{0, 0, 0}, {0, 0, 4}, {4, 0, 4}});
    path->nodes[1]->SetRotation(engine::EulerDegrees(0, 90, 0));
    TracksMovement* car = Car(path, 1.0f);
    car->interpolateRotation = true;
    Frames(26);  // half of segment 0
    const float yaw = engine::ToEulerDegrees(car->transform()->rotation()).y;
    EXPECT_NEAR(yaw, 45, 2);
    car->interpolateRotation = false;
    Frames(1);
    EXPECT_NEAR(engine::ToEulerDegrees(car->transform()->rotation()).y, 0, 1e-3f);
}

TEST_F(MovementTest, TrainHitsADrivingCarButNotAParkedOne) {
    struct Case {
        const char* what;
        bool parkFirst;
        int crashes;
    };
    for (const Case c : {Case{"driving", false, 1}, Case{"parked", true, 0}}) {
        SCOPED_TRACE(c.what);
        RailTrack* path = Path({{-4, 0, 0}, c.parkFirst ? Vec3{-2, 0, 0} : Vec3{4, 0, 0}});
        TracksMovement* car = Car(path, 0.5f);
        int crashes = 0;
        car->onCrash.Add([&](TracksMovement* m) {
            EXPECT_EQ(m, car);
            ++crashes;
        });
        engine::GameObject* part = TrainPart({0, 0, 0});
        Frames(40);
        if (c.parkFirst) {
            ASSERT_TRUE(car->isCompleted);
            // The train runs into the parked car.
            part->transform()->SetPosition(car->transform()->position() + Vec3(0, 0, 0.5f));
            Frames(5);
        }
        EXPECT_EQ(crashes, c.crashes);
        EXPECT_EQ(car->crashed, c.crashes > 0);
        if (c.crashes > 0) {
            // A crashed car stops where it was hit.
            const Vec3 at = car->transform()->position();
            EXPECT_LT(at.x, 0);
            Frames(10);
            EXPECT_EQ(car->transform()->position(), at);
            EXPECT_FALSE(car->isCompleted);
        }
        engine::Destroy(car->gameObject());
        engine::Destroy(part);
        engine::Destroy(path->gameObject());
        Frames(1);
    }
}

TEST_F(MovementTest, LeavingCarSmashesTheHitCartAndTheOnesBehindAndDrivesOn) {
    engine::GameObject* centre = engine::GameObject::Create("Centre");
    engine::GameObject* loco = TrainPart({0, 0, 0});
    auto* train = loco->AddComponent<Train>();
    auto* head = loco->AddComponent<TrainCart>();
    head->parentTrain = train;
    head->isMainLocomotive = true;
    engine::Template cart("Cart", [](engine::GameObject& root) {
        root.SetTag("Train");
        BareWorld::Kinematic(&root, {0.62f, 0.8f, 1.35f});
    });
    // Speed 0: the train stands with its locomotive at angle 0 and cart k at -(k + 1) * 15.
    std::vector<engine::GameObject*> parts = train->InitializeTrain(
        4, cart, centre->transform(), 5, false, 0, 0, nullptr, engine::Template());
    ASSERT_EQ(parts.size(), 5u);
    ASSERT_EQ(train->trainCarts.size(), 4u);
    std::vector<engine::Weak<engine::GameObject>> alive(parts.begin(), parts.end());

    // A radial road through cart 2 only.
    const float a = glm::radians(-45.0f);
    const Vec3 dir(std::sin(a), 0, std::cos(a));
    const Vec3 lift = Train::movementOffset;
    RailTrack* path = Path({dir * 2.5f + lift, dir * 5.0f + lift, dir * 8.5f + lift});
    TracksMovement* car = Car(nullptr, 2.5f);
    car->transform()->SetPosition(path->nodes[0]->position());
    car->track = path;
    int crashes = 0;
    car->onCrash.Add([&](TracksMovement*) { ++crashes; });
    Frames(1);
    car->RestartCarMovement();
    EXPECT_TRUE(car->isResetCar);
    EXPECT_FLOAT_EQ(car->movementSpeed, 0.4f);
    engine::Weak<TracksMovement> driving(car);
    Frames(45);

    EXPECT_EQ(crashes, 0);
    // It drove through to the end of its road, and went there.
    EXPECT_FALSE(driving);
    EXPECT_TRUE(alive[0]);
    EXPECT_TRUE(alive[1]);
    EXPECT_TRUE(alive[2]);
    EXPECT_FALSE(alive[3]);
    EXPECT_FALSE(alive[4]);
    EXPECT_EQ(train->trainCarts.size(), 2u);
}

}  // namespace
