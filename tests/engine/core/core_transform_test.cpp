// Transforms: re-parenting that keeps the world pose, and world values following their parents.
#include <gtest/gtest.h>

#include "core_test_util.h"

using namespace engine;
using namespace coretest;

namespace {

// Builds short chains of objects, changes them, and compares their world values with ones worked
// out by hand or multiplied together from the local values. Most checks allow a small tolerance,
// but a position read alone and a kept rotation must equal their reference exactly. Several tests
// read a world value before changing something above it, so that a value kept from the earlier
// read would show up as stale. Those reads are part of the test even where their result is
// dropped.
class TransformTest : public EngineTest {};

// The tolerance holds for each axis separately, not for the distance, and a failure names the axis
// that is off.
void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
// A quaternion and its negative describe the same turn, so the sign of the dot product is dropped.
// For unit quaternions, a tolerance of 1e-5 lets through a difference of about half a degree.
void ExpectSameRotation(const Quat& a, const Quat& b) {
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.0f, 1e-5f);
}

struct Pose {
    Vec3 position;
    Vec3 euler;
    // One number, so these parents scale evenly. Uneven scale combined with a turn can shear a
    // child, and no position, rotation and scale of its own could then keep its world pose.
    float scale;
};

TEST_F(TransformTest, ReparentingKeepsTheWorldPose) {
    const Pose parents[] = {
        {{0, 0, 0}, {0, 0, 0}, 1},     {{5, -2, 3}, {0, 0, 0}, 1},      {{1, 2, 3}, {0, 90, 0}, 1},
        {{-4, 0, 7}, {30, 45, 60}, 2}, {{0, 10, 0}, {0, 180, 0}, 0.5f},
    };
    const Vec3 childPos(3, 1, -2);
    const Quat childRot = EulerDegrees(10, 20, 30);
    for (const Pose& pp : parents) {
        SCOPED_TRACE(testing::Message() << "parent at " << pp.position.x << "," << pp.position.y
                                        << "," << pp.position.z << " scale " << pp.scale);
        GameObject* parent = GameObject::Create("Parent");
        parent->transform()->SetPosition(pp.position);
        parent->transform()->SetRotation(EulerDegrees(pp.euler));
        parent->transform()->SetLocalScale(Vec3(pp.scale));
        GameObject* child = GameObject::Create("Child");
        Transform* t = child->transform();
        t->SetPosition(childPos);
        t->SetRotation(childRot);

        // The world pose is kept by default, so the local values must change. Under the parent of
        // scale 2 the local scale has to become 0.5 for the world scale to stay 1.
        t->SetParent(parent->transform());
        EXPECT_EQ(t->parent(), parent->transform());
        ExpectNear(t->position(), childPos);
        ExpectSameRotation(t->rotation(), childRot);
        ExpectNear(t->lossyScale(), Vec3(1));

        // At the top, local and world values are the same, so the local scale must be back at 1.
        t->SetParent(nullptr);
        ExpectNear(t->position(), childPos);
        ExpectSameRotation(t->rotation(), childRot);
        ExpectNear(t->localScale(), Vec3(1));
        DestroyImmediate(parent);
        // The child was taken out of the parent above, so it has to be destroyed separately.
        DestroyImmediate(child);
    }
}

TEST_F(TransformTest, ReparentingWithoutWorldPoseKeepsTheLocalPose) {
    GameObject* parent = GameObject::Create("Parent");
    parent->transform()->SetPosition(Vec3(10, 0, 0));
    GameObject* child = GameObject::Create("Child");
    child->transform()->SetLocalPosition(Vec3(1, 2, 3));
    // With false the local numbers stay and the world pose moves instead: 10 + 1 = 11 on x.
    child->transform()->SetParent(parent->transform(), false);
    ExpectNear(child->transform()->localPosition(), Vec3(1, 2, 3));
    ExpectNear(child->transform()->position(), Vec3(11, 2, 3));
}

