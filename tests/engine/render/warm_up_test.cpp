// The first frames also draw each program once for the driver to compile it early: those draws
// must leave no pixel and no trace in the frame's figures.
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

}  // namespace
}  // namespace engine::test
