// With a launch colour the first two frames show that colour alone, whatever the scene and the
// UI hold; from the third the frame is the usual one.
#include "RenderFixture.h"

namespace engine::test {
namespace {

constexpr Color kLaunch{0.05f, 0.07f, 0.12f, 1};

class LaunchFrameTest : public RenderTest {
protected:
    void Configure(VideoConfig& video) override { video.launchColor = kLaunch; }
    void SetUp() override {
        RenderTest::SetUp();
        renderer_->SetUiSource([this](int, int) -> const UiDrawList& { return ui_; });
        UiQuad q;
        q.x = 10;
        q.y = 10;
        q.w = 30;
        q.h = 30;
        q.color = {1, 1, 0, 1};
        ui_.quads.push_back(q);
    }

    UiDrawList ui_;
};

TEST_F(LaunchFrameTest, TwoFramesOfTheLaunchColourThenTheSceneAndTheUi) {
    Camera* cam = MakeCamera({0.2f, 0.4f, 0.6f, 1});

    for (int i = 0; i < 2; ++i) {
        Frame();
        SCOPED_TRACE("launch frame " + std::to_string(i + 1));
        EXPECT_EQ(renderer_->stats().drawCalls, 0);
        EXPECT_EQ(renderer_->stats().samples, 0);
        int w = 0, h = 0;
        const std::vector<uint8_t> px = renderer_->ReadPixels(w, h);
        ASSERT_FALSE(px.empty());
        for (size_t p = 0; p < px.size(); p += 4)
            ASSERT_TRUE(
                Near(Color(px[p] / 255.0f, px[p + 1] / 255.0f, px[p + 2] / 255.0f), kLaunch, 1))
                << "pixel " << p / 4;
    }
    Frame();
    EXPECT_TRUE(Near(Pixel(20, 20), {1, 1, 0, 1}));           // the UI
    EXPECT_TRUE(Near(Pixel(80, 150), cam->backgroundColor));  // the scene
    EXPECT_EQ(renderer_->stats().samples, renderer_->msaaSamples());
}

}  // namespace
}  // namespace engine::test