TEST_F(TransformTest, WorldValuesFollowAMovedAncestor) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    GameObject* c = GameObject::Create("C", b->transform());
    c->transform()->SetLocalPosition(Vec3(0, 0, 1));
    ExpectNear(c->transform()->position(), Vec3(0, 0, 1));  // caches the world matrix

    // The change is made two levels above c, after c's world position has been read.
    a->transform()->SetPosition(Vec3(5, 0, 0));
    a->transform()->SetRotation(EulerDegrees(0, 90, 0));
    // The quarter turn about y takes the local offset (0, 0, 1) to (1, 0, 0), and the move by 5 on
    // x gives 6.
    ExpectNear(c->transform()->position(), Vec3(6, 0, 0));
    ExpectNear(c->transform()->forward(), Vec3(1, 0, 0));

    Vec3 local(1, 2, 3);
    // There and back must give the same point, whatever the pose of the chain.
    ExpectNear(c->transform()->InverseTransformPoint(c->transform()->TransformPoint(local)), local);

    // Moving the world position of a child writes its local position relative to the parent.
    c->transform()->SetPosition(Vec3(5, 0, 2));
    // Seen from the parent at (5, 0, 0), the new position is (0, 0, 2) away in the world. Undoing
    // the quarter turn about y makes that (-2, 0, 0).
    ExpectNear(c->transform()->localPosition(), Vec3(-2, 0, 0));
}

// A position read alone, before anything asks for the matrix, is the matrix's own, and the
// matrix is translation times rotation times scale under the parent's.
TEST_F(TransformTest, APositionReadAloneMatchesTheWorldMatrix) {
    const Pose parents[] = {{{0, 0, 0}, {0, 0, 0}, 1},
                            {{5, -2, 3}, {0, 90, 0}, 1},
                            {{-4, 0, 7}, {30, 45, 60}, 2},
                            {{0.1f, 10, -0.3f}, {0, 181, 0}, 0.5f}};
    for (const Pose& pp : parents) {
        SCOPED_TRACE(testing::Message() << "parent scale " << pp.scale);
        GameObject* top = GameObject::Create("Top");
        // Uneven scale above a turned parent shears what is below it, so combining position,
        // rotation and scale separately would not give the right matrix.
        top->transform()->SetLocalScale({1, 3, 0.5f});
        GameObject* parent = GameObject::Create("Parent", top->transform());
        parent->transform()->SetLocalPosition(pp.position);
        parent->transform()->SetLocalRotation(EulerDegrees(pp.euler));
        parent->transform()->SetLocalScale(Vec3(pp.scale));
        GameObject* read = GameObject::Create("Read", parent->transform());
        GameObject* matrix = GameObject::Create("Matrix", parent->transform());
        // The two siblings get the same local pose, so they must agree in the world although they
        // are read in different ways.
        for (GameObject* go : {read, matrix}) {
            go->transform()->SetLocalPosition({1.5f, -0.25f, 3});
            go->transform()->SetLocalRotation(EulerDegrees(10, 200, -30));
            go->transform()->SetLocalScale({2, 1, 0.75f});
        }
        // Must stay ahead of any localToWorld call on this object, or the position would no longer
        // be read without a matrix.
        const Vec3 alone = read->transform()->position();
        const Mat4& m = matrix->transform()->localToWorld();
        // glm stores matrices by column, so m[3] holds the translation. The match must be exact,
        // not just close.
        EXPECT_EQ(alone, Vec3(m[3]));
        EXPECT_EQ(read->transform()->localToWorld(), m);

        const auto local = [](const Transform* t) {
            // The rightmost factor applies first: scale, then turn, then move.
            return glm::translate(Mat4(1), t->localPosition()) * glm::toMat4(t->localRotation()) *
                   glm::scale(Mat4(1), t->localScale());
        };
        const Mat4 expected =
            local(top->transform()) * local(parent->transform()) * local(matrix->transform());
        // A tolerance is used here because the reference is multiplied in its own way, and
        // rounding may differ in the last digits.
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r) EXPECT_NEAR(m[c][r], expected[c][r], 1e-5f);
        DestroyImmediate(top);
    }
}

