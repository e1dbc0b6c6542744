// The default global controller: full-screen ads reported to the application-state tracker, the
// next ad requested as one closes, the interstitial standing in for a video, requests gated on
// the client-trust query, the session count and the ads-enable switch.
#include "ads/AdsConfig.h"
#include "ads/DefauldGlobalAdController.h"
#include "ads/GlobalAds.h"
#include "ads_test_util.h"
#include "sdk/AdsConnection.h"
#include "session/ApplicationStates.h"

namespace {

using namespace AdsSystem;
using GlobalAdsService::DefauldGlobalAdController;
using GlobalAdsService::GlobalAds;

class DefaultControllerTest : public adstest::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        Install();
    }
    void Install() {
        controller_ = std::make_shared<DefauldGlobalAdController>();
        ZelvaneSDK::ConnectAds();
        GlobalAds::Init(controller_);
    }
    // Closes what is on the screen once a player could.
    void CloseWhenPossible() {
        for (int i = 0; i < 600 && !hub().CloseControl(); ++i) Step();
        hub().PressClose();
        Run(0.2);
    }
    std::shared_ptr<DefauldGlobalAdController> controller_;
};

TEST_F(DefaultControllerTest, InitRequestsABottomBannerAnInterstitialAndAVideo) {
    EXPECT_TRUE(controller_->Inited());
    EXPECT_TRUE(Ads::Inited());
    Run(1);
    EXPECT_TRUE(GlobalAds::IsInterstitialAdLoaded());
    EXPECT_TRUE(GlobalAds::IsRewardAdLoaded());
    EXPECT_FALSE(GlobalAds::IsBannerAdLoaded());  // never reported
    ASSERT_EQ(hub().Banners().size(), 1u);
    EXPECT_FLOAT_EQ(hub().Banners()[0].y, standins::AdStandinHub::ScreenHeight() - 50);
    EXPECT_EQ(GlobalAds::CurrentInterstitialSource(), AD_SOURCE::FB);
    // A second controller only adds another round of requests to the same ad layer.
    auto second = std::make_shared<DefauldGlobalAdController>();
    ZelvaneSDK::ConnectAds();
    GlobalAds::Init(second);
    EXPECT_EQ(log_.Count("FB: INITED"), 1u);
}

TEST_F(DefaultControllerTest, AVideoClosedEarlyCallsOnClosedAndTheNextOneIsRequested) {
    // AdMob counts a video as watched only once it has played to its end.
    Begin();
    Ads::SetRequestType(AdsRequestType::ADMOB_FACEBOOK);
    Install();
    Run(1);
    auto* states = SessionSystem::ApplicationStates::Instance();
    for (bool early : {true, false}) {
        SCOPED_TRACE(early);
        ASSERT_TRUE(GlobalAds::IsRewardAdLoaded());
        int shown = 0, rewarded = 0, closed = 0;
        const size_t requests = log_.Count("ADMOB: REWARDED : REQUEST");
        GlobalAds::ShowRewardAd([&] { ++shown; }, [&] { ++rewarded; }, [&] { ++closed; });
        EXPECT_EQ(shown, 1);
        EXPECT_TRUE(states->IsShowingAd());
        if (early) {
            hub().PressClose();
        } else {
            Run(3.2);
            hub().PressClose();
        }
        Run(0.2);
        EXPECT_FALSE(states->IsShowingAd());
        EXPECT_EQ(rewarded + closed, 1);
        EXPECT_EQ(closed, early ? 1 : 0);
        EXPECT_EQ(log_.Count("ADMOB: REWARDED : REQUEST"), requests + 1);
        Run(1);
    }
}

TEST_F(DefaultControllerTest, AnInterstitialStandsInForAMissingVideo) {
    // No network has a video to give.
    AdsConfig::AdMob().RewardDisabled = AdsConfig::Facebook().RewardDisabled = true;
    Begin();
    log_.lines.clear();
    Install();
    AdsConfig::AdMob().RewardDisabled = AdsConfig::Facebook().RewardDisabled = false;
    Run(1);
    ASSERT_FALSE(GlobalAds::IsRewardAdLoaded());
    ASSERT_TRUE(GlobalAds::IsInterstitialAdLoaded());
    int shown = 0, rewarded = 0, closed = 0;
    GlobalAds::ShowRewardOrInterAd([&] { ++shown; }, [&] { ++rewarded; }, [&] { ++closed; });
    EXPECT_EQ(shown, 1);
    CloseWhenPossible();
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(log_.Count("FB: INTER : REQUEST"), 2u);  // the next one at once
    // With nothing loaded at all nothing happens.
    int calls = 0;
    GlobalAds::ShowRewardOrInterAd([&] { ++calls; }, [&] { ++calls; }, [&] { ++calls; });
    Run(0.2);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(hub().Screen().showing);
}

// Off Android the client is never trusted, so the game's own requests go nowhere.
TEST_F(DefaultControllerTest, GameRequestsNeedATrustedClient) {
    Run(1);
    GlobalAds::ShowInterstitialAd(nullptr, nullptr);
    CloseWhenPossible();
    Run(1);  // the controller's own preload after the close
    const size_t requests = log_.CountContaining(": REQUEST");
    int answers = 0;
    GlobalAds::RequestInterstitialAd([&](bool) { ++answers; });
    GlobalAds::RequestRewardAd([&](bool) { ++answers; });
    GlobalAds::RequestBannerAd(BannerSize::SMART_BANNER, BannerPosition::TOP,
                               [&](bool) { ++answers; });
    Run(1);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(log_.CountContaining(": REQUEST"), requests);
}

TEST_F(DefaultControllerTest, TheSessionIsCountedOncePerRun) {
    engine::Prefs::SetInt("SESSION", 4);
    EXPECT_EQ(GlobalAds::Session(), 5);
    EXPECT_EQ(GlobalAds::Session(), 5);
    Begin(6);
    Install();
    EXPECT_EQ(GlobalAds::Session(), 6);
    EXPECT_EQ(engine::Prefs::GetInt("SESSION"), 6);
    // A stored count at the top stays there.
    Begin(7);
    engine::Prefs::SetInt("SESSION", INT32_MAX);
    Install();
    EXPECT_EQ(GlobalAds::Session(), INT32_MAX);
}

TEST_F(DefaultControllerTest, AdsEnableReadsBackWhatWasWritten) {
    for (bool enable : {false, true, false}) {
        GlobalAds::SetAdsEnable(enable);
        EXPECT_EQ(GlobalAds::AdsEnable(), enable);
        EXPECT_EQ(engine::Prefs::HasKey("AdsDisabled"), !enable);
    }
}

}  // namespace
