// Trails: points recorded as the object moves, living `time` seconds, only while emitting.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/TrailRenderer.h"

namespace engine {
namespace {

class TrailTest : public ::testing::Test {
protected:
    void SetUp() override {
        go_ = GameObject::Create("Wheel");
        trail_ = go_->AddComponent<TrailRenderer>();
        trail_->time = 1;
        trail_->minVertexDistance = 0.5f;
    }
    // Moves 0.125 along X per frame.
    void Drive(int frames) {
        for (int i = 0; i < frames; ++i) {
            go_->transform()->Translate({0.125f, 0, 0});
            engine_.Step();
        }
    }
    Engine engine_;
    GameObject* go_ = nullptr;
    TrailRenderer* trail_ = nullptr;
};

TEST_F(TrailTest, RecordsAPointEachMinimumDistance) {
    Drive(24);                              // 3 units
    EXPECT_EQ(trail_->positionCount(), 6);  // every 0.5 from 0.125
    for (int i = 1; i < trail_->positionCount(); ++i)
        EXPECT_NEAR(glm::distance(trail_->GetPosition(i), trail_->GetPosition(i - 1)), 0.5f, 1e-3f);
}

TEST_F(TrailTest, PointsVanishAfterTheirLifetime) {
    Drive(24);
    // Points went down every 4 frames from frame 1; standing still until 1.2 s drops the three
    // recorded before 0.2 s.
    for (int i = 0; i < 48; ++i) engine_.Step();
    EXPECT_EQ(trail_->positionCount(), 3);
    for (int i = 0; i < 40; ++i) engine_.Step();
    // Only the point where it stands is left.
    ASSERT_EQ(trail_->positionCount(), 1);
    EXPECT_EQ(trail_->GetPosition(0), go_->transform()->position());
}

TEST_F(TrailTest, EmissionOffStopsRecordingAndALongLifetimeKeepsTheMarks) {
    trail_->emitting = false;
    Drive(20);
    EXPECT_EQ(trail_->positionCount(), 0);
    trail_->emitting = true;
    Drive(20);
    int marks = trail_->positionCount();
    EXPECT_GT(marks, 2);
    trail_->emitting = false;
    trail_->time = 500;  // a parked car's tyre marks stay on the ground
    for (int i = 0; i < 600; ++i) engine_.Step();
    EXPECT_EQ(trail_->positionCount(), marks);
    trail_->time = 0.5f;  // and fade within half a second once cleaned up
    for (int i = 0; i < 31; ++i) engine_.Step();
    EXPECT_EQ(trail_->positionCount(), 0);
}

TEST_F(TrailTest, RibbonHasTheWidthAndFadesToTheEndColour) {
    trail_->startWidth = trail_->endWidth = 0.4f;
    trail_->startColor = {1, 0, 0, 1};
    trail_->endColor = {1, 0, 0, 0};
    trail_->alignment = TrailAlignment::TransformZ;
    go_->transform()->SetEulerAngles({-90, 0, 0});  // +Z up: the ribbon lies flat
    Drive(20);
    std::vector<Vertex> v;
    std::vector<uint32_t> idx;
    trail_->AppendGeometry({0, 10, 0}, v, idx);
    ASSERT_GE(v.size(), 4u);
    EXPECT_EQ(idx.size(), (v.size() / 2 - 1) * 6);
    EXPECT_NEAR(glm::distance(v[0].position, v[1].position), 0.4f, 1e-4f);
    EXPECT_NEAR(v[0].position.y, v[1].position.y, 1e-4f);  // flat on the ground
    Color oldest = UnpackColor(v.front().color), newest = UnpackColor(v.back().color);
    EXPECT_LT(oldest.a, newest.a);
    EXPECT_NEAR(newest.a, 1, 0.01f);
}

TEST_F(TrailTest, EmittingAgainStartsANewPieceWhereTheObjectIs) {
    Drive(16);
    trail_->emitting = false;
    trail_->time = 500;
    go_->transform()->Translate({0, 0, 6});  // a parked car drives off elsewhere
    engine_.Step();
    trail_->emitting = true;
    Drive(16);
    std::vector<Vertex> vertices;
    std::vector<uint32_t> indices;
    trail_->AppendGeometry({0, 10, 0}, vertices, indices);
    ASSERT_FALSE(indices.empty());
    // No triangle reaches across the 6 units where nothing was drawn.
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        for (size_t k = 0; k < 3; ++k) {
            const Vec3 a = vertices[indices[i + k]].position;
            const Vec3 b = vertices[indices[i + (k + 1) % 3]].position;
            EXPECT_LT(glm::distance(a, b), 2.0f);
        }
}

}  // namespace
}  // namespace engine