// The world turn is kept between reads: after any change above or at it, a read gives the
// product of the local turns, multiplied from the object up, as a fresh walk does.
TEST_F(TransformTest, AKeptWorldTurnFollowsEveryChangeAboveIt) {
    struct Change {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the objects they need as arguments.
        void (*apply)(Transform* a, Transform* b, Transform* c, Transform* other);
    };
    const Change changes[] = {
        {"TopTurned", [](Transform* a, Transform*, Transform*,
                         Transform*) { a->SetLocalRotation(EulerDegrees(5, 80, -20)); }},
        {"TopEulerSet",
         [](Transform* a, Transform*, Transform*, Transform*) {
             a->SetLocalEulerAngles({0, 33, 0});
         }},
        {"MiddleTurnedInTheWorld", [](Transform*, Transform* b, Transform*,
                                      Transform*) { b->SetRotation(EulerDegrees(-40, 10, 70)); }},
        {"MiddleMovedAndTurned",
         [](Transform*, Transform* b, Transform*, Transform*) {
             b->SetPositionAndRotation({1, 2, 3}, EulerDegrees(0, -120, 15));
         }},
        {"MiddleLookingAtAPoint",
         [](Transform*, Transform* b, Transform*, Transform*) {
             b->LookAt({4, -1, 9}, kUp);
         }},
        {"ItselfTurned", [](Transform*, Transform*, Transform* c,
                            Transform*) { c->SetLocalRotation(EulerDegrees(90, 0, 0)); }},
        {"MovedUnderAnotherKeepingItsPose",
         [](Transform*, Transform*, Transform* c, Transform* o) { c->SetParent(o, true); }},
        {"MovedUnderAnotherKeepingItsLocalPose",
         [](Transform*, Transform*, Transform* c, Transform* o) { c->SetParent(o, false); }},
        {"MiddleMovedUnderAnother",
         [](Transform*, Transform* b, Transform*, Transform* o) { b->SetParent(o, true); }},
        {"TakenOutToTheTop",
         [](Transform*, Transform*, Transform* c, Transform*) { c->SetParent(nullptr, true); }},
        {"NewTopTurned",
         [](Transform* a, Transform*, Transform* c, Transform* o) {
             c->SetParent(o, false);
             // The result is dropped on purpose: the read makes c keep a world turn under its new
             // parent, which the next line must then make out of date. Turning the old top
             // afterwards must have no effect on c.
             c->rotation();
             o->SetLocalRotation(EulerDegrees(12, 34, 56));
             a->SetLocalRotation(EulerDegrees(1, 2, 3));
         }},
    };
    // Each change gets a newly built chain, so the rows do not depend on each other and can be
    // reordered.
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        GameObject* a = GameObject::Create("A");
        GameObject* b = GameObject::Create("B", a->transform());
        GameObject* c = GameObject::Create("C", b->transform());
        GameObject* other = GameObject::Create("Other");
        a->transform()->SetLocalRotation(EulerDegrees(10, 20, 30));
        b->transform()->SetLocalRotation(EulerDegrees(0, 45, 0));
        c->transform()->SetLocalRotation(EulerDegrees(-15, 0, 25));
        other->transform()->SetLocalRotation(EulerDegrees(0, 0, 60));
        // These two reads give c and b a kept world turn before the change. Without them nothing
        // could be stale and the test would prove little.
        c->transform()->rotation();
        b->transform()->rotation();
        change.apply(a->transform(), b->transform(), c->transform(), other->transform());
        for (Transform* t : {b->transform(), c->transform()}) {
            // Starts from the object's own turn and puts each parent's turn on the left on the way
            // up. The grouping matters because the comparison is exact, and floating-point
            // products grouped differently can differ in the last bits.
            Quat fresh = t->localRotation();
            for (Transform* p = t->parent(); p; p = p->parent()) fresh = p->localRotation() * fresh;
            EXPECT_EQ(t->rotation(), fresh) << t->gameObject()->name();
        }
        DestroyImmediate(a);
        DestroyImmediate(other);
    }
}

TEST_F(TransformTest, ParentingThatWouldMakeACycleIsRefused) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B", a->transform());
    // a is already the parent of b, so this would close a loop. The call must leave both links as
    // they were.
    a->transform()->SetParent(b->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    // The smallest cycle, an object under itself, is refused in the same way.
    a->transform()->SetParent(a->transform());
    EXPECT_EQ(a->transform()->parent(), nullptr);
    EXPECT_EQ(b->transform()->parent(), a->transform());
}

}  // namespace
