// Trigger reports: enter and exit on both sides, and the exit owed when a collider inside is
// disabled or destroyed.
#include "physics_test_util.h"

namespace physicstest {
namespace {

using engine::Collider;
using engine::GameObject;
using engine::Rigidbody;

class TriggerTest : public PhysicsTest {
protected:
    // A crossing zone and a train part that drives through it along x.
    GameObject* Zone(Body body) { return Box("Zone", {0, 0, 0}, {2, 2, 2}, body, true); }
    GameObject* Visitor(Body body, Vec3 start = {-4, 0, 0}) {
        auto* go = Box("Train", start, {1, 1, 1}, body);
        go->SetTag("Train");
        if (auto* rb = go->GetComponent<Rigidbody>()) rb->SetUseGravity(false);
        return go;
    }
};

struct ZoneCase {
    const char* name;
    Body zone;
    Body visitor;
};

class TriggerPassTest : public TriggerTest, public ::testing::WithParamInterface<ZoneCase> {};

TEST_P(TriggerPassTest, EnterThenExitOnBothSides) {
    const ZoneCase& c = GetParam();
    auto* zone = Zone(c.zone);
    auto* visitor = Visitor(c.visitor);
    if (c.visitor == Body::Dynamic)
        visitor->GetComponent<Rigidbody>()->SetVelocity({4, 0, 0});
    else
        visitor->AddComponent<Driver>(Vec3(4, 0, 0));
    Listener* zoneSide = Listen(zone);
    Listener* visitorSide = Listen(visitor);

    Frames(100);  // x from -4 to +4: in the zone between about -1.5 and +1.5
    ASSERT_EQ(zoneSide->reports.size(), 2u);
    EXPECT_EQ(zoneSide->reports[0].kind, Report::TriggerEnter);
    EXPECT_EQ(zoneSide->reports[0].other, "Train");
    EXPECT_EQ(zoneSide->reports[1].kind, Report::TriggerExit);
    // About 0.75 s inside at 4 m/s.
    EXPECT_NEAR(static_cast<double>(zoneSide->reports[1].frame - zoneSide->reports[0].frame), 38,
                2);
    ASSERT_EQ(visitorSide->reports.size(), 2u);
    EXPECT_EQ(visitorSide->reports[0].kind, Report::TriggerEnter);
    EXPECT_EQ(visitorSide->reports[0].other, "Zone");
    EXPECT_EQ(visitorSide->reports[1].kind, Report::TriggerExit);
    EXPECT_EQ(visitorSide->Count(Report::Collision), 0);
    // A trigger pushes nothing: the dynamic visitor kept its speed.
    if (c.visitor == Body::Dynamic) {
        EXPECT_NEAR(visitor->GetComponent<Rigidbody>()->velocity().x, 4, 1e-4f);
    }
}

void PrintTo(const ZoneCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TriggerPassTest,
    ::testing::Values(ZoneCase{"StaticZoneKinematicVisitor", Body::None, Body::Kinematic},
                      ZoneCase{"StaticZoneDynamicVisitor", Body::None, Body::Dynamic},
                      ZoneCase{"KinematicZoneKinematicVisitor", Body::Kinematic, Body::Kinematic},
                      ZoneCase{"KinematicZoneDynamicVisitor", Body::Kinematic, Body::Dynamic}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(TriggerTest, DestroyedInsideTheZoneLeavesIt) {
    auto* zone = Zone(Body::Kinematic);
    auto* first = Visitor(Body::Kinematic, {0, 0, 0.2f});
    auto* second = Visitor(Body::Kinematic, {0, 0, -0.2f});
    Listener* zoneSide = Listen(zone);
    struct ExitCounter : engine::Component {
        explicit ExitCounter(int* n) : exits(n) {}
        void OnTriggerExit(Collider&) override { ++*exits; }
        int* exits;
    };
    int firstExits = 0;
    first->AddComponent<ExitCounter>(&firstExits);
    Frames(3);
    ASSERT_EQ(zoneSide->Count(Report::TriggerEnter), 2);

    // What the zone is told comes with the leaving object still readable.
    struct TagReader : engine::Component {
        void OnTriggerExit(Collider& other) override { tags.push_back(other.tag()); }
        std::vector<std::string> tags;
    };
    auto* reader = zone->AddComponent<TagReader>();
    engine::Destroy(first);
    Frames(1);
    EXPECT_EQ(zoneSide->Count(Report::TriggerExit), 1);
    EXPECT_EQ(reader->tags, std::vector<std::string>{"Train"});
    EXPECT_EQ(firstExits, 0);  // an object on its way out is not told

    Frames(10);  // no second exit for the same touch, and the other one is still inside
    EXPECT_EQ(zoneSide->Count(Report::TriggerExit), 1);
    engine::DestroyImmediate(second);
    EXPECT_EQ(zoneSide->Count(Report::TriggerExit), 2);
    EXPECT_EQ(physics().touchingPairCount(), 0u);
}

TEST_F(TriggerTest, DisabledColliderInsideLeavesAndReentersWhenEnabled) {
    auto* zone = Zone(Body::None);
    auto* visitor = Visitor(Body::Kinematic, {0.5f, 0, 0});
    Listener* zoneSide = Listen(zone);
    Listener* visitorSide = Listen(visitor);
    Frames(2);
    ASSERT_EQ(zoneSide->Count(Report::TriggerEnter), 1);

    auto* collider = visitor->GetComponent<Collider>();
    collider->SetEnabled(false);
    // Told at once, on both sides: the visitor itself stays active.
    EXPECT_EQ(zoneSide->Count(Report::TriggerExit), 1);
    EXPECT_EQ(visitorSide->Count(Report::TriggerExit), 1);
    Frames(5);
    EXPECT_EQ(zoneSide->Count(Report::TriggerEnter), 1);

    collider->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(zoneSide->Count(Report::TriggerEnter), 2);
    EXPECT_EQ(visitorSide->Count(Report::TriggerEnter), 2);

    // Deactivating the visitor's object: the zone is told, the object going to sleep is not.
    visitor->SetActive(false);
    EXPECT_EQ(zoneSide->Count(Report::TriggerExit), 2);
    EXPECT_EQ(visitorSide->Count(Report::TriggerExit), 1);
}

TEST_F(TriggerTest, TriggersNeedABodyAndIgnoreTheirOwnBody) {
    auto* zone = Zone(Body::None);
    auto* wall = Box("Wall", {1.2f, 0, 0}, {1, 1, 1}, Body::None);  // static, half in the zone
    Listener* zoneSide = Listen(zone);
    Listener* wallSide = Listen(wall);

    // A body whose own trigger overlaps its own solid collider.
    GameObject* coinCar = GameObject::Create("CoinCar");
    coinCar->transform()->SetPosition({10, 0, 0});
    coinCar->AddComponent<engine::BoxCollider>();
    auto* sensor = GameObject::Create("Sensor", coinCar->transform());
    auto* sensorBox = sensor->AddComponent<engine::BoxCollider>();
    sensorBox->SetIsTrigger(true);
    coinCar->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Listener* carSide = Listen(coinCar);
    Frames(5);
    EXPECT_TRUE(zoneSide->reports.empty());
    EXPECT_TRUE(wallSide->reports.empty());
    EXPECT_TRUE(carSide->reports.empty());
    EXPECT_EQ(sensorBox->attachedRigidbody(), coinCar->GetComponent<Rigidbody>());

    // Its trigger rides along with it and finds the wall, beside the solid touch.
    coinCar->transform()->SetPosition({2, 0, 0});
    Frames(1);
    ASSERT_EQ(wallSide->Count(Report::TriggerEnter), 1);
    ASSERT_EQ(wallSide->Count(Report::Collision), 1);
    for (const Report& r : wallSide->reports)
        EXPECT_EQ(r.otherCollider, r.kind == Report::TriggerEnter ? "Sensor" : "CoinCar");
    EXPECT_EQ(carSide->Count(Report::TriggerEnter), 1);
    EXPECT_EQ(carSide->Count(Report::Collision), 1);
    EXPECT_TRUE(zoneSide->reports.empty());
}

TEST_F(TriggerTest, SwitchingToTriggerEndsTheSolidTouch) {
    auto* zone = Box("Pad", {0, 0, 0}, {2, 2, 2}, Body::None);
    auto* visitor = Visitor(Body::Kinematic, {0.5f, 0, 0});
    Listener* zoneSide = Listen(zone);
    Frames(2);
    ASSERT_EQ(zoneSide->Count(Report::Collision), 1);
    zone->GetComponent<Collider>()->SetIsTrigger(true);
    Frames(2);
    EXPECT_EQ(zoneSide->Count(Report::TriggerEnter), 1);
    zone->GetComponent<Collider>()->SetIsTrigger(false);
    EXPECT_EQ(zoneSide->Count(Report::TriggerExit), 1);
    Frames(2);
    EXPECT_EQ(zoneSide->Count(Report::Collision), 2);
    (void)visitor;
}

}  // namespace
}  // namespace physicstest
