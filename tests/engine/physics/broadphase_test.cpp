// The broadphase past the count of colliders it first holds: touches carry on, new ones form,
// rays find what was added last.
#include "engine/physics/Physics.h"
#include "physics_test_util.h"

namespace physicstest {
namespace {

using engine::GameObject;

class BroadphaseTest : public PhysicsTest {};

TEST_F(BroadphaseTest, ThousandsOfCollidersKeepEveryTouch) {
    GameObject* zone = Box("Zone", {0, 0, 0}, {2, 2, 2}, Body::None, true);
    GameObject* visitor = Box("Visitor", {0.5f, 0, 0}, {1, 1, 1}, Body::Kinematic);
    GameObject* wall = Box("Wall", {-3, 0, 0}, {1, 1, 1}, Body::None);
    Listener* zoneSide = Listen(zone);
    Listener* wallSide = Listen(wall);
    GameObject* pusher = Box("Pusher", {-3.9f, 0, 0}, {1, 1, 1}, Body::Kinematic);
    Frames(2);
    ASSERT_EQ(zoneSide->Count(Report::TriggerEnter), 1);
    ASSERT_EQ(wallSide->Count(Report::Collision), 1);

    // A field of posts, three to a metre along z, far more than the first broadphase holds.
    constexpr int kPosts = 3000;
    for (int i = 0; i < kPosts; ++i)
        Box("Post" + std::to_string(i), {10, 0, 0.34f * static_cast<float>(i)}, {0.3f, 0.3f, 0.3f},
            Body::None);
    Frames(2);
    EXPECT_EQ(zoneSide->reports.size(), 1u);  // no exit, no second enter
    EXPECT_EQ(wallSide->reports.size(), 1u);
    EXPECT_EQ(physics().touchingPairCount(), 2u);

    // The last post answers a ray and meets a body as any other.
    const float lastZ = 0.34f * (kPosts - 1);
    engine::RaycastHit hit;
    ASSERT_TRUE(engine::Physics::Raycast({10, 5, lastZ}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Post" + std::to_string(kPosts - 1));
    visitor->transform()->SetPosition({10, 0.5f, lastZ});
    Frames(1);
    EXPECT_EQ(zoneSide->Count(Report::TriggerExit), 1);
    Listener* visitorSide = Listen(visitor);
    visitor->transform()->SetPosition({10, 0.55f, lastZ});
    Frames(1);
    pusher->transform()->SetPosition({-20, 0, 0});
    Frames(1);
    EXPECT_EQ(wallSide->reports.size(), 1u);
    EXPECT_EQ(physics().touchingPairCount(), 2u);  // the visitor on the last two posts
    EXPECT_TRUE(visitorSide->reports.empty());     // the touch began before it listened
}

}  // namespace
}  // namespace physicstest
