// The first frames also draw each program once for the driver to compile it early: those draws
// must leave no pixel and no trace in the frame's figures. Frames without a camera (a loading
// screen) draw without multisampling, and the first scene after them must look settled.
#include "RenderFixture.h"

namespace engine::test {
namespace {

using WarmUpTest = RenderTest;

TEST_F(WarmUpTest, TheFramesThatWarmUpLookAndCountLikeTheOnesAfter) {
    MakeCamera({0.2f, 0.4f, 0.6f, 1});
    MakeMesh(Mesh::Box(), Unlit({1, 0.5f, 0, 1}), {0, 0, 4});
    auto glass = Material::Create(ShaderKind::Lit, {0.3f, 0.9f, 0.4f, 0.5f});
    glass->SetRenderMode(RenderMode::Fade);
    MakeMesh(Mesh::Sphere(), glass, {0.6f, 0.3f, 3});

    struct Seen {
        std::vector<uint8_t> pixels;
        int drawCalls;
        int64_t triangles;
    };
    std::vector<Seen> frames;
    for (int i = 0; i < 12; ++i) {
        Frame();
        int w = 0, h = 0;
        frames.push_back({renderer_->ReadPixels(w, h), renderer_->stats().drawCalls,
                          renderer_->stats().triangles});
    }
    // The scene stands still: the last frame, long past the warm-up, is what each should be.
    const Seen& settled = frames.back();
    ASSERT_FALSE(settled.pixels.empty());
    ASSERT_GT(settled.drawCalls, 0);
    for (size_t i = 0; i + 1 < frames.size(); ++i) {
        SCOPED_TRACE("frame " + std::to_string(i + 1));
        EXPECT_TRUE(frames[i].pixels == settled.pixels);
        EXPECT_EQ(frames[i].drawCalls, settled.drawCalls);
        EXPECT_EQ(frames[i].triangles, settled.triangles);
    }
}

TEST_F(WarmUpTest, AScenePickedUpAfterUiOnlyFramesLooksSettledAndLeavesNoTraceWhenItGoes) {
    ASSERT_GT(renderer_->msaaSamples(), 0) << "the offscreen context offers no multisampling";
    // A loading screen's frames: no camera, long enough for every warm-up step.
    for (int i = 0; i < 12; ++i) {
        Frame();
        EXPECT_EQ(renderer_->stats().samples, 0) << "frame " << i + 1;
        EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), Color::Black()));
    }

    Camera* cam = MakeCamera({0.2f, 0.4f, 0.6f, 1});
    // A slanted edge across the frame: multisampling shows in its border pixels.
    MakeMesh(Mesh::Box(), Unlit({1, 0.5f, 0, 1}), {0, 0, 4}, {0, 0, 30});
    std::vector<std::vector<uint8_t>> frames;
    for (int i = 0; i < 6; ++i) {
        Frame();
        EXPECT_EQ(renderer_->stats().samples, renderer_->msaaSamples()) << "scene frame " << i + 1;
        int w = 0, h = 0;
        frames.push_back(renderer_->ReadPixels(w, h));
    }
    for (size_t i = 0; i + 1 < frames.size(); ++i)
        EXPECT_TRUE(frames[i] == frames.back()) << "scene frame " << i + 1;

    // Back to UI only: the frame is cleared, nothing of the scene is left in it.
    DestroyImmediate(cam->gameObject());
    Frame();
    Frame();
    EXPECT_EQ(renderer_->stats().samples, 0);
    int w = 0, h = 0;
    const std::vector<uint8_t> after = renderer_->ReadPixels(w, h);
    ASSERT_EQ(after.size(), size_t(w) * size_t(h) * 4);
    for (size_t i = 0; i < after.size(); i += 4)
        ASSERT_TRUE(after[i] == 0 && after[i + 1] == 0 && after[i + 2] == 0) << "pixel " << i / 4;
}

}  // namespace
}  // namespace engine::test
