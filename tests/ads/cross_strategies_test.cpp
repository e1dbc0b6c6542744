// The strategies that stand on the cross-promotion module, headless on the SDK stand-ins with the
// promo endpoint offline (the built-in catalogue and video serve): what each start requests and
// shows first.
#include <chrono>
#include <thread>

#include "ads/AdStrategies.h"
#include "ads/CrossPromoAdapters.h"
#include "ads/CrossPromoStrategies.h"
#include "ads/GlobalAds.h"
#include "ads/IronSourceAds.h"
#include "ads/ZelvaneGlobalAdsDefauld.h"
#include "ads_test_util.h"
#include "content/PromoTemplates.h"
#include "crosspromo/CrossPromo.h"
#include "crosspromo/CrossPromoControllers.h"
#include "crosspromo/UI/PromoViews.h"
#include "engine/platform/Resources.h"
#include "engine/ui/Button.h"
#include "engine/video/VideoModule.h"
#include "sdk/AdsConnection.h"
#include "session/ApplicationStates.h"

namespace {

using CrossPromoSystem::CrossPromo;
using GlobalAdsService::GlobalAds;

class CrossStrategyTest : public adstest::AdsTest {
protected:
    void SetUp() override { Start(); }
    void TearDown() override {
        CrossPromo::Shutdown();
        engine::Resources::SetRoot("");
        AdsTest::TearDown();
    }
    // One app start on the same store.
    void Start() {
        CrossPromo::Shutdown();
        Begin();
        engine::Resources::SetRoot(std::string(TB_SOURCE_DIR) + "/assets");
        RegisterPromoTemplates();
        CrossPromo::FirstPreloadLocal = true;
    }
    template <class C>
    std::shared_ptr<C> Install() {
        auto c = std::make_shared<C>();
        ZelvaneSDK::ConnectAds();
        GlobalAds::Init(c);
        return c;
    }
    // With a little real time per frame for the download and decode workers.
    template <class F>
    bool StepUntil(F done, int frames = 3000) {
        for (int i = 0; i < frames && !done(); ++i) {
            Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // The player's press on the promo interstitial's close control.
    static void PressClose() {
        auto* view = CrossPromo::interstitial()->ui();
        ASSERT_TRUE(view);
        view->closeButton()->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    }
};

TEST_F(CrossStrategyTest, SplashCrossShowsThePromoAtTheVeryFirstStartAndClearsTheFlagOnClose) {
    Install<GlobalAdsService::SplashCrossInter>();
    EXPECT_EQ(log_.CountContaining("no promo endpoint set"), 1u);
    // The banner loads but stays hidden while the promo is coming.
    Run(1);
    EXPECT_TRUE(hub().Banners().empty());
    auto* states = SessionSystem::ApplicationStates::Instance();
    ASSERT_TRUE(StepUntil([&] { return states->IsShowingAd(); }));
    EXPECT_TRUE(GlobalAds::IsInterstitialCrossPromoShown());
    EXPECT_EQ(engine::Prefs::GetInt("IS_FIRST_START", 1), 1);
    EXPECT_TRUE(hub().Banners().empty());
    PressClose();
    EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
    Run(1);
    EXPECT_EQ(engine::Prefs::GetInt("IS_FIRST_START", 1), 0);
    EXPECT_FALSE(SessionSystem::ApplicationStates::Instance()->IsShowingAd());
    EXPECT_EQ(hub().Banners().size(), 1u);
    // The ads are there as well, and the in-cut loads beside them.
    EXPECT_TRUE(GlobalAds::IsInterstitialAdLoaded());
    EXPECT_TRUE(GlobalAds::IsRewardAdLoaded());
    EXPECT_TRUE(StepUntil([] { return CrossPromo::VideoIncutLoaded(); }));

    // The next start shows no promo and the banner at once.
    Start();
    Install<GlobalAdsService::SplashCrossInter>();
    Run(1.5);
    EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
    EXPECT_EQ(hub().Banners().size(), 1u);
}

// Without the video module the built-in promo cannot play: it ends as closed, so the first
// start's banner follows as after a close.
TEST_F(CrossStrategyTest, SplashCrossShowsTheBannerWhenThePromoCannotPlay) {
    struct Restore {
        ~Restore() { engine::video::SetModulePath(""); }
    } restore;
    engine::video::SetModulePath("/nonexistent/libtb-no-video.so");
    Install<GlobalAdsService::SplashCrossInter>();
    ASSERT_TRUE(StepUntil([&] { return hub().Banners().size() == 1; }));
    EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
    EXPECT_FALSE(SessionSystem::ApplicationStates::Instance()->IsShowingAd());
    EXPECT_EQ(engine::Prefs::GetInt("IS_FIRST_START", 1), 0);
}

TEST_F(CrossStrategyTest, CrossIncutServesAdsAndPreloadsTheInCut) {
    Install<GlobalAdsService::CrossVideoInCutAndAds>();
    Run(1);
    EXPECT_EQ(hub().Banners().size(), 1u);
    EXPECT_TRUE(GlobalAds::IsInterstitialAdLoaded());
    EXPECT_TRUE(GlobalAds::IsRewardAdLoaded());
    ASSERT_TRUE(StepUntil([] { return GlobalAds::IsVideoInCutCrossPromoLoaded(); }));
    EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
    // Its adapters reach the module: the in-cut shows and closes through them.
    int shown = 0, closed = 0;
    GlobalAds::PrepareVideoInCut(nullptr);
    GlobalAds::ShowVideoInCutCrossPromo([&] { ++shown; }, [&] { ++closed; });
    ASSERT_TRUE(StepUntil([&] { return shown == 1; }));
    EXPECT_TRUE(GlobalAds::IsVideoInCutCrossPromoShown());
    GlobalAds::CloseVideoInCutCrossPromo();
    EXPECT_FALSE(CrossPromo::VideoIncutIsShown());
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(closed, 1);
    // An in-cut is no full-screen ad.
    EXPECT_FALSE(SessionSystem::ApplicationStates::Instance()->IsShowingAd());
}

TEST_F(CrossStrategyTest, IronSourceServesThroughItsOwnServiceAndPreloadsTheInCut) {
    auto c = Install<GlobalAdsService::IronSourceAdAndIncutController>();
    EXPECT_TRUE(AdsSystem::IronSourceAds::Inited());
    // The request order of Ads is not set up at all.
    EXPECT_FALSE(AdsSystem::Ads::Inited());
    Run(1);
    EXPECT_TRUE(hub().Banners().empty());
    EXPECT_EQ(GlobalAds::IsInterstitialAdLoaded(),
              AdsSystem::IronSourceAds::IsInterstitialLoaded());
    int answers = 0;
    GlobalAds::RequestInterstitialAd([&](bool) { ++answers; });
    Run(1);
    EXPECT_EQ(GlobalAds::IsInterstitialAdLoaded(),
              AdsSystem::IronSourceAds::IsInterstitialLoaded());
    // The enable switch is the ironSource service's.
    GlobalAds::SetAdsEnable(false);
    EXPECT_TRUE(AdsSystem::IronSourceAds::AdsDisabled());
    EXPECT_FALSE(GlobalAds::AdsEnable());
    GlobalAds::SetAdsEnable(true);
    EXPECT_TRUE(GlobalAds::AdsEnable());
    EXPECT_TRUE(StepUntil([] { return CrossPromo::VideoIncutLoaded(); }));
}

TEST_F(CrossStrategyTest, TheNativeStrategyShowsTheFirstStartPromoThenItsBanner) {
    // Off Android the plug-in serves no ads, but the promo side still runs.
    Install<GlobalAdsService::ZelvaneGlobalAdsDefauld>();
    EXPECT_EQ(engine::Prefs::GetInt("IS_FIRST_START", 1), 0);
    auto* states = SessionSystem::ApplicationStates::Instance();
    ASSERT_TRUE(StepUntil([&] { return states->IsShowingAd(); }));
    EXPECT_EQ(log_.Count("ADS: TRY SHOW BANNER"), 0u);
    PressClose();
    EXPECT_FALSE(states->IsShowingAd());
    // The banner is asked for only now (off Android the plug-in never has one to show).
    EXPECT_TRUE(StepUntil([] { return CrossPromo::VideoIncutLoaded(); }));
}

TEST_F(CrossStrategyTest, AnAdapterStopsListeningWhenItGoes) {
    CrossPromo::Init();
    int fired = 0;
    {
        GlobalAdsService::BaseCrossPromoRequestController request;
        request.OnInterstitialLoaded = [&](bool ok) { fired += ok ? 1 : 100; };
        CrossPromo::OnInterstitialLoaded.Invoke();
        CrossPromo::OnInterstitialLoaded.Invoke();  // stays stored after it fires
        CrossPromo::OnInterstitialFailedLoad.Invoke();
    }
    CrossPromo::OnInterstitialLoaded.Invoke();
    EXPECT_EQ(fired, 102);
}

}  // namespace
