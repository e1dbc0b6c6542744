// The UI pictures under assets/icons/ are what the icons tool paints today (a shape changed in
// the painter without running the tool fails here), and the game's icons are those files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "content/Icons.h"
#include "content/ShippedPictures.h"
#include "engine/render/Texture.h"
#include "tools/icons/IconArt.h"

namespace {

const std::string kIcons = std::string(TB_SOURCE_DIR) + "/assets/icons/";

TEST(IconsTool, CommittedPicturesAreWhatTheToolPaints) {
    std::vector<std::pair<iconart::Picture, std::string>> painted;
    for (iconart::Picture& p : iconart::PaintAll())
        painted.emplace_back(p, kIcons + p.name + ".png");
    ASSERT_FALSE(painted.empty());
    // The desktop icon, beside the other packaging files.
    painted.emplace_back(iconart::AppIcon(),
                         std::string(TB_SOURCE_DIR) + "/packaging/tollbrook.png");
    for (const auto& [p, file] : painted) {
        SCOPED_TRACE(p.name);
        auto committed = engine::Texture::Load(file);
        ASSERT_TRUE(committed) << "run the icons tool and commit " << file;
        ASSERT_EQ(committed->width(), p.width);
        ASSERT_EQ(committed->height(), p.height);
        ASSERT_EQ(committed->pixels().size(), p.rgba.size());
        int worst = 0;
        size_t differing = 0;
        for (size_t i = 0; i < p.rgba.size(); ++i) {
            const int d = std::abs(int(committed->pixels()[i]) - int(p.rgba[i]));
            worst = std::max(worst, d);
            differing += d > 0;
        }
        // One step of rounding at most, for a maths library that rounds a last bit otherwise.
        EXPECT_LE(worst, 1) << differing << " bytes differ";
    }
}

TEST(IconsTool, TheGameLoadsEveryPictureTheToolMakesAndNoOther) {
    std::set<std::string> made;
    for (const iconart::Picture& p : iconart::PaintAll()) made.insert(p.name + ".png");
    std::set<std::string> loaded;
    for (const std::string& file : content::icons::Files())
        loaded.insert(std::filesystem::path(file).filename().string());
    EXPECT_EQ(loaded, made);

    // The sprites the UI uses: the committed files, at their size, under the names the UI knows.
    struct Case {
        engine::Sprite sprite;
        const char* name;
        float size;
    };
    const Case cases[] = {{content::icons::RoundedPanel(), "panel", 128},
                          {content::icons::Vignette(), "vignette", 128},
                          {content::icons::Coin(), "coin", 128},
                          {content::icons::FillStar(), "FillStar", 96},
                          {content::icons::NoFillStar(), "NoFillStar", 96}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.sprite);
        EXPECT_EQ(c.sprite.name, c.name);
        EXPECT_EQ(c.sprite.w, c.size);
        EXPECT_EQ(c.sprite.h, c.size);
    }
    // Loaded once: every user shares the texture.
    EXPECT_EQ(content::icons::Coin().texture, content::icons::Coin().texture);
}

TEST(ShippedPictures, ABackgroundDecodeServesTheSameTextureAsALoadAndAMissingFileIsEmpty) {
    const std::string gear = kIcons + "gear.png", missing = kIcons + "no-such-picture.png";
    content::DecodeInBackground({gear, missing});
    auto first = content::PictureFile(gear);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->width(), 128);
    EXPECT_EQ(content::PictureFile(gear), first);
    EXPECT_FALSE(content::PictureFile(missing));
    EXPECT_FALSE(content::PictureFile(""));
}

}  // namespace
