/*
 * Checks that resources are found below a root folder, with or without their extension, and that
 * nothing outside it is reachable. The fixture writes two resources under assets and one file
 * beside it, then points the static root at assets. The root is cleared after each test, before
 * the temporary folder goes, so no later test inherits a path to a deleted folder.
 */
#include <gtest/gtest.h>

#include "engine/platform/Files.h"
#include "engine/platform/Resources.h"
#include "platform_test_util.h"

using engine::Resources;

namespace {

class ResourcesTest : public ::testing::Test {
protected:
    tbtest::TempDir dir;
    void SetUp() override {
        engine::Files::CreateFolder(dir / "assets/LocalAd");
        engine::Files::WriteText(dir / "assets/LocalAd/LocalInfo.json", "{\"EN\":[]}");
        engine::Files::WriteBytes(dir / "assets/LocalAd/LocalVideo.mp4",
                                  std::vector<std::uint8_t>{0, 1, 2});
        // Lies one level above the root, so a lookup of ../secret that escaped would have a real
        // file to find.
        engine::Files::WriteText(dir / "secret.txt", "outside");
        Resources::SetRoot(dir / "assets");
    }
    void TearDown() override { Resources::SetRoot(""); }
};

TEST_F(ResourcesTest, FoundWithOrWithoutExtension) {
    EXPECT_EQ(Resources::LoadText("LocalAd/LocalInfo"), "{\"EN\":[]}");
    EXPECT_EQ(Resources::LoadText("LocalAd/LocalInfo.json"), "{\"EN\":[]}");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Resources::LoadBytes("LocalAd/LocalVideo"), (std::vector<std::uint8_t>{0, 1, 2}));
    EXPECT_EQ(Resources::Path("LocalAd/LocalVideo"), dir / "assets/LocalAd/LocalVideo.mp4");
}

TEST_F(ResourcesTest, MissingOrEscapingPathAnswersEmptyWithAWarning) {
    for (const char* path : {"LocalAd/Nothing", "Nothing/At/All", "../secret", "/etc/hostname"}) {
        tbtest::LogRecorder log;
        EXPECT_EQ(Resources::LoadText(path), "") << path;
        EXPECT_TRUE(Resources::LoadBytes(path).empty()) << path;
        EXPECT_FALSE(Resources::Exists(path)) << path;
        EXPECT_TRUE(log.Has(engine::LogType::Warning, std::string("Resource not found: ") + path));
    }
}

}  // namespace
