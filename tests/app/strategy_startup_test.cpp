// The start-up installs the strategy the settings name: a first start of each, headless on the
// SDK stand-ins with the promo endpoint offline, and what it shows first.
#include <chrono>
#include <thread>

#include "ads/GlobalAds.h"
#include "ads/ads_test_util.h"
#include "content/AppPreLoadingScene.h"
#include "content/PromoTemplates.h"
#include "crosspromo/CrossPromo.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Resources.h"
#include "engine/scene/SceneService.h"
#include "session/ApplicationStates.h"

namespace {

using CrossPromoSystem::CrossPromo;

class StrategyStartUpTest : public adstest::AdsTest {
protected:
    void SetUp() override {}
    void TearDown() override {
        CrossPromo::Shutdown();
        engine::Resources::SetRoot("");
        AdsTest::TearDown();
    }
};

TEST_F(StrategyStartUpTest, EachStrategyShowsWhatItShouldFirst) {
    struct Case {
        const char* strategy;
        bool banner;       // a banner on screen
        bool adScreen;     // a network's full-screen ad (the splash)
        bool promo;        // the promo interstitial
        bool incutLoaded;  // the in-cut preloaded
    };
    const Case cases[] = {
        {"default", true, false, false, false},
        {"splash_inter", true, true, false, false},
        {"splash_cross", false, false, true, true},
        {"cross_incut", true, false, false, true},
        {"ironsource", false, false, false, true},
        // The first-start promo; the plug-in serves no ads off Android.
        {"native", false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strategy);
        CrossPromo::Shutdown();
        Begin(5, std::string("[ads]\nstrategy = \"") + c.strategy + "\"\n");
        engine::Prefs::DeleteAll();  // a first start every time
        engine::Resources::SetRoot(std::string(TB_SOURCE_DIR) + "/assets");
        RegisterPromoTemplates();
        RegisterAppPreLoadingScene();
        engine::SceneService::Register("Game",
                                       [](engine::Scene&) { engine::GameObject::Create("Root"); });
        CrossPromo::FirstPreloadLocal = true;
        ASSERT_TRUE(engine::SceneService::LoadScene("AppPreLoading"));
        // Two seconds at least, and then as long as the loads that should land take (the
        // decode of the promo video runs on a worker).
        auto arrived = [&] {
            return (!c.banner || !hub().Banners().empty()) &&
                   (!c.adScreen || hub().Screen().showing) &&
                   (!c.promo || CrossPromo::InterstitiaIsShown()) &&
                   (!c.incutLoaded || CrossPromo::VideoIncutLoaded());
        };
        for (int i = 0; i < 3000 && (i < 120 || !arrived()); ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        EXPECT_EQ(!hub().Banners().empty(), c.banner);
        EXPECT_EQ(hub().Screen().showing, c.adScreen);
        EXPECT_EQ(CrossPromo::InterstitiaIsShown(), c.promo);
        EXPECT_EQ(CrossPromo::VideoIncutLoaded(), c.incutLoaded);
        EXPECT_EQ(log_.CountContaining("unknown strategy"), 0u);
        engine_.reset();
    }
}

}  // namespace
