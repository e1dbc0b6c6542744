// With a launch colour the first two frames show that colour alone, whatever the scene and the
// UI hold; from the third the frame is the usual one.
#include "RenderFixture.h"

namespace engine::test {
namespace {

constexpr Color kLaunch{0.05f, 0.07f, 0.12f, 1};

class LaunchFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        EngineConfig cfg;
        cfg.virtualClock = true;
        engine_ = std::make_unique<Engine>(cfg);
        VideoConfig video;
        video.mode = VideoMode::Offscreen;
        video.width = 120;
        video.height = 200;
        video.launchColor = kLaunch;
        renderer_ = CreateVideo(video);
        ASSERT_NE(renderer_, nullptr);
        renderer_->SetUiSource([this](int, int) -> const UiDrawList& { return ui_; });
        UiQuad q;
        q.x = 10;
        q.y = 10;
        q.w = 30;
        q.h = 30;
        q.color = {1, 1, 0, 1};
        ui_.quads.push_back(q);
    }
    void TearDown() override { engine_.reset(); }

    std::vector<uint8_t> Shot() {
        int w = 0, h = 0;
        return renderer_->ReadPixels(w, h);
    }

    std::unique_ptr<Engine> engine_;
    Renderer* renderer_ = nullptr;
    UiDrawList ui_;
};

TEST_F(LaunchFrameTest, TwoFramesOfTheLaunchColourThenTheSceneAndTheUi) {
    GameObject* camera = GameObject::Create("Camera");
    auto* cam = camera->AddComponent<Camera>();
    cam->clearFlags = CameraClearFlags::SolidColor;
    cam->backgroundColor = {0.2f, 0.4f, 0.6f, 1};

    for (int i = 0; i < 2; ++i) {
        engine_->Step();
        SCOPED_TRACE("launch frame " + std::to_string(i + 1));
        EXPECT_EQ(renderer_->stats().drawCalls, 0);
        EXPECT_EQ(renderer_->stats().samples, 0);
        const std::vector<uint8_t> px = Shot();
        ASSERT_FALSE(px.empty());
        for (size_t p = 0; p < px.size(); p += 4)
            ASSERT_TRUE(
                Near(Color(px[p] / 255.0f, px[p + 1] / 255.0f, px[p + 2] / 255.0f), kLaunch, 1))
                << "pixel " << p / 4;
    }
    engine_->Step();
    EXPECT_TRUE(Near(renderer_->ReadPixel(20, 20), {1, 1, 0, 1}));           // the UI
    EXPECT_TRUE(Near(renderer_->ReadPixel(80, 150), cam->backgroundColor));  // the scene
    EXPECT_EQ(renderer_->stats().samples, renderer_->msaaSamples());
}

}  // namespace
}  // namespace engine::test
