// The renderer's test scene, drawn offscreen.
#include "RenderFixture.h"
#include "content/RenderTestScene.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneService.h"

namespace engine::test {
namespace {

TEST_F(RenderTest, TestSceneDrawsItsPartsUnderTheSky) {
    content::RegisterRenderTestScene();
    ASSERT_NE(SceneService::LoadScene("RenderTest"), nullptr);
    GameObject* root = World::Get().Find("RenderTestScene");
    ASSERT_NE(root, nullptr);
    ASSERT_NE(Camera::main(), nullptr);
    ASSERT_NE(RenderSettings::skybox.value(), nullptr);
    Transform* arm = root->transform()->Find("Barrier/Arm");
    ASSERT_NE(arm, nullptr);

    auto turnedTo = [arm](float z) {
        return std::abs(glm::dot(arm->localRotation(), EulerDegrees(0, 0, z))) > 0.9999f;
    };
    engine_->Run(30);  // half a second: the barrier is open
    EXPECT_TRUE(turnedTo(-75));
    EXPECT_GT(renderer_->stats().meshRenderers, 10);
    // The bays share a mesh and a material; the whole scene stays a handful of calls.
    EXPECT_GE(renderer_->stats().instancedBatches, 1);
    EXPECT_LE(renderer_->stats().drawCalls, 20);
    EXPECT_TRUE(
        Near(Pixel(kWidth / 2, 0), RenderSettings::skybox.value()->GetColor("_TopColor"), 6));
    Vec3 car = root->transform()->Find("Car")->position();
    EXPECT_FALSE(Near(PixelAt(car + Vec3(0, 0.3f, 0)), Color::Black(), 20));

    auto trails = root->GetComponentsInChildren<TrailRenderer>();
    ASSERT_EQ(trails.size(), 2u);
    EXPECT_GT(trails[0]->positionCount(), 2);

    engine_->Run(90);  // two seconds in: closed again
    EXPECT_TRUE(turnedTo(0));
    EXPECT_TRUE(root->GetComponentInChildren<ParticleSystem>()->isPlaying());
}

}  // namespace
}  // namespace engine::test
