// The last frame written as a PNG.
#include <filesystem>
#include <fstream>

#include "RenderFixture.h"
#include "engine/render/Texture.h"

namespace engine::test {
namespace {

namespace fs = std::filesystem;

// Saves rendered frames to disk and compares the file with what the renderer reads back. Each
// rendering test works in its own temporary folder, named after the process and the test so that
// parallel runs do not meet, and cleared before and after use. A frame has to be rendered before a
// save can succeed, and a refused save must leave no file or folder. The headless case needs no
// fixture, as it builds an engine with a renderer that draws nothing.
class ScreenshotTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        dir_ = fs::temp_directory_path() /
               ("tb_shot_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        RenderTest::TearDown();
        fs::remove_all(dir_);
    }
    fs::path dir_;
};

TEST_F(ScreenshotTest, WritesTheLastFrameAsAPng) {
    MakeCamera({0.2f, 0.4f, 0.6f, 1});
    MakeMesh(Mesh::Box(), Unlit({1, 0.5f, 0, 1}), {0, 0, 4});
    Frame();
    const std::string path = (dir_ / "frame.png").string();
    {
        // The save must replace an existing file. The block closes the stream first, so the old
        // text is on disk before the PNG is written.
        std::ofstream old(path);
        old << "an older file";
    }
    ASSERT_TRUE(renderer_->SaveScreenshot(path));
    auto png = Texture::Load(path);
    ASSERT_NE(png, nullptr);
    ASSERT_EQ(png->width(), kWidth);
    ASSERT_EQ(png->height(), kHeight);
    int w = 0, h = 0;
    std::vector<uint8_t> frame = renderer_->ReadPixels(w, h);
    EXPECT_EQ(png->pixels(), frame);
    Vec3 s = Camera::main()->WorldToScreenPoint({0, 0, 4});
    // Four bytes a pixel, row after row, so the offset is (y * width + x) * 4. The point is the
    // box's centre projected to the screen.
    const uint8_t* centre = &png->pixels()[(size_t(s.y) * kWidth + size_t(s.x)) * 4];
    EXPECT_EQ(centre[0], 255);
    // 0.5 * 255 = 127.5, rounded up.
    EXPECT_EQ(centre[1], 128);
    EXPECT_EQ(centre[2], 0);
    EXPECT_EQ(centre[3], 255);
}

TEST_F(ScreenshotTest, RefusesWhatItCannotWriteAndLeavesNothingBehind) {
    MakeCamera();
    const std::string missing = (dir_ / "no_such_folder" / "frame.png").string();
    EXPECT_FALSE(renderer_->SaveScreenshot(missing));  // nothing rendered yet
    Frame();
    EXPECT_FALSE(renderer_->SaveScreenshot(missing));
    EXPECT_FALSE(fs::exists(dir_ / "no_such_folder"));
    EXPECT_FALSE(renderer_->SaveScreenshot(dir_.string()));  // a folder
    EXPECT_FALSE(renderer_->SaveScreenshot(""));
    // Holds only because SetUp empties the folder; it would also catch a partly written file.
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST(HeadlessVideo, NullRendererHasNoFrameButKeepsTheScreenSize) {
    Engine engine;
    Renderer* r = CreateVideo(VideoMode::Headless, 300, 500);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->hasGpu());
    GameObject::Create("Cam")->AddComponent<Camera>();
    // The camera gets its size from the one given to CreateVideo, so layout code works without a
    // GPU.
    engine.Step();
    EXPECT_EQ(Camera::main()->pixelWidth(), 300);
    EXPECT_EQ(Camera::main()->pixelHeight(), 500);
    EXPECT_EQ(r->stats().drawCalls, 0);
    EXPECT_FALSE(r->SaveScreenshot((fs::temp_directory_path() / "tb_headless.png").string()));
    EXPECT_FALSE(fs::exists(fs::temp_directory_path() / "tb_headless.png"));
}

}  // namespace
}  // namespace engine::test
