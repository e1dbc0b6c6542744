// Triggers against boxes and spheres: a touch within a centimetre whatever the shapes and their
// turns, a collider offset under its body met where it stands, a resting body kept inside.
#include <cmath>

#include "physics_test_util.h"

namespace physicstest {
namespace {

using engine::GameObject;
using engine::Quat;

class TriggerOverlapTest : public PhysicsTest {};

enum class Shape { Box, Sphere };

struct GapCase {
    const char* name;
    Shape zone, visitor;
    Vec3 zoneTurn, visitorTurn;  // Euler degrees
    Vec3 direction;              // from the zone's centre towards the visitor's
    float contact;               // centre distance at which the shapes meet
};

class TriggerGapTest : public TriggerOverlapTest, public ::testing::WithParamInterface<GapCase> {
protected:
    GameObject* Make(const char* name, Shape shape, Vec3 at, Vec3 turn, bool trigger, Body body) {
        GameObject* go = shape == Shape::Box ? Box(name, at, {1, 1, 1}, body, trigger)
                                             : Sphere(name, at, 0.5f, body);
        go->GetComponent<engine::Collider>()->SetIsTrigger(trigger);
        go->transform()->SetRotation(engine::EulerDegrees(turn));
        return go;
    }
};

// Unit cubes and spheres of radius 0.5; the visitor is a kinematic body standing still.
TEST_P(TriggerGapTest, WithinACentimetreTouchesAndFartherDoesNot) {
    const GapCase& c = GetParam();
    const Vec3 dir = glm::normalize(c.direction);
    struct Gap {
        float gap;
        bool touches;
    };
    for (const Gap g : {Gap{-0.02f, true}, Gap{0.005f, true}, Gap{0.03f, false}}) {
        SCOPED_TRACE(testing::Message() << "gap " << g.gap);
        GameObject* zone = Make("Zone", c.zone, {0, 0, 0}, c.zoneTurn, true, Body::None);
        GameObject* visitor = Make("Visitor", c.visitor, dir * (c.contact + g.gap), c.visitorTurn,
                                   false, Body::Kinematic);
        Listener* zoneSide = Listen(zone);
        Frames(2);
        EXPECT_EQ(zoneSide->Count(Report::TriggerEnter), g.touches ? 1 : 0);
        engine::DestroyImmediate(zone);
        engine::DestroyImmediate(visitor);
        Frames(1);
    }
}

const float kRoot2 = std::sqrt(2.0f);
const float kRoot3 = std::sqrt(3.0f);

void PrintTo(const GapCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, TriggerGapTest,
    ::testing::Values(
        GapCase{"BoxFaceToBoxFace", Shape::Box, Shape::Box, {0, 0, 0}, {0, 0, 0}, {1, 0, 0}, 1},
        // A cube turned 45 degrees about y puts its edge towards the other's face.
        GapCase{"BoxEdgeToBoxFace",
                Shape::Box,
                Shape::Box,
                {0, 0, 0},
                {0, 45, 0},
                {0, 0, 1},
                0.5f + kRoot2 / 2},
        // Two edges across each other (along z and along y): only the axis across both edges
        // holds the gap.
        GapCase{
            "BoxEdgeToBoxEdge", Shape::Box, Shape::Box, {0, 0, 45}, {0, 45, 0}, {1, 0, 0}, kRoot2},
        GapCase{"SphereToBoxFace", Shape::Box, Shape::Sphere, {0, 0, 0}, {0, 0, 0}, {0, 1, 0}, 1},
        GapCase{"SphereToBoxCorner",
                Shape::Box,
                Shape::Sphere,
                {0, 0, 0},
                {0, 0, 0},
                {1, 1, 1},
                kRoot3 / 2 + 0.5f},
        // The box's edge towards the sphere.
        GapCase{"BoxEdgeToSphere",
                Shape::Sphere,
                Shape::Box,
                {0, 0, 0},
                {0, 45, 0},
                {-1, 0, 0},
                0.5f + kRoot2 / 2},
        GapCase{
            "SphereToSphere", Shape::Sphere, Shape::Sphere, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}, 1}),
    [](const auto& tp) { return std::string(tp.param.name); });

// A body's collider on a child object, away from the body: it is met where it stands.
TEST_F(TriggerOverlapTest, AnOffsetColliderMeetsTheTriggerWhereItStands) {
    GameObject* where = Box("AtTheCollider", {3, 0, 0}, {1, 1, 1}, Body::None, true);
    GameObject* body = Box("AtTheBody", {0, 0, 0}, {0.5f, 0.5f, 0.5f}, Body::None, true);
    Listener* whereSide = Listen(where);
    Listener* bodySide = Listen(body);

    GameObject* cart = GameObject::Create("Cart");
    cart->transform()->SetPosition({0, 5, 0});
    cart->AddComponent<engine::Rigidbody>()->SetIsKinematic(true);
    GameObject* bumper = GameObject::Create("Bumper", cart->transform());
    bumper->transform()->SetLocalPosition({3, 0, 0});
    bumper->transform()->SetLocalRotation(engine::EulerDegrees(0, 45, 0));
    bumper->AddComponent<engine::BoxCollider>();
    Frames(1);
    EXPECT_TRUE(whereSide->reports.empty());

    cart->transform()->SetPosition({0, 0, 0});
    Frames(1);
    ASSERT_EQ(whereSide->Count(Report::TriggerEnter), 1);
    EXPECT_EQ(whereSide->reports[0].other, "Bumper");
    EXPECT_TRUE(bodySide->reports.empty());

    // Turned half round, the collider stands at -3.
    cart->transform()->SetRotation(engine::EulerDegrees(0, 180, 0));
    Frames(1);
    EXPECT_EQ(whereSide->Count(Report::TriggerExit), 1);
    EXPECT_TRUE(bodySide->reports.empty());
}

// A dynamic body that comes to rest inside a zone falls asleep there; it is still inside.
TEST_F(TriggerOverlapTest, ABodyAsleepInsideAZoneStaysInside) {
    Floor();
    GameObject* zone = Box("Zone", {0, 1, 0}, {4, 2, 4}, Body::None, true);
    Listener* zoneSide = Listen(zone);
    GameObject* crate = Box("Crate", {0, 0.6f, 0}, {1, 1, 1}, Body::Dynamic);
    Frames(300);  // six seconds: at rest and asleep
    EXPECT_TRUE(crate->GetComponent<engine::Rigidbody>()->IsSleeping());
    EXPECT_EQ(zoneSide->Count(Report::TriggerEnter), 1);
    EXPECT_EQ(zoneSide->Count(Report::TriggerExit), 0);
    EXPECT_EQ(physics().touchingPairCount(), 2u);  // the zone and the floor
}

}  // namespace
}  // namespace physicstest
