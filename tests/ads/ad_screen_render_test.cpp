// What a player sees of the ads, drawn for real offscreen: the banner across the bottom of the
// game, and an interstitial over everything with its close control only after the delay. With
// TB_SHOT_DIR set the frames are kept there as PNGs.
#include <cmath>
#include <cstdlib>

#include "ad_flows_fixture.h"
#include "ads/GlobalAds.h"
#include "engine/render/Screen.h"

namespace {

using adsflow::AdFlowsTest;
using engine::PlatformKind;

bool Near(engine::Color c, float r, float g, float b) {
    return std::abs(c.r - r) < 0.06f && std::abs(c.g - g) < 0.06f && std::abs(c.b - b) < 0.06f;
}

class AdScreenRenderTest : public AdFlowsTest {
protected:
    void Keep(const std::string& name) {
        const char* dir = std::getenv("TB_SHOT_DIR");
        const std::string path = dir ? std::string(dir) + "/" + name : temp_ / name;
        EXPECT_TRUE(renderer_->SaveScreenshot(path)) << path;
    }
};

TEST_F(AdScreenRenderTest, TheBannerSitsAtTheBottomAndTheInterstitialTakesTheScreen) {
    offscreen_ = true;
    Start(PlatformKind::Desktop, 1);
    ASSERT_NE(renderer_, nullptr) << "no offscreen context";
    PlayUntilInPlay();
    ASSERT_TRUE(RunUntil([&] { return GlobalAdsService::GlobalAds::IsInterstitialAdLoaded(); }, 3));
    engine_->Step();
    const int w = engine::Screen::width(), h = engine::Screen::height();
    // The smart banner: the full width, 50 of the phone's 360 units high, at the bottom edge.
    const int bannerHeight = static_cast<int>(50.0f * static_cast<float>(w) / 360.0f);
    EXPECT_TRUE(Near(renderer_->ReadPixel(8, h - bannerHeight / 4), 0.97f, 0.95f, 0.86f));
    EXPECT_FALSE(Near(renderer_->ReadPixel(8, h - bannerHeight - 12), 0.97f, 0.95f, 0.86f));
    Keep("ads-banner.png");

    int closed = 0;
    GlobalAdsService::GlobalAds::ShowInterstitialAd(nullptr, [&] { ++closed; });
    RunUntil([] { return false; }, 0.5);
    // The backdrop covers the game and the banner; no close control yet.
    EXPECT_TRUE(Near(renderer_->ReadPixel(8, h / 8), 0.16f, 0.24f, 0.45f));
    EXPECT_TRUE(Near(renderer_->ReadPixel(8, h - 4), 0.16f, 0.24f, 0.45f));
    EXPECT_EQ(hub().CloseControl(), nullptr);
    Keep("ads-interstitial-before-close.png");
    RunUntil([&] { return hub().CloseControl() != nullptr; }, 3);
    ASSERT_NE(hub().CloseControl(), nullptr);
    RunUntil([] { return false; }, 0.2);
    Keep("ads-interstitial-close.png");
    const engine::Vec2 at =
        hub().CloseControl()->GetComponent<engine::RectTransform>()->screenRect().center();
    EXPECT_FALSE(
        Near(renderer_->ReadPixel(static_cast<int>(at.x) - 40, static_cast<int>(at.y) + 15), 0.16f,
             0.24f, 0.45f))
        << "the close control is drawn";
    // The bot closes it; the game and a new banner come back.
    RunUntil([&] { return closed > 0; }, 3);
    EXPECT_EQ(closed, 1);
    RunUntil([&] { return hub().Banners().size() == 1; }, 3);
    RunUntil([] { return false; }, 0.2);
    EXPECT_FALSE(Near(renderer_->ReadPixel(8, h / 8), 0.16f, 0.24f, 0.45f));
    EXPECT_TRUE(Near(renderer_->ReadPixel(8, h - bannerHeight / 4), 0.97f, 0.95f, 0.86f));
}

}  // namespace
