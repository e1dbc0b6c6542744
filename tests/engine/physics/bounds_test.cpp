// Bounds of colliders without a body: only awake objects are refreshed by the step, so a static
// collider or zone that is moved must be found where it stands now, and not where it was.
#include "engine/physics/Physics.h"
#include "physics_test_util.h"

namespace physicstest {
namespace {

struct MovedCase {
    const char* name;
    bool trigger;
};

class MovedStaticTest : public PhysicsTest, public ::testing::WithParamInterface<MovedCase> {};

TEST_P(MovedStaticTest, FoundWhereItStandsNow) {
    const MovedCase& c = GetParam();
    auto* still = Box("Still", {0, 0, 0}, {1, 1, 1}, Body::None, c.trigger);
    Frames(3);
    still->transform()->SetPosition({0, 0, 10});
    Frames(1);

    engine::RaycastHit hit;
    EXPECT_FALSE(engine::Physics::Raycast({-5, 0, 0}, {1, 0, 0}, &hit, 10, true));
    ASSERT_TRUE(engine::Physics::Raycast({-5, 0, 10}, {1, 0, 0}, &hit, 10, true));
    EXPECT_EQ(hit.collider->gameObject(), still);

    // A kinematic box driven through the old place meets nothing; through the new, it does.
    auto* oldPath = Box("OldPath", {-3, 0, 0}, {1, 1, 1}, Body::Kinematic);
    oldPath->AddComponent<Driver>(Vec3(4, 0, 0));
    auto* newPath = Box("NewPath", {-3, 0, 10}, {1, 1, 1}, Body::Kinematic);
    newPath->AddComponent<Driver>(Vec3(4, 0, 0));
    Listener* oldSide = Listen(oldPath);
    Listener* newSide = Listen(newPath);
    Frames(75);
    EXPECT_TRUE(oldSide->reports.empty());
    ASSERT_FALSE(newSide->reports.empty());
    EXPECT_EQ(newSide->reports[0].other, "Still");
    EXPECT_EQ(newSide->reports[0].kind, c.trigger ? Report::TriggerEnter : Report::Collision);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MovedStaticTest,
                         ::testing::Values(MovedCase{"Solid", false}, MovedCase{"Zone", true}),
                         [](const auto& tp) { return std::string(tp.param.name); });

// A collider moved under a body that stands still (a part slid along its cart), and a body that
// stood still for a while before it moved: both met where they stand now.
TEST_F(PhysicsTest, MovedUnderAStillBodyFoundWhereItStandsNow) {
    auto* zone = Box("Zone", {6, 0, 0}, {1, 1, 1}, Body::None, true);
    Listener* zoneSide = Listen(zone);
    engine::GameObject* cart = engine::GameObject::Create("Cart");
    cart->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    cart->AddComponent<engine::BoxCollider>();
    engine::GameObject* part = engine::GameObject::Create("Part", cart->transform());
    part->transform()->SetLocalPosition({2, 0, 0});
    part->AddComponent<engine::BoxCollider>();
    Frames(5);
    EXPECT_TRUE(zoneSide->reports.empty());

    part->transform()->SetLocalPosition({6, 0, 0});
    Frames(1);
    ASSERT_EQ(zoneSide->Count(Report::TriggerEnter), 1);
    EXPECT_EQ(zoneSide->reports[0].other, "Part");

    auto* parked = Box("Parked", {0, 0, 8}, {1, 1, 1}, Body::Kinematic);
    Frames(5);
    parked->transform()->SetPosition({6, 0, 0.5f});
    Frames(1);
    EXPECT_EQ(zoneSide->Count(Report::TriggerEnter), 2);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({6, 0, 5}, {0, 0, -1}, &hit));
    EXPECT_EQ(hit.collider->gameObject(), parked);
}

}  // namespace
}  // namespace physicstest
