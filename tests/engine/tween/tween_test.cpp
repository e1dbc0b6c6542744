// Easing curves and tweens: end values, completion, kill, punch and shake, destroyed targets,
// real time, delays.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "tests/engine/core/core_test_util.h"

using namespace engine;
using namespace coretest;

namespace {

struct EaseRow {
    Ease ease;
    const char* name;
    // Expected curve values at progress 0.25, 0.5 and 0.75.
    float quarter, half, threeQuarters;
};

TEST(EasingTest, EndPointsAndInnerPoints) {
    // The sine curves use a quarter turn, so progress 0.25 is an angle of pi / 8. At 0.75 the
    // angle is 3 pi / 8, whose sine equals cos(pi / 8), so s and c swap places between the outer
    // columns.
    const float s = std::sin(std::numbers::pi_v<float> / 8);  // sin 22.5 degrees
    const float c = std::cos(std::numbers::pi_v<float> / 8);
    const float r = std::sqrt(0.5f);
    // The polynomial rows can be worked by hand: OutQuad at 0.25 is 1 - 0.75 * 0.75 = 0.4375, and
    // InOutCubic at 0.25 is 4 * 0.25^3 = 0.0625.
    const EaseRow rows[] = {
        {Ease::Linear, "Linear", 0.25f, 0.5f, 0.75f},
        {Ease::InSine, "InSine", 1 - c, 1 - r, 1 - s},
        {Ease::OutSine, "OutSine", s, r, c},
        {Ease::InOutSine, "InOutSine", (1 - r) / 2, 0.5f, (1 + r) / 2},
        {Ease::InQuad, "InQuad", 0.0625f, 0.25f, 0.5625f},
        {Ease::OutQuad, "OutQuad", 0.4375f, 0.75f, 0.9375f},
        {Ease::InOutQuad, "InOutQuad", 0.125f, 0.5f, 0.875f},
        {Ease::InCubic, "InCubic", 0.015625f, 0.125f, 0.421875f},
        {Ease::OutCubic, "OutCubic", 0.578125f, 0.875f, 0.984375f},
        {Ease::InOutCubic, "InOutCubic", 0.0625f, 0.5f, 0.9375f},
    };
    for (const EaseRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The end points are compared exactly, since a tween has to land on its end value; the
        // inner points allow for rounding.
        EXPECT_EQ(Evaluate(row.ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(row.ease, 1.0f), 1.0f);
        EXPECT_NEAR(Evaluate(row.ease, 0.25f), row.quarter, 1e-6f);
        EXPECT_NEAR(Evaluate(row.ease, 0.5f), row.half, 1e-6f);
        EXPECT_NEAR(Evaluate(row.ease, 0.75f), row.threeQuarters, 1e-6f);
        // Progress outside [0, 1] is clamped.
        EXPECT_EQ(Evaluate(row.ease, -0.5f), 0.0f);
        EXPECT_EQ(Evaluate(row.ease, 1.5f), 1.0f);
    }
}

class TweenTest : public EngineTest {
protected:
    // Four frames make exactly 0.5 s, so the tests can name the frame in which a tween ends.
    TweenTest() : EngineTest(0.125) {}
    // The target has no parent, so its world and local positions are the same.
    Transform* NewTarget(const Vec3& pos = Vec3(0)) {
        Transform* t = GameObject::Create("Target")->transform();
        t->SetPosition(pos);
        return t;
    }
};

struct KindRow {
    const char* kind;
    // Returns the tween by reference so that the loop can chain the ease and the completion onto
    // it.
    std::function<Tween&(Transform*)> start;
    std::function<void(Transform*)> expectEnd;
};

TEST_F(TweenTest, EachKindEndsExactlyOnItsEndValueAndCompletesOnce) {
    // Start and end values chosen so that a plain a + (b - a) * 1 misses the end by a rounding.
    const Vec3 from(1.7f, -2.3f, 5.1f);
    const Vec3 to(0.1f, 0.2f, 0.3f);
    // Rotations are compared by the absolute dot product, because q and -q describe the same
    // rotation; a result near 1 means they match.
    const Quat turn = EulerDegrees(0, 90, 0);
    const KindRow rows[] = {
        {"DoMove", [&](Transform* t) -> Tween& { return Tweens::DoMove(t, to, 0.5f); },
         [&](Transform* t) { EXPECT_EQ(t->position(), to); }},
        {"DoLocalMove", [&](Transform* t) -> Tween& { return Tweens::DoLocalMove(t, to, 0.5f); },
         [&](Transform* t) { EXPECT_EQ(t->localPosition(), to); }},
        {"DoLocalMoveY",
         [&](Transform* t) -> Tween& { return Tweens::DoLocalMoveY(t, 0.1f, 0.5f); },
         [&](Transform* t) { EXPECT_EQ(t->localPosition(), Vec3(from.x, 0.1f, from.z)); }},
        {"DoScale", [&](Transform* t) -> Tween& { return Tweens::DoScale(t, to, 0.5f); },
         [&](Transform* t) { EXPECT_EQ(t->localScale(), to); }},
        {"DoRotate",
         [&](Transform* t) -> Tween& {
             return Tweens::DoRotate(t, {0, 90, 0}, 0.5f);
         },
         [&](Transform* t) { EXPECT_NEAR(std::abs(glm::dot(t->rotation(), turn)), 1, 1e-6); }},
        {"DoLocalRotate",
         [&](Transform* t) -> Tween& {
             return Tweens::DoLocalRotate(t, {0, 90, 0}, 0.5f);
         },
         [&](Transform* t) { EXPECT_NEAR(std::abs(glm::dot(t->localRotation(), turn)), 1, 1e-6); }},
    };
    for (const KindRow& row : rows) {
        SCOPED_TRACE(row.kind);
        Transform* t = NewTarget(from);
        // Scale starts from the same awkward values, so the DoScale row meets the same rounding as
        // the moves.
        t->SetLocalScale(from);
        int done = 0;
        row.start(t).SetEase(Ease::InOutCubic).OnComplete([&done] { ++done; });
        // 0.375 s of 0.5 s: the tween must still be active and not yet complete.
        Frames(3);
        EXPECT_EQ(done, 0);
        EXPECT_EQ(Tweens::ActiveCount(t), 1);
        Frames(1);  // 0.5 s
        row.expectEnd(t);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(Tweens::ActiveCount(t), 0);
        // Further frames would reveal a completion that fires again.
        Frames(2);
        EXPECT_EQ(done, 1);
    }
}

TEST_F(TweenTest, LinearMoveIsHalfwayAtHalfTime) {
    Transform* t = NewTarget(Vec3(0));
    Tweens::DoMove(t, Vec3(4, 0, -8), 1.0f).SetEase(Ease::Linear);
    // 0.5 s of 1 s.
    Frames(4);
    EXPECT_NEAR(glm::distance(t->position(), Vec3(2, 0, -4)), 0, 1e-5);
}

TEST_F(TweenTest, KillStopsWhereItIsWithoutCompleting) {
    Transform* t = NewTarget(Vec3(0));
    int done = 0;
    Tweens::DoMove(t, Vec3(10, 0, 0), 1.0f).OnComplete([&] { ++done; });
    Tweens::DoScale(t, Vec3(3), 1.0f).OnComplete([&] { ++done; });
    Frames(2);
    Vec3 mid = t->position();
    // Only a range is checked, as the test sets no ease and so does not fix the exact point.
    EXPECT_GT(mid.x, 0);
    EXPECT_LT(mid.x, 10);
    EXPECT_EQ(Tweens::Kill(t), 2);
    EXPECT_EQ(Tweens::ActiveCount(t), 0);
    // Longer than the 0.75 s the tweens had left, so one that survived the kill would have moved
    // the target and completed.
    Frames(10);
    EXPECT_EQ(t->position(), mid);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tweens::Kill(t), 0);
}

TEST_F(TweenTest, KillWithCompleteJumpsToTheEnd) {
    Transform* t = NewTarget(Vec3(0));
    Transform* other = NewTarget(Vec3(0));
    int done = 0;
    Tweens::DoMove(t, Vec3(10, 0, 0), 1.0f).OnComplete([&] { ++done; });
    Tween& untouched = Tweens::DoMove(other, Vec3(5, 0, 0), 1.0f);
    Frames(1);
    // The jump to the end and the completion both happen inside the call, before another frame
    // runs.
    EXPECT_EQ(Tweens::Kill(t, true), 1);
    EXPECT_EQ(t->position(), Vec3(10, 0, 0));
    EXPECT_EQ(done, 1);
    // Read before the next frames, while this tween is still under way; killing one target must
    // not touch another's.
    EXPECT_TRUE(untouched.IsActive());
    Frames(10);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(other->position(), Vec3(5, 0, 0));
}

TEST_F(TweenTest, PunchReturnsExactlyToTheStart) {
    struct Row {
        const char* kind;
        bool scale;
        int vibrato;
        float elasticity;
    };
    const Row rows[] = {
        {"scale", true, 10, 1}, {"scale, stiff", true, 3, 0}, {"position", false, 6, 0.5f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // At 1/60 s a 0.5 s punch spans 30 frames, enough samples to see the swing.
        engine_->SetFrameTime(1.0 / 60);
        Transform* t = NewTarget(Vec3(0.3f, -1.7f, 2.9f));
        t->SetLocalScale(Vec3(1.1f, 0.9f, 1.3f));
        const Vec3 start = row.scale ? t->localScale() : t->localPosition();
        int done = 0;
        Tween& tw =
            row.scale
                ? Tweens::DoPunchScale(t, Vec3(0.4f), 0.5f, row.vibrato, row.elasticity)
                : Tweens::DoPunchPosition(t, Vec3(0, 1, 0), 0.5f, row.vibrato, row.elasticity);
        tw.OnComplete([&] { ++done; });
        float furthest = 0;
        for (int i = 0; i < 29; ++i) {
            Frames(1);
            Vec3 now = row.scale ? t->localScale() : t->localPosition();
            furthest = std::max(furthest, glm::distance(now, start));
        }
        // Without this, a punch that never moved the target would pass the check for an exact
        // return.
        EXPECT_GT(furthest, 0.1f);
        EXPECT_EQ(done, 0);
        // Frame 31 in all, one more than 0.5 s needs, so a rounding in the summed frame times
        // cannot leave the punch unfinished.
        Frames(2);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(row.scale ? t->localScale() : t->localPosition(), start);
    }
}

// The positions a shake visits, frame by frame, from a fresh seed.
std::vector<Vec3> ShakeTrace(Engine& eng, Transform* t, bool scale, const Vec3& strength,
                             bool fadeOut) {
    // Seeding right before the tween is created makes the trace depend on the arguments and the
    // target's start alone.
    Random::Seed(42);
    if (scale)
        Tweens::DoShakeScale(t, 0.5f, strength, 10, 90, fadeOut);
    else
        Tweens::DoShakePosition(t, 0.5f, strength, 10, 90, false, fadeOut);
    std::vector<Vec3> trace;
    // At the caller's 1/60 s this is about 0.533 s, just past the 0.5 s shake, so the last entry
    // shows the target at rest.
    for (int i = 0; i < 32; ++i) {
        eng.Step();
        trace.push_back(scale ? t->localScale() : t->localPosition());
    }
    return trace;
}

TEST_F(TweenTest, ShakeStaysWithinStrengthAndReturnsExactlyToTheStart) {
    engine_->SetFrameTime(1.0 / 60);
    // A different limit on each axis exposes a shake that mixes the axes up.
    const Vec3 strength(0.5f, 0.25f, 1.0f);
    for (bool scale : {false, true}) {
        for (bool fadeOut : {true, false}) {
            SCOPED_TRACE(testing::Message()
                         << (scale ? "scale" : "position") << (fadeOut ? " fading" : " steady"));
            Transform* t = NewTarget(Vec3(2.1f, 0.7f, -3.3f));
            t->SetLocalScale(Vec3(1.5f));
            const Vec3 start = scale ? t->localScale() : t->localPosition();
            std::vector<Vec3> trace = ShakeTrace(*engine_, t, scale, strength, fadeOut);
            int moved = 0;
            // Leaves out the last two of the 32 samples, where the shake is ending or over, so 30
            // are checked.
            for (size_t i = 0; i + 2 < trace.size(); ++i) {
                Vec3 off = glm::abs(trace[i] - start);
                EXPECT_LE(off.x, strength.x + 1e-5f);
                EXPECT_LE(off.y, strength.y + 1e-5f);
                EXPECT_LE(off.z, strength.z + 1e-5f);
                // Adds 1 for each sample that is visibly away from the start.
                moved += glm::distance(trace[i], start) > 1e-3f;
            }
            EXPECT_GT(moved, 20);
            EXPECT_EQ(trace.back(), start);
            EXPECT_EQ(Tweens::ActiveCount(t), 0);

            // The same seed shakes the same way.
            std::vector<Vec3> again = ShakeTrace(*engine_, t, scale, strength, fadeOut);
            // The second trace can match exactly because the first shake put the target back on
            // its start value.
            EXPECT_EQ(trace, again);
        }
    }
}

TEST_F(TweenTest, ShakeWithSnappingLandsOnWholeUnits) {
    // The start is on whole units as well, so both the snapped positions and the final return can
    // be whole.
    Transform* t = NewTarget(Vec3(2, 1, -3));
    Tweens::DoShakePosition(t, 1.0f, Vec3(3), 10, 90, true);
    // Seven frames are 0.875 s, so each sample is taken while the 1 s shake is still running.
    for (int i = 0; i < 7; ++i) {
        Frames(1);
        Vec3 p = t->localPosition();
        EXPECT_EQ(p, glm::round(p));
    }
    Frames(2);
    EXPECT_EQ(t->localPosition(), Vec3(2, 1, -3));
}

TEST_F(TweenTest, DestroyedTargetEndsSilently) {
    int done = 0;
    Transform* t = NewTarget();
    Tweens::DoMove(t, Vec3(5), 1.0f).OnComplete([&] { ++done; });
    Tweens::DoPunchScale(t, Vec3(1), 1.0f).OnComplete([&] { ++done; });
    Transform* u = NewTarget();
    Tweens::DoShakePosition(u, 1.0f, Vec3(1)).OnComplete([&] { ++done; });
    Frames(2);
    Destroy(t->gameObject());  // at the end of this frame
    // This target goes at once, while the other one stays until the frame ends; both ways must
    // drop the tweens without a completion.
    DestroyImmediate(u->gameObject());
    // 1.5 s, well past the end of all three tweens had they lived on.
    Frames(12);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
    EXPECT_EQ(Tweens::Kill(t), 0);
}

TEST_F(TweenTest, RealTimeTweenRunsWhileTimeIsStopped) {
    Transform* game = NewTarget();
    Transform* real = NewTarget();
    int done = 0;
    Tweens::DoMove(game, Vec3(1), 0.5f);
    Tweens::DoMove(real, Vec3(1), 0.5f).SetUpdate(true).OnComplete([&] { ++done; });
    // Stopped before the first frame, so the game-time tween has made no progress when its
    // position is checked.
    Time::setTimeScale(0);
    Frames(4);
    EXPECT_EQ(real->position(), Vec3(1));
    EXPECT_EQ(done, 1);
    EXPECT_EQ(game->position(), Vec3(0));
    EXPECT_EQ(Tweens::ActiveCount(game), 1);
    Time::setTimeScale(1);
    // The game-time tween still needs its full 0.5 s, which is these four frames.
    Frames(4);
    EXPECT_EQ(game->position(), Vec3(1));
}

TEST_F(TweenTest, DelayedTweenStartsFromWhereTheTargetIsThen) {
    Transform* t = NewTarget(Vec3(0));
    // The delay takes two frames and the move four more.
    Tweens::DoMove(t, Vec3(8, 0, 0), 0.5f).SetDelay(0.25f).SetEase(Ease::Linear);
    Frames(1);
    EXPECT_EQ(t->position(), Vec3(0));
    t->SetPosition(Vec3(4, 0, 0));  // moved by something else during the delay
    Frames(1);                      // delay over
    EXPECT_NEAR(t->position().x, 4, 1e-5);
    // Halfway from 4 to 8 is 6. A start value read when the tween was created would give 4 here,
    // halfway from 0 to 8.
    Frames(2);
    EXPECT_NEAR(t->position().x, 6, 1e-5);
    Frames(2);
    EXPECT_EQ(t->position(), Vec3(8, 0, 0));
}

TEST_F(TweenTest, CompletionMayStartTheNextTweenOfItsTarget) {
    Transform* t = NewTarget(Vec3(0));
    int legs = 0;
    Tweens::DoMove(t, Vec3(1, 0, 0), 0.25f).OnComplete([&] {
        ++legs;
        // Runs while the finished tween is still reporting its completion; the kill must neither
        // disturb that nor stop the tween started next.
        Tweens::Kill(t);
        Tweens::DoMove(t, Vec3(1, 1, 0), 0.25f).OnComplete([&] { ++legs; });
    });
    // The two legs take two frames each; the rest is spare.
    Frames(6);
    EXPECT_EQ(legs, 2);
    EXPECT_EQ(t->position(), Vec3(1, 1, 0));
}

}  // namespace
