// Colliders: shapes with their centre and lossy scale, compounds under a body, static colliders,
// and rays against where transforms stand.
#include "engine/physics/Physics.h"
#include "physics_test_util.h"

namespace physicstest {
namespace {

using engine::BoxCollider;
using engine::CapsuleCollider;
using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;
using engine::SphereCollider;

class ColliderTest : public PhysicsTest {};

// A body dropped on the floor comes to rest where its scaled and offset shape touches it.
struct RestCase {
    // Becomes the tail of the generated test's name, so GoogleTest needs it unique and made of
    // letters, digits and underscores.
    const char* name;
    // Goes on the parent, so the shape can learn of it only through the hierarchy.
    Vec3 parentScale;
    // A plain function pointer: the lambdas that fill it must capture nothing.
    void (*make)(GameObject*);
    // World height of the object's origin at rest, which need not be the centre of the shape.
    float restY;
};

class ShapeRestTest : public PhysicsTest, public ::testing::WithParamInterface<RestCase> {};

// The shape is built by the case and left to fall for 200 frames of 0.02 s, 4 s in all. The
// longest drop, 4.5 m for the offset box, takes about 0.96 s, and the rest is time to settle.
TEST_P(ShapeRestTest, RestsOnItsScaledShape) {
    const RestCase& c = GetParam();
    Floor();
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetLocalScale(c.parentScale);
    GameObject* go = GameObject::Create("Body", parent->transform());
    // A world position, so the drop starts at 4 whatever the parent's scale.
    go->transform()->SetPosition({0, 4, 0});
    c.make(go);
    go->AddComponent<Rigidbody>();
    Frames(200);
    EXPECT_NEAR(go->transform()->position().y, c.restY, 0.03f);
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RestCase; without it a failing case would be printed as raw bytes.
void PrintTo(const RestCase& c, std::ostream* os) {
    *os << c.name;
}

// The heights are half extents after scaling. A unit box gives 0.5 and doubles to 1 under a parent
// of scale 2; the capsule goes from 1 to 2 the same way. The sphere under {1, 3, 1} rests at 0.5 *
// 3 = 1.5, so the scale of 3 counts and not the 1 of the other axes.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeRestTest,
    ::testing::Values(
        RestCase{"UnitBox", {1, 1, 1}, [](GameObject* g) { g->AddComponent<BoxCollider>(); }, 0.5f},
        RestCase{"BoxUnderScaledParent",
                 {2, 2, 2},
                 [](GameObject* g) { g->AddComponent<BoxCollider>(); },
                 1.0f},
        RestCase{"FlatBox",
                 {1, 1, 1},
                 [](GameObject* g) {
                     g->AddComponent<BoxCollider>()->SetSize({2, 0.4f, 2});
                 },
                 0.2f},
        RestCase{"BoxWithCentreOffset",
                 {1, 1, 1},
                 [](GameObject* g) {
                     // The box now hangs 1 above the origin, with its underside at y + 0.5. That
                     // meets the floor's top at 0 when y is -0.5, so the origin itself ends below
                     // the floor.
                     g->AddComponent<BoxCollider>()->SetCentre({0, 1, 0});
                 },
                 -0.5f},
        RestCase{"SphereTallScale",
                 {1, 3, 1},
                 [](GameObject* g) { g->AddComponent<SphereCollider>(); },
                 1.5f},
        RestCase{"UprightCapsule",
                 {1, 1, 1},
                 [](GameObject* g) { g->AddComponent<CapsuleCollider>(); },
                 1.0f},
        RestCase{"CapsuleUnderScaledParent",
                 {2, 2, 2},
                 [](GameObject* g) { g->AddComponent<CapsuleCollider>(); },
                 2.0f}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(ColliderTest, ResizedShapeIsRebuiltBeforeTheNextStep) {
    Floor();
    auto* go = Box("Box", {0, 3, 0}, {1, 1, 1}, Body::Dynamic);
    Frames(150);
    ASSERT_NEAR(go->transform()->position().y, 0.5f, 0.02f);
    // The box grows about its centre: at y = 0.5 its underside goes from 0 to -1, inside the
    // floor, and the contact has to lift it to 1.5.
    go->GetComponent<BoxCollider>()->SetSize({1, 3, 1});
    // A body that has lain still may be asleep, and the new overlap is resolved only if it takes
    // part in the step.
    go->GetComponent<Rigidbody>()->WakeUp();
    Frames(150);
    EXPECT_NEAR(go->transform()->position().y, 1.5f, 0.03f);
}

// A car-like body: colliders on child objects move with the body and never touch each other.
TEST_F(ColliderTest, ChildCollidersBelongToTheNearestBodyAbove) {
    Floor();
    GameObject* car = GameObject::Create("Car");
    car->transform()->SetPosition({0, 3, 0});
    auto* rb = car->AddComponent<Rigidbody>();
    GameObject* front = GameObject::Create("Front", car->transform());
    // Front spans z 0.1 to 1.1 and Back -0.8 to 0.2, so they share 0.1. Two separate bodies would
    // be pushed apart there.
    front->transform()->SetLocalPosition({0, 0, 0.6f});
    front->AddComponent<BoxCollider>();
    GameObject* back = GameObject::Create("Back", car->transform());
    back->transform()->SetLocalPosition({0, 0, -0.3f});  // overlaps the front box
    back->AddComponent<BoxCollider>();
    // A child with its own body is not part of the car.
    GameObject* loose = GameObject::Create("Loose", car->transform());
    loose->transform()->SetLocalPosition({3, 0, 0});
    loose->AddComponent<BoxCollider>();
    auto* looseBody = loose->AddComponent<Rigidbody>();
    // With no gravity of its own, a world height that still reads 3 at the end shows that the
    // car's drop to 0.5 did not move this body.
    looseBody->SetUseGravity(false);

    Frames(150);
    EXPECT_EQ(front->GetComponent<Collider>()->attachedRigidbody(), rb);
    EXPECT_EQ(loose->GetComponent<Collider>()->attachedRigidbody(), looseBody);
    EXPECT_NEAR(car->transform()->position().y, 0.5f, 0.02f);
    // 0.6 + 0.3: the children keep their local spacing in spite of the overlap.
    EXPECT_NEAR(front->transform()->position().z - back->transform()->position().z, 0.9f, 1e-4f);
    EXPECT_GT(std::abs(glm::dot(car->transform()->up(), Vec3(0, 1, 0))), 0.999f);
    // The loose body floats where it was, carried down only by its parent's fall.
    EXPECT_NEAR(loose->transform()->position().y, 3, 1e-3f);
}

TEST_F(ColliderTest, ColliderMovedOutFromUnderItsBodyBecomesStatic) {
    Floor();
    GameObject* body = GameObject::Create("Body");
    body->transform()->SetPosition({0, 3, 0});
    body->AddComponent<BoxCollider>();
    auto* rb = body->AddComponent<Rigidbody>();
    GameObject* wing = GameObject::Create("Wing", body->transform());
    wing->transform()->SetLocalPosition({2, 0, 0});
    auto* wingCollider = wing->AddComponent<BoxCollider>();
    Frames(1);
    ASSERT_EQ(wingCollider->attachedRigidbody(), rb);

    // Unparenting keeps the world position, so the wing stays near {2, 3, 0} while the body falls
    // on without it.
    wing->transform()->SetParent(nullptr);
    Frames(150);
    EXPECT_EQ(wingCollider->attachedRigidbody(), nullptr);
    EXPECT_NEAR(body->transform()->position().y, 0.5f, 0.02f);
    // The one step before the split moved both down by g * dt * dt, about 0.004; after it the wing
    // must not fall further.
    EXPECT_NEAR(wing->transform()->position().y, 3 - 0.02f * 0.02f * 9.81f, 0.01f);

    // A ball dropped on the wing rests on it: the wing is a static collider now.
    auto* ball = Sphere("Ball", {2, 5, 0}, 0.25f, Body::Dynamic);
    Frames(150);
    // Half the wing's height plus the ball's radius: 0.5 + 0.25.
    EXPECT_NEAR(ball->transform()->position().y, wing->transform()->position().y + 0.75f, 0.03f);
}

TEST_F(ColliderTest, BodyAddedLaterTakesOverTheCollidersBelowIt) {
    Floor();
    GameObject* root = GameObject::Create("Root");
    root->transform()->SetPosition({0, 3, 0});
    GameObject* child = GameObject::Create("Child", root->transform());
    auto* collider = child->AddComponent<BoxCollider>();
    Frames(20);
    EXPECT_EQ(collider->attachedRigidbody(), nullptr);
    // Exact equality holds because no body drives this transform yet.
    EXPECT_EQ(child->transform()->position().y, 3);

    // The body goes on the root, above a collider that already exists as a static one, and has to
    // claim it from there.
    auto* rb = root->AddComponent<Rigidbody>();
    Frames(150);
    EXPECT_EQ(collider->attachedRigidbody(), rb);
    EXPECT_NEAR(root->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(ColliderTest, RaycastSeesTransformsAsTheyStandNow) {
    Floor();
    auto* target = Box("Target", {0, 1, 5}, {1, 1, 1}, Body::Kinematic);
    // Stands between the ray's origin and the target, its near face at z = 1.5, so it would be the
    // first hit if triggers counted.
    auto* zone = Box("Zone", {0, 1, 2}, {2, 2, 1}, Body::None, true);
    (void)zone;

    engine::RaycastHit hit;
    // Triggers are left out by default: the hit is the target's near face, 5 - 0.5 = 4.5 away.
    ASSERT_TRUE(engine::Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit));
    EXPECT_EQ(hit.collider->gameObject(), target);
    EXPECT_EQ(hit.rigidbody, target->GetComponent<Rigidbody>());
    EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1, 1e-3f);

    // The last argument lets triggers answer, and the nearer zone wins. The 100 before it is the
    // ray's reach.
    ASSERT_TRUE(engine::Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit, 100, true));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Zone");

    // Moved this frame, before any step: the ray already finds it there.
    target->transform()->SetPosition({0, 1, 8});
    ASSERT_TRUE(engine::Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit));
    EXPECT_NEAR(hit.distance, 7.5f, 1e-3f);
    // A reach of 7 falls short of the face at 7.5.
    EXPECT_FALSE(engine::Physics::Raycast({0, 1, 0}, {0, 0, 1}, &hit, 7));

    ASSERT_TRUE(engine::Physics::Raycast({0, 5, 0}, {0, -1, 0}, &hit));
    EXPECT_EQ(hit.collider->gameObject()->name(), "Floor");
    EXPECT_EQ(hit.rigidbody, nullptr);
    // A zero direction gives no line to follow and must come back as a miss.
    EXPECT_FALSE(engine::Physics::Raycast({0, 5, 0}, {0, 0, 0}, &hit));
}

}  // namespace
}  // namespace physicstest
