// Collision reports: which pairs report, once per touch, on both objects, with the other side's
// details, against the positions of the current step.
#include "physics_test_util.h"

namespace physicstest {
namespace {

using engine::BoxCollider;
using engine::GameObject;
using engine::Rigidbody;

class ContactTest : public PhysicsTest {};

TEST_F(ContactTest, KinematicDrivenAcrossKinematicReportsOneBeginPerTouch) {
    auto* car = Box("Car", {-3, 0, 0}, {1, 1, 1}, Body::Kinematic);
    auto* driver = car->AddComponent<Driver>(Vec3(3, 0, 0));
    auto* train = Box("Train", {0, 0, 0}, {1, 1, 1}, Body::Kinematic);
    Listener* carSide = Listen(car);
    Listener* trainSide = Listen(train);

    Frames(100);  // from x = -3 to x = +3, through the train and out again
    ASSERT_EQ(carSide->Count(Report::Collision), 1);
    ASSERT_EQ(trainSide->Count(Report::Collision), 1);
    EXPECT_EQ(carSide->reports[0].other, "Train");
    EXPECT_EQ(trainSide->reports[0].other, "Car");
    EXPECT_TRUE(carSide->reports[0].otherHasBody);
    EXPECT_EQ(carSide->reports[0].frame, trainSide->reports[0].frame);
    EXPECT_EQ(physics().touchingPairCount(), 0u);

    // Back again: a new touch, a new report.
    driver->velocity_ = Vec3(-3, 0, 0);
    Frames(100);
    EXPECT_EQ(carSide->Count(Report::Collision), 2);
    EXPECT_EQ(trainSide->Count(Report::Collision), 2);
}

struct PairCase {
    const char* name;
    Body mover;
    Body other;
    bool reports;
};

class PairKindTest : public PhysicsTest, public ::testing::WithParamInterface<PairCase> {};

// The mover is put into the other box by its transform; gravity is off so nothing drifts.
TEST_P(PairKindTest, ReportsWhenAtLeastOneHasABody) {
    const PairCase& c = GetParam();
    auto* mover = Box("Mover", {0, 5, 0}, {1, 1, 1}, c.mover);
    auto* other = Box("Other", {0, 0, 0}, {1, 1, 1}, c.other);
    for (auto* go : {mover, other})
        if (auto* rb = go->GetComponent<Rigidbody>()) rb->SetUseGravity(false);
    Listener* moverSide = Listen(mover);
    Listener* otherSide = Listen(other);
    Frames(2);
    mover->transform()->SetPosition({0.5f, 0.3f, 0});
    Frames(5);
    EXPECT_EQ(moverSide->Count(Report::Collision), c.reports ? 1 : 0);
    EXPECT_EQ(otherSide->Count(Report::Collision), c.reports ? 1 : 0);
    EXPECT_EQ(moverSide->Count(Report::TriggerEnter), 0);
}

void PrintTo(const PairCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, PairKindTest,
    ::testing::Values(PairCase{"KinematicKinematic", Body::Kinematic, Body::Kinematic, true},
                      PairCase{"KinematicStatic", Body::Kinematic, Body::None, true},
                      PairCase{"StaticKinematic", Body::None, Body::Kinematic, true},
                      PairCase{"DynamicStatic", Body::Dynamic, Body::None, true},
                      PairCase{"DynamicKinematic", Body::Dynamic, Body::Kinematic, true},
                      PairCase{"DynamicDynamic", Body::Dynamic, Body::Dynamic, true},
                      PairCase{"StaticStatic", Body::None, Body::None, false}),
    [](const auto& tp) { return std::string(tp.param.name); });

// A touch begins when the faces meet, lasts while they press together, and ends once they are
// apart; the next meeting is a new touch.
TEST_F(ContactTest, TouchBeginsOnContactAndEndsWhenApart) {
    auto* a = Box("A", {0, 0, 0}, {1, 1, 1}, Body::Kinematic);
    auto* b = Box("B", {1.1f, 0, 0}, {1, 1, 1}, Body::Kinematic);
    Listener* side = Listen(a);
    const struct {
        float gap;
        size_t touching;
        int begins;
    } rows[] = {{0.1f, 0, 0},  {0.02f, 0, 0}, {0, 1, 1},     {-0.02f, 1, 1},
                {-0.3f, 1, 1}, {0, 1, 1},     {0.05f, 0, 1}, {-0.01f, 1, 2}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.gap);
        b->transform()->SetPosition({1 + row.gap, 0, 0});
        Frames(1);
        EXPECT_EQ(physics().touchingPairCount(), row.touching);
        EXPECT_EQ(side->Count(Report::Collision), row.begins);
    }
}

TEST_F(ContactTest, BallOnFloorReportsOnceWithTheOtherSideAndTheImpactSpeed) {
    auto* floor = Floor();
    auto* ball = Sphere("Ball", {0, 2.5f, 0}, 0.5f, Body::Dynamic);
    Listener* ballSide = Listen(ball);
    Listener* floorSide = Listen(floor);
    Frames(200);  // lands after about 0.64 s, then lies there

    ASSERT_EQ(ballSide->reports.size(), 1u);
    ASSERT_EQ(floorSide->reports.size(), 1u);
    const Report& onBall = ballSide->reports[0];
    const Report& onFloor = floorSide->reports[0];
    const float impact = std::sqrt(2 * 9.81f * 2.0f);

    EXPECT_EQ(onBall.other, "Floor");
    EXPECT_FALSE(onBall.otherHasBody);
    EXPECT_NEAR(onBall.normal.y, 1, 1e-3f);  // the ball is pushed up
    EXPECT_NEAR(onBall.relativeVelocity.y, impact, 0.25f);
    EXPECT_NEAR(onBall.point.y, 0, 0.1f);

    EXPECT_EQ(onFloor.other, "Ball");
    EXPECT_TRUE(onFloor.otherHasBody);
    EXPECT_NEAR(onFloor.normal.y, -1, 1e-3f);
    EXPECT_NEAR(onFloor.relativeVelocity.y, -impact, 0.25f);
    EXPECT_EQ(onBall.frame, onFloor.frame);
}

// A train part placed on its ring each step: the report comes in the step that placed it
// overlapping, at that place, and not for where it stood before or will stand after.
TEST_F(ContactTest, ReportsAreFoundAgainstThePositionsOfTheStep) {
    auto* car = Box("Car", {0, 0, 0}, {1, 1, 1}, Body::Kinematic);
    Listener* carSide = Listen(car);
    auto* cart = Box("Cart", {-10, 0, 0}, {1, 1, 1}, Body::Kinematic);

    struct Placer : engine::Component {
        std::vector<Vec3> path;
        size_t next = 0;
        int64_t overlapFrame = -1;
        void FixedUpdate() override {
            if (next >= path.size()) return;
            transform()->SetPosition(path[next]);
            if (std::abs(path[next].x) < 1) overlapFrame = engine::Time::frameCount();
            ++next;
        }
    };
    auto* placer = cart->AddComponent<Placer>();
    // Jumps past the car without ever overlapping, then lands on it, then leaves.
    placer->path = {{-5, 0, 0}, {-1.2f, 0, 0}, {1.2f, 0, 0}, {5, 0, 0}, {0.6f, 0, 0}, {8, 0, 0}};
    Frames(8);

    ASSERT_EQ(carSide->reports.size(), 1u);
    EXPECT_EQ(carSide->reports[0].frame, placer->overlapFrame);
    // The contact lies in the overlap of the car (-0.5..0.5) and the cart (0.1..1.1).
    EXPECT_GE(carSide->reports[0].point.x, 0.09f);
    EXPECT_LE(carSide->reports[0].point.x, 0.51f);
    EXPECT_NEAR(carSide->reports[0].normal.x, -1, 1e-3f);
}

// The report reaches the collider's object and the body's object; the other side names the
// body's object and the very collider it touched.
TEST_F(ContactTest, CompoundBodyReportsOnTheChildAndTheBody) {
    GameObject* car = GameObject::Create("Car");
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetIsKinematic(true);
    GameObject* bumper = GameObject::Create("Bumper", car->transform());
    bumper->transform()->SetLocalPosition({0, 0, 1});
    bumper->AddComponent<BoxCollider>();
    GameObject* roof = GameObject::Create("Roof", car->transform());
    roof->transform()->SetLocalPosition({0, 1, 0});
    roof->AddComponent<BoxCollider>();
    Listener* carSide = Listen(car);
    Listener* bumperSide = Listen(bumper);
    Listener* roofSide = Listen(roof);

    auto* post = Box("Post", {0, 0, 2.2f}, {1, 1, 1}, Body::None);
    Listener* postSide = Listen(post);
    Frames(2);
    EXPECT_EQ(carSide->reports.size(), 0u);  // the car's own colliders overlap nothing else

    car->transform()->SetPosition({0, 0, 0.4f});
    Frames(3);
    ASSERT_EQ(bumperSide->Count(Report::Collision), 1);
    ASSERT_EQ(carSide->Count(Report::Collision), 1);
    EXPECT_EQ(roofSide->Count(Report::Collision), 0);
    EXPECT_EQ(carSide->reports[0].other, "Post");
    ASSERT_EQ(postSide->Count(Report::Collision), 1);
    EXPECT_EQ(postSide->reports[0].other, "Car");
    EXPECT_EQ(postSide->reports[0].otherCollider, "Bumper");
}

TEST_F(ContactTest, ParkedCarMadeKinematicDoesNotReportAgain) {
    Floor();
    auto* car = Box("Car", {0, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
    Listener* carSide = Listen(car);
    Frames(20);
    ASSERT_EQ(carSide->Count(Report::Collision), 1);
    car->GetComponent<Rigidbody>()->SetIsKinematic(true);
    car->transform()->SetParent(GameObject::Create("Space")->transform());
    car->transform()->SetLocalPosition({0, 0.5f, 0});
    Frames(20);
    EXPECT_EQ(carSide->Count(Report::Collision), 1);
}

TEST_F(ContactTest, HookMayDestroyWhatItTouched) {
    auto* car = Box("Car", {-2, 0, 0}, {1, 1, 1}, Body::Kinematic);
    car->AddComponent<Driver>(Vec3(3, 0, 0));
    Box("Coin", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Body::None);
    struct Collector : engine::Component {
        void OnCollisionEnter(const engine::Collision& c) override {
            engine::DestroyImmediate(c.gameObject());
            ++collected;
        }
        int collected = 0;
    };
    auto* collector = car->AddComponent<Collector>();
    Listener* after = Listen(car);  // after the collector: told nothing once the coin is gone
    Frames(60);
    EXPECT_EQ(collector->collected, 1);
    EXPECT_EQ(after->reports.size(), 0u);
    EXPECT_EQ(world().Find("Coin"), nullptr);
    EXPECT_EQ(physics().touchingPairCount(), 0u);
}

}  // namespace
}  // namespace physicstest
