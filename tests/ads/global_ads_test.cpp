// The facade: the do-nothing controller answers "nothing loaded" and never calls back; an
// installed controller gets every operation unchanged.
#include <gtest/gtest.h>

#include "ads/EmptyGlobalAdsController.h"
#include "ads/GlobalAds.h"

namespace {

using namespace AdsSystem;
using GlobalAdsService::GlobalAds;
using GlobalAdsService::IGlobalAdController;

// The facade holds the do-nothing controller until something is installed, so this test must
// run before any Init in its process.
TEST(GlobalAdsTest, BeforeInitNothingIsLoadedAndNoCallbackEverFires) {
    // A pointer dynamic_cast yields null when the type differs, so this line proves which
    // controller is held. Being an ASSERT, it ends the test at once if an earlier Init has already
    // replaced it.
    ASSERT_NE(dynamic_cast<GlobalAdsService::EmptyGlobalAdsController*>(&GlobalAds::Current()),
              nullptr);
    EXPECT_FALSE(GlobalAds::IsInterstitialAdLoaded());
    EXPECT_FALSE(GlobalAds::IsRewardAdLoaded());
    EXPECT_FALSE(GlobalAds::IsBannerAdLoaded());
    EXPECT_FALSE(GlobalAds::IsInterstitialCrossPromoLoaded());
    EXPECT_FALSE(GlobalAds::IsVideoInCutCrossPromoLoaded());
    EXPECT_FALSE(GlobalAds::IsInterstitialCrossPromoShown());
    EXPECT_FALSE(GlobalAds::IsVideoInCutCrossPromoShown());
    EXPECT_EQ(GlobalAds::CurrentInterstitialSource(), AD_SOURCE::NONE);
    EXPECT_EQ(GlobalAds::CurrentRewardSource(), AD_SOURCE::NONE);
    EXPECT_EQ(GlobalAds::Session(), 0);
    // Switching ads on has no effect here: the read that follows still gives false.
    GlobalAds::SetAdsEnable(true);
    EXPECT_FALSE(GlobalAds::AdsEnable());

    // One counter serves every callback below, so a single check at the end covers all the
    // requests, shows and prepares. The loaded variant counts any answer, true or false, so even a
    // "not loaded" reply would be noticed.
    int calls = 0;
    auto plain = [&] { ++calls; };
    auto loaded = [&](bool) { ++calls; };
    GlobalAds::RequestInterstitialAd(loaded);
    GlobalAds::RequestRewardAd(loaded);
    GlobalAds::RequestBannerAd(BannerSize::BANNER_300X250, BannerPosition::BOTTOM, loaded);
    GlobalAds::RequestVideoInCutCrossPromo(loaded);
    GlobalAds::RequestInterstitialCrossPromo(loaded);
    GlobalAds::ShowInterstitialAd(plain, plain);
    GlobalAds::ShowRewardAd(plain, plain, plain);
    GlobalAds::ShowRewardOrInterAd(plain, plain, plain);
    GlobalAds::ShowBannerAd(plain, plain);
    GlobalAds::ShowInterstitialCrossPromo(plain, plain);
    GlobalAds::ShowVideoInCutCrossPromo(plain, plain);
    GlobalAds::PrepareVideoInCut(plain);
    GlobalAds::PrepareInterstitial(plain);
    GlobalAds::HideBannerAd();
    GlobalAds::CloseInterstitialCrossPromo();
    GlobalAds::CloseVideoInCutCrossPromo();
    GlobalAds::SetVideoInCutCrossPromoPosition({0, 0}, {1, 1}, {0, 0}, {1, 1});
    // No frames are stepped between the calls and this check, so it speaks for callbacks fired
    // during the calls themselves.
    EXPECT_EQ(calls, 0);
}

// Records what reaches it; answers loaded and FB/ADMOB so forwarding is visible.
class RecordingController : public GlobalAdsService::EmptyGlobalAdsController {
public:
    // Whatever is not overridden keeps the do-nothing answer. That is why the test below sees a
    // loaded video but still no interstitial.
    bool IsRewardAdLoaded() const override { return true; }
    AD_SOURCE CurrentInterstitialSource() const override { return AD_SOURCE::FB; }
    AD_SOURCE CurrentRewardedSource() const override { return AD_SOURCE::ADMOB; }
    void Init() override { calls.push_back("Init"); }
    // Fires its callbacks before returning, in the order shown then rewarded, and leaves onClosed
    // unfired, so the caller's list must hold exactly those two.
    void ShowRewardAd(AdCallback onShow, AdCallback onRewarded, AdCallback onClosed) override {
        calls.push_back("ShowRewardAd");
        Fire(onShow);
        Fire(onRewarded);
        (void)onClosed;
    }
    // Both enum arguments go into the entry as text, so a changed or swapped value shows up:
    // SMART_BANNER and TOP give "RequestBannerAd SMART_BANNER TOP".
    void RequestBannerAd(BannerSize size, BannerPosition position, AdLoadCallback cb) override {
        calls.push_back("RequestBannerAd " + ToString(size) + " " + ToString(position));
        Fire(cb, true);
    }
    std::vector<std::string> calls;
};

// The facade is shared by the whole process, so the second controller installed here stays current
// after the test ends.
TEST(GlobalAdsTest, InitInstallsAControllerRunsItsInitAndForwardsToIt) {
    auto first = std::make_shared<RecordingController>();
    GlobalAds::Init(first);
    EXPECT_EQ(first->calls, std::vector<std::string>{"Init"});
    EXPECT_TRUE(GlobalAds::IsRewardAdLoaded());
    EXPECT_FALSE(GlobalAds::IsInterstitialAdLoaded());
    EXPECT_EQ(GlobalAds::CurrentInterstitialSource(), AD_SOURCE::FB);
    EXPECT_EQ(GlobalAds::CurrentRewardSource(), AD_SOURCE::ADMOB);

    std::vector<std::string> seen;
    GlobalAds::ShowRewardAd([&] { seen.push_back("shown"); }, [&] { seen.push_back("rewarded"); },
                            [&] { seen.push_back("closed"); });
    GlobalAds::RequestBannerAd(BannerSize::SMART_BANNER, BannerPosition::TOP,
                               [&](bool ok) { seen.push_back(ok ? "loaded" : "none"); });
    EXPECT_EQ(seen, (std::vector<std::string>{"shown", "rewarded", "loaded"}));
    EXPECT_EQ(first->calls, (std::vector<std::string>{"Init", "ShowRewardAd",
                                                      "RequestBannerAd SMART_BANNER TOP"}));

    // A replacement takes over; the old one stays alive for whatever still calls it.
    std::weak_ptr<RecordingController> old = first;
    auto second = std::make_shared<RecordingController>();
    GlobalAds::Init(second);
    // Drops the test's own reference. The weak pointer can then stay valid only if something else
    // still owns the first controller.
    first.reset();
    EXPECT_FALSE(old.expired());
    // RecordingController does not record this call, so the second one's list must still hold
    // nothing but its Init.
    GlobalAds::HideBannerAd();
    EXPECT_EQ(&GlobalAds::Current(), second.get());
    EXPECT_EQ(second->calls, std::vector<std::string>{"Init"});
}

TEST(GlobalAdsTest, InitWithoutAControllerKeepsTheCurrentOne) {
    // Compares addresses instead of types, so the test holds whichever controller the earlier
    // tests left in place.
    IGlobalAdController* before = &GlobalAds::Current();
    GlobalAds::Init(nullptr);
    EXPECT_EQ(&GlobalAds::Current(), before);
}

TEST(EmptyGlobalAdsControllerTest, InitOnlyMarksItInited) {
    // Built directly and never handed to the facade, so the installed controller is untouched.
    GlobalAdsService::EmptyGlobalAdsController empty;
    EXPECT_FALSE(empty.Inited());
    empty.Init();
    EXPECT_TRUE(empty.Inited());
    EXPECT_FALSE(empty.IsRewardAdLoaded());
    int calls = 0;
    empty.ShowRewardAd([&] { ++calls; }, [&] { ++calls; }, [&] { ++calls; });
    EXPECT_EQ(calls, 0);
}

}  // namespace
