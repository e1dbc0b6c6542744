// The stand-in banners are laid out when added and again when the window changes size: phone
// units scale with the width of the window, from its top left corner.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "standins/AdStandinHub.h"

namespace {

TEST(BannerLayoutTest, BannersFollowTheWindowSize) {
    {
        engine::Engine engine;
        engine::Screen::Set(720, 1280);
        standins::AdStandinHub& hub = standins::AdStandinHub::Get();
        hub.AddBanner({10, 20, 320, 50}, "Banner", {});
        engine.Step();
        engine::GameObject* view = engine::World::Get().Find("AdBanner");
        ASSERT_NE(view, nullptr);
        engine::RectTransform* rect = engine::RectTransform::Of(view);
        const auto expectAt = [&](float scale, const char* when) {
            const engine::UiRect r = rect->screenRect();
            EXPECT_NEAR(r.x, 10 * scale, 1e-3f) << when;
            EXPECT_NEAR(r.y, 20 * scale, 1e-3f) << when;
            EXPECT_NEAR(r.width, 320 * scale, 1e-3f) << when;
            EXPECT_NEAR(r.height, 50 * scale, 1e-3f) << when;
        };
        expectAt(2, "added");
        engine.Step();
        expectAt(2, "a frame later");
        engine::Screen::Set(1080, 1920);
        engine.Step();
        expectAt(3, "in a wider window");
        engine::Screen::Set(1080, 1400);
        engine.Step();
        expectAt(3, "in a lower window");
    }
    engine::Screen::Set(540, 960);
}

}  // namespace
