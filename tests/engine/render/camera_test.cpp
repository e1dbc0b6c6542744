// Camera conversions, headless: world to screen and back, rays, and which camera is main.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Checks a camera's coordinate conversions against hand-worked values and against each other,
// without drawing a frame. Each test gets its own engine, a headless 540 by 960 video and one
// camera, held in go_ and cam_. The tests move go_ or change cam_'s settings and convert straight
// away, with no engine step in between, so a conversion must use the current pose.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(CreateVideo(VideoMode::Headless, 540, 960), nullptr);
        go_ = GameObject::Create("Camera");
        cam_ = go_->AddComponent<Camera>();
    }
    // As a member it exists before SetUp creates the video and the camera object.
    Engine engine_;
    GameObject* go_ = nullptr;
    Camera* cam_ = nullptr;
};

void ExpectNear(const Vec3& a, const Vec3& b, float tol, const char* what) {
    EXPECT_NEAR(a.x, b.x, tol) << what;
    EXPECT_NEAR(a.y, b.y, tol) << what;
    EXPECT_NEAR(a.z, b.z, tol) << what;
}

TEST_F(CameraTest, ScreenPointsRunFromTheTopLeftWithDepthInFront) {
    // A straight-ahead camera: the view centre is the screen centre, +X right, +Y up.
    ExpectNear(cam_->WorldToScreenPoint({0, 0, 10}), {270, 480, 10}, 1e-3f, "centre");
    // The view is 2 * 10 * tan(30) = 11.55 units high at depth 10, so one unit covers about 83
    // pixels: right.x is near 353 and up.y near 397, since screen y grows downward.
    Vec3 right = cam_->WorldToScreenPoint({1, 0, 10});
    Vec3 up = cam_->WorldToScreenPoint({0, 1, 10});
    EXPECT_GT(right.x, 270);
    EXPECT_LT(up.y, 480);
    // The top edge of a 60 degree view at distance d is d * tan(30).
    float top = 10 * std::tan(glm::radians(30.0f));
    ExpectNear(cam_->WorldToScreenPoint({0, top, 10}), {270, 0, 10}, 1e-2f, "top edge");
    EXPECT_LT(cam_->WorldToScreenPoint({0, 0, -5}).z, 0);  // behind
}

TEST_F(CameraTest, WorldToScreenAndBackReturnsThePoint) {
    struct Pose {
        Vec3 pos, euler;
        bool ortho;
        float fov;
    };
    const Pose poses[] = {{{0, 0, 0}, {0, 0, 0}, false, 60},
                          {{3, 11, -10}, {48, -20, 0}, false, 52},
                          {{-2, 4, 1}, {10, 135, 5}, false, 30},
                          {{0, 20, 0}, {90, 0, 0}, true, 60}};
    const Vec3 points[] = {{0, 0, 6}, {1.5f, -2, 9}, {-3, 0.5f, 4}, {0.2f, 0.1f, 20}};
    for (const Pose& p : poses) {
        go_->transform()->SetPosition(p.pos);
        go_->transform()->SetEulerAngles(p.euler);
        cam_->orthographic = p.ortho;
        cam_->fieldOfView = p.fov;
        for (const Vec3& local : points) {
            Vec3 world = go_->transform()->TransformPoint(local);
            Vec3 s = cam_->WorldToScreenPoint(world);
            // Depth is measured along the view axis, not as straight distance: for {-3, 0.5, 4} it
            // is 4, not 5.02.
            EXPECT_NEAR(s.z, local.z, 1e-3f);
            ExpectNear(cam_->ScreenToWorldPoint(s), world, 2e-3f, "round trip");
            Ray ray = cam_->ScreenPointToRay({s.x, s.y});
            // The ray through the point's pixel passes through the point.
            float along = glm::dot(world - ray.origin, ray.direction);
            // The dot product above is the distance along the ray as long as its direction has
            // unit length.
            ExpectNear(ray.GetPoint(along), world, 2e-3f, "ray");
            Vec3 v = cam_->WorldToViewportPoint(world);
            ExpectNear(cam_->ViewportToScreenPoint(v), s, 1e-2f, "viewport");
        }
    }
}

TEST_F(CameraTest, MainIsTheTaggedCameraElseTheFirstEnabledOne) {
    Camera* second = GameObject::Create("Second")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam_);
    second->gameObject()->SetTag("MainCamera");
    EXPECT_EQ(Camera::main(), second);
    second->SetEnabled(false);
    EXPECT_EQ(Camera::main(), cam_);
    // The second camera is still tagged but disabled, so removing the first leaves none that may
    // be main.
    DestroyImmediate(go_);
    EXPECT_EQ(Camera::main(), nullptr);
}

}  // namespace
}  // namespace engine
