// The game's first frames, offscreen: the pre-loading screen's backdrop alone, then the screen
// itself on the same backdrop.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

const std::string kGame = std::string(TB_BINARY_DIR) + "/launcher/tollbrook";

// The screenshot after `frames` frames, RGBA rows; empty when the run failed.
std::vector<uint8_t> ShotAfter(int frames, int& width, int& height) {
    tbtest::TempDir dir;
    const std::string shot = dir / "shot.png";
    std::vector<std::string> args = {
        kGame,        "--offscreen", "--frames",     std::to_string(frames),
        "--data-dir", dir / "data",  "--screenshot", shot};
    pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(kGame.c_str(), argv.data());
        _exit(96);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
    int channels = 0;
    stbi_uc* px = stbi_load(shot.c_str(), &width, &height, &channels, 4);
    if (!px) return {};
    std::vector<uint8_t> out(px, px + size_t(width) * size_t(height) * 4);
    stbi_image_free(px);
    return out;
}

bool Bright(const uint8_t* p) {
    return p[0] > 200 && p[1] > 200 && p[2] > 200;
}

TEST(LaunchFrameRunTest, TheFirstFrameIsThePreLoadingBackdropThatTheScreenThenStandsOn) {
    int w1 = 0, h1 = 0, w3 = 0, h3 = 0;
    const std::vector<uint8_t> first = ShotAfter(1, w1, h1);
    const std::vector<uint8_t> third = ShotAfter(3, w3, h3);
    ASSERT_FALSE(first.empty());
    ASSERT_FALSE(third.empty());
    ASSERT_EQ(w1, w3);
    ASSERT_EQ(h1, h3);
    // One colour everywhere, and the very colour of the screen's corner two frames later.
    for (size_t p = 0; p < first.size(); p += 4)
        ASSERT_TRUE(std::equal(first.begin() + long(p), first.begin() + long(p) + 3, first.begin()))
            << "pixel " << p / 4;
    EXPECT_TRUE(std::equal(first.begin(), first.begin() + 3, third.begin()));
    // The third frame shows the white title.
    size_t bright = 0;
    for (size_t p = 0; p < third.size(); p += 4)
        if (Bright(&third[p])) ++bright;
    EXPECT_GT(bright, 1000u);
}

}  // namespace
