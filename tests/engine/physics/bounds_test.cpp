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

}  // namespace
}  // namespace physicstest
