// Bodies and colliders follow their objects: disabled with them, gone when destroyed, kept
// across scene unloads with a surviving object.
#include "physics_test_util.h"

namespace physicstest {
namespace {

using engine::GameObject;
using engine::Rigidbody;

class PhysicsLifecycleTest : public PhysicsTest {};

TEST_F(PhysicsLifecycleTest, DeactivatedObjectStopsAndResumesFromItsTransform) {
    Floor();
    auto* box = Box("Box", {0, 8, 0}, {1, 1, 1}, Body::Dynamic);
    // After 0.4 s the box is still in the air, falling at about 3.9 m/s, which gives the later
    // check for rest something to lose.
    Frames(20);
    EXPECT_EQ(physics().bodyCount(), 1u);
    box->SetActive(false);
    // No frame runs in between: deactivating takes the body and its collider out at once.
    EXPECT_EQ(physics().bodyCount(), 0u);
    EXPECT_EQ(physics().colliderCount(), 1u);  // the floor
    const Vec3 heldAt = box->transform()->position();
    Frames(30);
    EXPECT_EQ(box->transform()->position(), heldAt);

    // Moved while asleep, it starts again from there, at rest.
    box->transform()->SetPosition({4, 3, 0});
    box->SetActive(true);
    EXPECT_EQ(box->GetComponent<Rigidbody>()->velocity(), Vec3(0));
    Frames(1);
    EXPECT_NEAR(box->transform()->position().x, 4, 1e-5f);
    // One step from rest moves it g * dt * dt, about 0.004. Had the old speed survived, the step
    // would be about 0.08 and miss the tolerance.
    EXPECT_NEAR(box->transform()->position().y, 3 - 9.81f * 0.02f * 0.02f, 1e-4f);
    Frames(150);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsLifecycleTest, DestroyedBodyLeavesTheWorld) {
    auto* floor = Floor();
    Listener* floorSide = Listen(floor);
    auto* doomed = Box("Doomed", {0, 3, 0}, {1, 1, 1}, Body::Dynamic);
    auto* child = GameObject::Create("Child", doomed->transform());
    child->AddComponent<engine::SphereCollider>();
    Frames(5);
    EXPECT_EQ(physics().bodyCount(), 1u);
    // Floor, box and the child's sphere; the child adds a collider but no body.
    EXPECT_EQ(physics().colliderCount(), 3u);

    engine::Destroy(doomed);
    EXPECT_EQ(physics().bodyCount(), 1u);  // destruction waits for the end of the frame
    Frames(1);
    EXPECT_EQ(physics().bodyCount(), 0u);
    // The child's sphere has gone along with its parent, leaving the floor.
    EXPECT_EQ(physics().colliderCount(), 1u);
    // 2 s, well beyond the 0.7 s or so the box would have needed to land.
    Frames(100);
    EXPECT_TRUE(floorSide->reports.empty());  // nothing of it ever landed
}

TEST_F(PhysicsLifecycleTest, SurvivorKeepsItsBodyAcrossASceneUnload) {
    engine::Scene* persistentFloorScene = world().CreateScene("Stage");
    // New objects go to the active scene, so this must come before they are made; otherwise the
    // unload below would not concern them.
    world().SetActiveScene(persistentFloorScene);
    auto* floor = Floor();
    engine::DontDestroyOnLoad(floor);
    auto* survivor = Box("Survivor", {0, 5, 0}, {1, 1, 1}, Body::Dynamic);
    engine::DontDestroyOnLoad(survivor);
    Listener* survivorSide = Listen(survivor);
    // Not marked to persist: it is the one body that the unload has to remove.
    Box("Local", {3, 5, 0}, {1, 1, 1}, Body::Dynamic);
    Frames(10);
    ASSERT_EQ(physics().bodyCount(), 2u);

    world().DestroyScene(persistentFloorScene);
    EXPECT_EQ(physics().bodyCount(), 1u);
    Frames(150);
    EXPECT_NEAR(survivor->transform()->position().y, 0.5f, 0.02f);
    // The survivor was still falling when the scene went, so its landing is the single touch, and
    // it also shows that the listener came through.
    EXPECT_EQ(survivorSide->Count(Report::Collision), 1);
}

TEST_F(PhysicsLifecycleTest, DisabledRigidbodyLeavesItsCollidersStatic) {
    Floor();
    auto* box = Box("Box", {0, 4, 0}, {1, 1, 1}, Body::Dynamic);
    auto* rb = box->GetComponent<Rigidbody>();
    Frames(10);
    rb->SetEnabled(false);
    // Read right after disabling, with no step between, so that the exact comparison below is
    // fair.
    const float heldAt = box->transform()->position().y;
    Frames(20);
    EXPECT_EQ(box->transform()->position().y, heldAt);
    // The collider stays but belongs to no body now, the same state as one that never had a
    // Rigidbody above it.
    EXPECT_EQ(box->GetComponent<engine::Collider>()->attachedRigidbody(), nullptr);
    rb->SetEnabled(true);
    Frames(150);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsLifecycleTest, EngineShutdownWithEverythingInPlace) {
    Floor();
    // Spans y from -0.5 to 2.5, so the lowest pieces start inside it and touches are under way
    // before the shutdown.
    auto* zone = Box("Zone", {0, 1, 0}, {3, 3, 3}, Body::None, true);
    Listen(zone);
    for (int i = 0; i < 5; ++i)
        Box("Piece", {0.3f * static_cast<float>(i), static_cast<float>(1 + i), 0},
            {0.5f, 0.5f, 0.5f}, Body::Dynamic);
    Frames(30);
    // The fixture's destructor resets the pointer again, which does nothing once it is empty.
    engine_.reset();  // objects, then the world: nothing left dangling for the sanitizers
    // Getting this far without a crash is the result being tested.
    SUCCEED();
}

}  // namespace
}  // namespace physicstest
