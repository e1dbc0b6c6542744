// Particle systems on the virtual clock: bursts, looping, gravity, life, colour and stopping.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"

namespace engine {
namespace {

// Runs particle systems by stepping an engine and counting what is alive after a known number of
// frames. Each test adjusts a quiet system from Make, then moves time on with Run or single steps,
// so expected counts follow from emission time plus lifetime. Some tests call Emit to skip the
// emission clock.
class ParticlesTest : public ::testing::Test {
protected:
    // Rate is zeroed so that particles come only from what a test adds: a burst, a rate or Emit.
    ParticleSystem* Make() {
        GameObject* go = GameObject::Create("Effect");
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->rateOverTime = 0;
        ps->startLifetime = 1;
        return ps;
    }
    // Turns seconds into whole frames at 60 a second, rounded to the nearest: 0.45 s gives
    // int(27.5) = 27 steps.
    void Run(float seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) engine_.Step();
    }
    Engine engine_;
};

TEST_F(ParticlesTest, BurstsFireAtTheirTimeOncePerCycle) {
    ParticleSystem* ps = Make();
    ps->duration = 1;
    ps->looping = true;
    ps->startLifetime = 0.3f;
    ps->bursts = {{0, 5}, {0.5f, 3}};
    engine_.Step();
    EXPECT_EQ(ps->particleCount(), 5);
    // 1 + 27 frames is about 0.47 s: the first five died at 0.3 s and the burst at 0.5 s is still
    // to come. Six more frames reach 0.57 s, and another 30 reach 1.07 s, just into the second
    // cycle.
    Run(0.45f);
    EXPECT_EQ(ps->particleCount(), 0);  // lived 0.3 s
    Run(0.1f);
    EXPECT_EQ(ps->particleCount(), 3);
    Run(0.5f);  // the next cycle's first burst
    EXPECT_EQ(ps->particleCount(), 5);
    EXPECT_TRUE(ps->isPlaying());
}

TEST_F(ParticlesTest, RateEmitsEvenlyAndMaxParticlesCaps) {
    ParticleSystem* ps = Make();
    ps->duration = 10;
    ps->rateOverTime = 30;
    ps->startLifetime = 5;
    Run(1);
    EXPECT_NEAR(ps->particleCount(), 30, 1);
    ps->maxParticles = 40;
    // Two seconds at 30 a second would give 60, and none has reached its 5 s lifetime, so 40 can
    // only come from the cap.
    Run(1);
    EXPECT_EQ(ps->particleCount(), 40);
}

TEST_F(ParticlesTest, SpeedSpreadAndGravityMoveParticles) {
    ParticleSystem* ps = Make();
    ps->shape = ParticleShape::Point;  // straight along +Z
    ps->startSpeed = 2;
    ps->gravityModifier = 1;
    ps->bursts = {{0, 1}};
    ps->startLifetime = 5;
    engine_.Step();
    // With the step above this makes 60 frames, one second of flight: 2 units along Z and a fall
    // of about 9.81 / 2. The tolerances leave room for motion computed in steps.
    Run(1 - 1 / 60.0f);
    ASSERT_EQ(ps->particleCount(), 1);
    const auto& p = ps->particles()[0];
    EXPECT_NEAR(p.position.z, 2, 0.05f);
    EXPECT_NEAR(p.position.y, -9.81f / 2, 0.2f);
    EXPECT_NEAR(p.velocity.y, -9.81f, 0.2f);

    ParticleSystem* spread = Make();
    spread->shape = ParticleShape::Point;
    spread->startSpeed = 0;
    spread->velocitySpread = {1, 0, 0};
    // Checked without a step, so gravity and ageing have had no time to act. The bounds start
    // crossed, lo at 1 and hi at -1, so the samples must pull them apart.
    spread->Emit(200);
    float lo = 1, hi = -1;
    for (const auto& q : spread->particles()) {
        EXPECT_LE(std::abs(q.velocity.x), 1.0f);
        EXPECT_EQ(q.velocity.y, 0);
        lo = std::min(lo, q.velocity.x);
        hi = std::max(hi, q.velocity.x);
    }
    EXPECT_LT(lo, -0.5f);
    EXPECT_GT(hi, 0.5f);
}

TEST_F(ParticlesTest, ColourAndSizeFollowTheParticleAge) {
    ParticleSystem* ps = Make();
    ps->startColor = {1, 0.5f, 0, 1};
    ps->colorOverLifetime = ColorGradient::FadeOut();
    ps->startSize = 0.4f;
    ps->endSizeMultiplier = 0.5f;
    ps->startLifetime = 2;
    ps->Emit(1);
    Run(1);
    const auto& p = ps->particles().at(0);
    Color c = ps->ColorOf(p);
    EXPECT_NEAR(c.r, 1, 1e-4f);
    EXPECT_NEAR(c.g, 0.5f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 0.02f);
    // Halfway through its life the size is halfway from 0.4 to 0.4 * 0.5 = 0.2, so 0.3.
    EXPECT_NEAR(ps->SizeOf(p), 0.3f, 0.01f);
}

TEST_F(ParticlesTest, StoppedSystemRunsOutAndThenDestroysItsObject) {
    ParticleSystem* ps = Make();
    ps->looping = true;
    ps->rateOverTime = 20;
    ps->stopAction = ParticleStopAction::Destroy;
    // A weak handle shows when the object is gone; ps must not be used after that, as it goes with
    // its object.
    Weak<GameObject> obj(ps->gameObject());
    Run(0.5f);
    ASSERT_GT(ps->particleCount(), 0);
    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    int left = ps->particleCount();
    // Particles born just before the stop at 0.5 s live until about 1.5 s, so at 1 s some remain
    // and hold off the stop action.
    Run(0.5f);
    ASSERT_TRUE(obj);  // the last particles still live
    EXPECT_LE(ps->particleCount(), left);
    Run(1);
    EXPECT_FALSE(obj);
}

TEST_F(ParticlesTest, NonLoopingSystemStopsAfterItsDurationAndPlayRestartsIt) {
    ParticleSystem* ps = Make();
    ps->duration = 0.5f;
    ps->startLifetime = 0.2f;
    ps->bursts = {{0, 4}};
    engine_.Step();
    EXPECT_TRUE(ps->isPlaying());
    Run(1);
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->isStopped());
    ps->Play();
    engine_.Step();
    EXPECT_EQ(ps->particleCount(), 4);
    // Four particles are alive here and no step follows, so the system must count as stopped at
    // once.
    ps->Stop(true);
    EXPECT_TRUE(ps->isStopped());
}

}  // namespace
}  // namespace engine
