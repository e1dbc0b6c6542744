// Rigid bodies: gravity and resting, forces in each mode, explosions, the kinematic switch.
#include <cmath>

#include "physics_test_util.h"

namespace physicstest {
namespace {

using engine::ForceMode;
using engine::Rigidbody;

class RigidbodyTest : public PhysicsTest {};

TEST_F(RigidbodyTest, BoxFallsFreelyThenRestsOnTheFloor) {
    Listener* floor = Listen(Floor());
    auto* box = Box("Box", {0, 5, 0}, {1, 1, 1}, Body::Dynamic);
    auto* rb = box->GetComponent<Rigidbody>();

    Frames(25);  // 0.5 s of free fall: 5 - g t^2 / 2
    const float t = 0.5f;
    EXPECT_NEAR(box->transform()->position().y, 5 - 0.5f * 9.81f * t * t, 0.1f);
    EXPECT_NEAR(rb->velocity().y, -9.81f * t, 0.1f);

    Frames(150);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box->transform()->position().x, 0, 0.01f);
    EXPECT_LT(glm::length(rb->velocity()), 0.05f);
    // Landed flat and did not tip over.
    EXPECT_GT(std::abs(glm::dot(box->transform()->up(), Vec3(0, 1, 0))), 0.999f);

    Frames(150);  // at rest long enough to sleep, and still where it was
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
    EXPECT_EQ(floor->Count(Report::Collision), 1);  // one landing, however long it rests
}

TEST_F(RigidbodyTest, WithoutGravityABodyFloats) {
    auto* box = Box("Box", {0, 5, 0}, {1, 1, 1}, Body::Dynamic);
    box->GetComponent<Rigidbody>()->SetUseGravity(false);
    Frames(50);
    EXPECT_FLOAT_EQ(box->transform()->position().y, 5);
    box->GetComponent<Rigidbody>()->SetUseGravity(true);
    Frames(10);
    EXPECT_LT(box->transform()->position().y, 4.95f);
}

// Each mode on a mass-2 body without gravity or drag; the velocity after one step tells.
struct ForceCase {
    const char* name;
    ForceMode mode;
    Vec3 amount;
    float expectedVx;
};

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ForceCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsTheModeSays) {
    const ForceCase& c = GetParam();
    for (bool beforeFirstStep : {true, false}) {
        SCOPED_TRACE(beforeFirstStep ? "applied before the body is built" : "applied later");
        auto* go = Box("Box", {0, 0, 0}, {1, 1, 1}, Body::Dynamic);
        auto* rb = go->GetComponent<Rigidbody>();
        rb->SetMass(2);
        rb->SetUseGravity(false);
        rb->SetDrag(0);
        if (!beforeFirstStep) Frames(1);
        rb->AddForce(c.amount, c.mode);
        Frames(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-4f);
        EXPECT_NEAR(rb->velocity().y, 0, 1e-6f);
        // Forces last one step; the velocity stays.
        Frames(1);
        EXPECT_NEAR(rb->velocity().x, c.expectedVx, 1e-4f);
        engine::DestroyImmediate(go);
    }
}

