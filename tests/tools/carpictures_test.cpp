// The shop pictures under assets/cars/ are what the carpictures tool renders today, and each
// shows its car alone: the picture of a car does not depend on which car was drawn before it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>

#include "content/ContentData.h"
#include "engine/platform/Resources.h"
#include "engine/render/Texture.h"
#include "tools/carpictures/CarPictures.h"

namespace {

const std::string kAssets = std::string(TB_SOURCE_DIR) + "/assets";

class CarPictures : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Resources::SetRoot(kAssets);
        shipped_ = content::LoadContent();
        content::SetContent(shipped_);
    }
    void TearDown() override { content::SetContent(shipped_); }

    static std::map<std::string, carpictures::Picture> ByCar(
        std::vector<carpictures::Picture> pictures) {
        std::map<std::string, carpictures::Picture> out;
        for (carpictures::Picture& p : pictures) out[p.car] = std::move(p);
        return out;
    }

    content::ContentData shipped_;
};

// Largest difference of one byte, and how many bytes differ by more than one step.
std::pair<int, size_t> Compare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    int worst = 0;
    size_t differing = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int d = std::abs(int(a[i]) - int(b[i]));
        worst = std::max(worst, d);
        differing += d > 1;
    }
    return {worst, differing};
}

TEST_F(CarPictures, CommittedPicturesAreWhatTheToolRenders) {
    const std::vector<carpictures::Picture> rendered = carpictures::RenderAll(256);
    ASSERT_FALSE(rendered.empty())
        << "offscreen OpenGL is unavailable (SDL's offscreen driver on EGL)";
    ASSERT_EQ(rendered.size(), shipped_.cars.size());
    for (const carpictures::Picture& p : rendered) {
        SCOPED_TRACE(p.car);
        ASSERT_FALSE(p.rgba.empty());
        auto committed = engine::Texture::Load(kAssets + "/" + p.file);
        ASSERT_TRUE(committed) << "run carpictures and commit assets/cars/";
        ASSERT_EQ(committed->width(), p.width);
        ASSERT_EQ(committed->height(), p.height);
        ASSERT_EQ(committed->pixels().size(), p.rgba.size());
        // A software rasteriser may round an edge pixel otherwise on another machine; a car in
        // another colour changes thousands of bytes.
        const auto [worst, differing] = Compare(committed->pixels(), p.rgba);
        EXPECT_LE(differing, p.rgba.size() / 500)
            << "worst " << worst << ": run carpictures and commit assets/cars/";
    }
}

TEST_F(CarPictures, EachPictureShowsItsCarAloneWhateverWasDrawnBefore) {
    const auto forward = ByCar(carpictures::RenderAll(128));
    ASSERT_FALSE(forward.empty()) << "offscreen OpenGL is unavailable";
    content::ContentData reversed = shipped_;
    std::reverse(reversed.cars.begin(), reversed.cars.end());
    content::SetContent(reversed);
    const auto backward = ByCar(carpictures::RenderAll(128));
    ASSERT_EQ(backward.size(), forward.size());
    for (const auto& [car, p] : forward) {
        SCOPED_TRACE(car);
        ASSERT_TRUE(backward.count(car));
        EXPECT_EQ(Compare(p.rgba, backward.at(car).rgba).second, 0u);
    }
}

}  // namespace