void PrintTo(const ForceCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Modes, ForceModeTest,
    ::testing::Values(ForceCase{"Force", ForceMode::Force, {100, 0, 0}, 100.0f / 2 * 0.02f},
                      ForceCase{"Acceleration", ForceMode::Acceleration, {50, 0, 0}, 50 * 0.02f},
                      ForceCase{"Impulse", ForceMode::Impulse, {3, 0, 0}, 1.5f},
                      ForceCase{"VelocityChange", ForceMode::VelocityChange, {3, 0, 0}, 3}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(RigidbodyTest, TorqueImpulseSpinsAndKinematicIgnoresForces) {
    auto* spinner = Sphere("Spinner", {0, 0, 0}, 0.5f, Body::Dynamic);
    auto* rb = spinner->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    rb->AddTorque({0, 2, 0}, ForceMode::VelocityChange);
    Frames(1);
    EXPECT_NEAR(rb->angularVelocity().y, 2, 1e-3f);

    auto* fixed = Box("Fixed", {5, 0, 0}, {1, 1, 1}, Body::Kinematic);
    auto* krb = fixed->GetComponent<Rigidbody>();
    krb->AddForce({0, 1000, 0}, ForceMode::Impulse);
    krb->SetVelocity({1, 0, 0});
    Frames(10);
    EXPECT_EQ(fixed->transform()->position(), Vec3(5, 0, 0));
    EXPECT_EQ(krb->velocity(), Vec3(0));
}

// Wreck pieces around a crash point, blown apart as the crash does (force 400, radius 1,
// upward modifier 3), on the frame the wreck is created and once it has been simulated.
TEST_F(RigidbodyTest, ExplosionPushesPiecesAwayAndUpAndSparesThoseBeyondTheRadius) {
    for (bool fresh : {true, false}) {
        SCOPED_TRACE(fresh ? "fresh wreck" : "simulated wreck");
        const Vec3 centre(0, 1, 0);
        struct Piece {
            Vec3 offset;
            engine::GameObject* go = nullptr;
        } pieces[] = {{{0.5f, 0, 0}}, {{-0.3f, 0, 0.3f}}, {{0, -0.2f, -0.8f}}, {{1.5f, 0, 0}}};
        engine::GameObject* wreck = engine::GameObject::Create("Wreck");
        for (auto& p : pieces) {
            p.go = Box("Piece", centre + p.offset, {0.2f, 0.2f, 0.2f}, Body::Dynamic);
            p.go->transform()->SetParent(wreck->transform());
            p.go->GetComponent<Rigidbody>()->SetUseGravity(false);
        }
        if (!fresh) Frames(3);
        for (auto* rb : wreck->GetComponentsInChildren<Rigidbody>())
            rb->AddExplosionForce(400, centre, 1, 3);
        Frames(1);

        for (auto& p : pieces) {
            const Vec3 v = p.go->GetComponent<Rigidbody>()->velocity();
            const float distance = glm::length(p.offset);
            if (distance >= 1) {
                EXPECT_EQ(v, Vec3(0));
                EXPECT_EQ(p.go->transform()->position(), centre + p.offset);
                continue;
            }
            // Force over one step on mass 1, fading out towards the radius.
            EXPECT_NEAR(glm::length(v), 400 * (1 - distance) * 0.02f, 0.01f);
            // Away from a point 3 below the centre: outwards and, above all, up.
            const Vec3 expectedDir = glm::normalize(p.offset + Vec3(0, 3, 0));
            EXPECT_GT(glm::dot(glm::normalize(v), expectedDir), 0.999f);
            EXPECT_GT(v.y, 2 * std::hypot(v.x, v.z));
            EXPECT_GT(glm::dot(Vec3(v.x, 0, v.z), Vec3(p.offset.x, 0, p.offset.z)), 0);
        }
        engine::DestroyImmediate(wreck);
    }
}

// A flat piece tumbling in the air keeps the spin it was given: bodies get no gyroscopic torque,
// so a spin off its main axes does not wander (without drag, nothing touched).
TEST_F(RigidbodyTest, ATumblingBodyKeepsItsSpin) {
    auto* piece = Box("Piece", {0, 0, 0}, {0.1f, 0.6f, 1.2f}, Body::Dynamic);
    auto* rb = piece->GetComponent<Rigidbody>();
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0);
    const Vec3 spin{2, 5, 1};
    rb->SetAngularVelocity(spin);
    Frames(100);
    const Vec3 now = rb->angularVelocity();
    EXPECT_NEAR(now.x, spin.x, 1e-3f);
    EXPECT_NEAR(now.y, spin.y, 1e-3f);
    EXPECT_NEAR(now.z, spin.z, 1e-3f);
}

TEST_F(RigidbodyTest, KinematicFlagSwitchedAtRunTime) {
    Floor();
    auto* box = Box("Box", {0, 6, 0}, {1, 1, 1}, Body::Dynamic);
    auto* rb = box->GetComponent<Rigidbody>();
    Frames(20);
    ASSERT_LT(rb->velocity().y, -3);

    // Made kinematic in mid-air: it stops and hangs there.
    rb->SetIsKinematic(true);
    const float heldAt = box->transform()->position().y;
    Frames(30);
    EXPECT_FLOAT_EQ(box->transform()->position().y, heldAt);

    // Now its transform leads, and it carries what lands on it.
    box->transform()->SetPosition({3, 2, 0});
    auto* ball = Sphere("Ball", {3, 4, 0}, 0.25f, Body::Dynamic);
    Frames(100);
    EXPECT_EQ(box->transform()->position(), Vec3(3, 2, 0));
    EXPECT_NEAR(ball->transform()->position().y, 2.5f + 0.25f, 0.03f);
    EXPECT_NEAR(ball->transform()->position().x, 3, 0.05f);

    // Dynamic again: it falls from where it was put and lands on the floor.
    rb->SetIsKinematic(false);
    Frames(150);
    EXPECT_NEAR(box->transform()->position().y, 0.5f, 0.02f);
}

TEST_F(RigidbodyTest, KinematicBodyPushesADynamicOneWithTheSpeedOfItsMove) {
    Floor();
    auto* pusher = Box("Pusher", {-2, 0.5f, 0}, {1, 1, 1}, Body::Kinematic);
    pusher->AddComponent<Driver>(Vec3(2, 0, 0));
    auto* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1}, Body::Dynamic);
    Frames(60);
    // The crate stays ahead of the pusher instead of being passed through.
    EXPECT_GT(crate->transform()->position().x, pusher->transform()->position().x + 0.95f);
    EXPECT_NEAR(pusher->GetComponent<Rigidbody>()->velocity().x, 2, 1e-3f);
}

TEST_F(RigidbodyTest, BadValuesAreRefused) {
    auto* rb = Box("Box", {0, 0, 0}, {1, 1, 1}, Body::Dynamic)->GetComponent<Rigidbody>();
    rb->SetMass(-1);
    rb->SetMass(0);
    EXPECT_EQ(rb->mass(), 1);
    rb->SetVelocity({NAN, 0, 0});
    rb->AddForce({INFINITY, 0, 0}, ForceMode::Impulse);
    rb->SetUseGravity(false);
    Frames(2);
    EXPECT_EQ(rb->velocity(), Vec3(0));
}

}  // namespace
}  // namespace physicstest
