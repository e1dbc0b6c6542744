// The native strategy: the plug-in's own ad manager on a simulated Android phone, reached through
// the bridge, its reports turned into events, and the controller that serves ads from it.
#include "ads/AdManagerZelvane.h"
#include "ads/GlobalAds.h"
#include "ads/NativeAdListener.h"
#include "ads/ZelvaneGlobalAdsDefauld.h"
#include "ads_test_util.h"
#include "engine/platform/JavaBridge.h"
#include "sdk/AdsConnection.h"
#include "session/ApplicationStates.h"
#include "standins/PluginStandin.h"

namespace {

using AdsSystem::AD_SOURCE;
using GlobalAdsService::GlobalAds;
using GlobalAdsService::ZelvaneGlobalAdsDefauld;
using ZelvaneSDK::AdManagerZelvane;
using ZelvaneSDK::NativeAdListener;

// Each case gets a fresh listener and log recorder, so nothing carries over from the case before.
// The whole log is compared with one expected line, so an extra report line fails the case just as
// a missing one does.
TEST(NativeAdListenerTest, ReportsBecomeTheMatchingEventAndSource) {
    struct Case {
        const char* method;
        const char* type;
        const char* line;
        const char* fired;  // which event, "" for none
        // Expected sources after the report. A fresh listener starts with both at FB, and in these
        // cases only a load report of an interstitial or a video moves one: admob_inter loaded
        // gives ADMOB, while the same type closed leaves FB.
        AD_SOURCE inter, rewarded;
    };
    // Only the two admob load rows with a changed source prove that a source is written; a
    // facebook row would look the same if nothing had been stored.
    const Case cases[] = {
        {"onLoaded", "admob_inter", "ADS: LOADED: ADMOB_INTER", "interLoaded", AD_SOURCE::ADMOB,
         AD_SOURCE::FB},
        {"onLoaded", "facebook_inter", "ADS: LOADED: FACEBOOK_INTER", "interLoaded", AD_SOURCE::FB,
         AD_SOURCE::FB},
        {"onLoaded", "admob_rewarded", "ADS: LOADED: ADMOB_REWARDED", "rewardLoaded", AD_SOURCE::FB,
         AD_SOURCE::ADMOB},
        {"onLoaded", "facebook_banner", "ADS: LOADED: FACEBOOK_BANNER", "bannerLoaded",
         AD_SOURCE::FB, AD_SOURCE::FB},
        {"onLoaded", "admob_native", "ADS: LOADED: ADMOB_NATIVE", "", AD_SOURCE::FB, AD_SOURCE::FB},
        {"onClosed", "facebook_rewarded", "ADS: CLOSED: FACEBOOK_REWARDED", "rewardClosed",
         AD_SOURCE::FB, AD_SOURCE::FB},
        {"onClosed", "admob_inter", "ADS: CLOSED: ADMOB_INTER", "interClosed", AD_SOURCE::FB,
         AD_SOURCE::FB},
        {"onClosed", "admob_banner", "ADS: CLOSED: ADMOB_BANNER", "", AD_SOURCE::FB, AD_SOURCE::FB},
        {"onReward", nullptr, "ADS: REWARDED", "rewarded", AD_SOURCE::FB, AD_SOURCE::FB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        adstest::LogRecorder log;
        NativeAdListener l;
        std::string fired;
        // The names are appended, not assigned, so a report that fired two events would leave both
        // names joined in the string and fail the comparison.
        auto mark = [&fired](const char* name) { return [&fired, name] { fired += name; }; };
        l.OnInterstitialLoaded.Add(mark("interLoaded"));
        l.OnInterstitialClosed.Add(mark("interClosed"));
        l.OnBannerLoaded.Add(mark("bannerLoaded"));
        l.OnRewordLoaded.Add(mark("rewardLoaded"));
        l.OnRewordClosed.Add(mark("rewardClosed"));
        l.OnReworded.Add(mark("rewarded"));
        engine::JavaArgs args;
        // onReward is called with an empty argument list; the other methods take the ad type as
        // their one string.
        if (c.type) args.emplace_back(c.type);
        l.Invoke(c.method, args);
        EXPECT_EQ(log.Texts(), std::vector<std::string>{c.line});
        EXPECT_EQ(fired, c.fired);
        EXPECT_EQ(l.InterstitialSource, c.inter);
        EXPECT_EQ(l.RewardedSource, c.rewarded);
    }
    // A call the interface does not have changes nothing.
    adstest::LogRecorder log;
    NativeAdListener l;
    int any = 0;
    l.OnInterstitialLoaded.Add([&] { ++any; });
    l.Invoke("onLoaded", {});
    // The method name is right but the argument is an integer, not a string. A call is matched on
    // its arguments as well as its name, so this one and the empty one before it are each logged
    // as unknown.
    l.Invoke("onLoaded", {engine::JavaValue(int32_t{3})});
    EXPECT_EQ(any, 0);
    EXPECT_EQ(log.CountContaining("has no method onLoaded"), 2u);
}

class NativeAdsTest : public adstest::AdsTest {
protected:
    // Left empty because the platform differs from test to test: each test calls Phone, which
    // begins the run, and then Install.
    void SetUp() override {}
    void TearDown() override {
        // The bridge lets go of the plug-in first, so nothing can reach it through the bridge
        // while the base class takes down the rest.
        engine::JavaBridge::Install(nullptr);
        plugin_.reset();
        AdsTest::TearDown();
    }

    // A fresh run on the given platform; on Android the plug-in stand-in answers.
    void Phone(engine::PlatformKind kind, int adMode = 3, bool withVideo = true) {
        // Phone may run several times in one test, so the plug-in of the previous pass is detached
        // and dropped before the new run begins.
        engine::JavaBridge::Install(nullptr);
        plugin_.reset();
        Begin(5);
        engine::PlatformConfig pc;
        pc.dataDir = temp_.path();
        pc.assetsDir = std::string(TB_SOURCE_DIR) + "/assets";
        pc.kind = kind;
        engine::Platform::Configure(pc);
        if (kind == engine::PlatformKind::Android) {
            standins::PluginSettings p =
                standins::PluginSettings::FromSettings(engine::Settings::Current());
            p.adMode = adMode;
            if (!withVideo) {
                // Both networks lose their video placement, otherwise the fallback network could
                // still fill one.
                p.placements.erase("admob_rewarded");
                p.placements.erase("facebook_rewarded");
            }
            plugin_ = std::make_shared<standins::PluginStandin>(
                p, temp_.path() + "/plugin-events.jsonl", "device");
            engine::JavaBridge::Install(plugin_);
        }
    }
    // Call after Phone, so that the bridge is already in place on Android. Stored values that
    // steer the start, such as IS_FIRST_START, must be written between the two calls.
    void Install() {
        controller_ = std::make_shared<ZelvaneGlobalAdsDefauld>();
        ZelvaneSDK::ConnectAds();
        GlobalAds::Init(controller_);
    }
    // Waits up to 900 frames for the close control. The assertion ends only this helper, not the
    // calling test, so the caller's own checks still run after a failure here.
    void CloseWhenPossible() {
        for (int i = 0; i < 900 && !hub().CloseControl(); ++i) Step();
        ASSERT_TRUE(hub().CloseControl());
        hub().PressClose();
        Run(0.2);
    }

    std::shared_ptr<standins::PluginStandin> plugin_;
    std::shared_ptr<ZelvaneGlobalAdsDefauld> controller_;
};

TEST_F(NativeAdsTest, OnAndroidThePluginLoadsAllThreeKindsAndTheBannerShows) {
    Phone(engine::PlatformKind::Android);
    // Not the first start: that one shows a promo first.
    engine::Prefs::SetInt("IS_FIRST_START", 0);
    Install();
    // Nothing is ready before the networks answer.
    EXPECT_FALSE(GlobalAds::IsInterstitialAdLoaded());
    Run(1);
    EXPECT_TRUE(GlobalAds::IsInterstitialAdLoaded());
    EXPECT_TRUE(GlobalAds::IsRewardAdLoaded());
    EXPECT_TRUE(GlobalAds::IsBannerAdLoaded());
    // Mode 3 asks Facebook first.
    EXPECT_EQ(GlobalAds::CurrentInterstitialSource(), AD_SOURCE::FB);
    EXPECT_EQ(log_.Count("ADS: LOADED: FACEBOOK_INTER"), 1u);
    EXPECT_EQ(log_.Count("ADS: LOADED: FACEBOOK_REWARDED"), 1u);
    // The test never asks for the banner itself, so this one line comes from the controller's own
    // start.
    EXPECT_EQ(log_.Count("ADS: TRY SHOW BANNER"), 1u);
    EXPECT_EQ(hub().Banners().size(), 1u);
    GlobalAds::HideBannerAd();
    EXPECT_EQ(log_.Count("ADS: TRY HIDE BANNER"), 1u);
    EXPECT_TRUE(hub().Banners().empty());
    Run(1);
    EXPECT_TRUE(GlobalAds::IsBannerAdLoaded());  // a fresh one is ready again
}

TEST_F(NativeAdsTest, AnInterstitialShowsAndItsCloseReachesTheCallerOnce) {
    Phone(engine::PlatformKind::Android, 0);
    Install();
    Run(1);
    ASSERT_TRUE(GlobalAds::IsInterstitialAdLoaded());
    // FB is what a listener holds before any report, so ADMOB here shows that the load report was
    // taken in.
    EXPECT_EQ(GlobalAds::CurrentInterstitialSource(), AD_SOURCE::ADMOB);
    auto* states = SessionSystem::ApplicationStates::Instance();
    int closed = 0;
    GlobalAds::ShowInterstitialAd(nullptr, [&] { ++closed; });
    EXPECT_EQ(log_.Count("ADS: TRY SHOW INERSTITIAL"), 1u);
    Step(2);
    EXPECT_TRUE(hub().Screen().showing);
    EXPECT_TRUE(states->IsShowingAd());
    EXPECT_FALSE(GlobalAds::IsInterstitialAdLoaded());
    CloseWhenPossible();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(log_.Count("ADS: CLOSED: ADMOB_INTER"), 1u);
    EXPECT_FALSE(states->IsShowingAd());
    // The plug-in loads the next one by itself.
    Run(1);
    EXPECT_TRUE(GlobalAds::IsInterstitialAdLoaded());
}

// Without fill the plug-in tries again later and later, doubling its wait up to a cap; after a
// fill the wait starts over.
TEST_F(NativeAdsTest, WithoutFillThePluginWaitsLongerEachTime) {
    Phone(engine::PlatformKind::Android, 0);
    engine::Prefs::SetInt("IS_FIRST_START", 0);
    // The network must be without fill before Install, because the first request goes out with it.
    Net(standins::AdNetwork::AdMob, adstest::Quick(0));
    Install();
    Run(600);
    const std::string line = "Plug-in ads: no interstitial filled; retry in ";
    // Reads the waits from the log in order, so the last element is the newest retry; stoi stops
    // after the digits and ignores any text behind them.
    auto waits = [&] {
        std::vector<int> out;
        for (const std::string& l : log_.Starting(line))
            out.push_back(std::stoi(l.substr(line.size())));
        return out;
    };
    // Load times aside, the failures fall at 0, 5, 15, 35, 75, 155, 315 and 475 seconds. The next
    // would come at 635, after the 600 seconds run, which makes eight lines.
    EXPECT_EQ(waits(), (std::vector<int>{5, 10, 20, 40, 80, 160, 160, 160}));
    Net(standins::AdNetwork::AdMob, adstest::Quick(1));
    // One second more than the longest wait, so the pending retry is certain to come due, however
    // much of its wait has already passed.
    Run(161);
    ASSERT_TRUE(GlobalAds::IsInterstitialAdLoaded());
    // Fill goes away again before the show, so the load that follows the close fails and logs the
    // first wait after a success: 5, not 160.
    Net(standins::AdNetwork::AdMob, adstest::Quick(0));
    GlobalAds::ShowInterstitialAd(nullptr, nullptr);
    CloseWhenPossible();
    Run(1);
    EXPECT_EQ(waits().back(), 5);
}

TEST_F(NativeAdsTest, ARewardedVideoReportsExactlyOneOfRewardAndClose) {
    struct Case {
        int adMode;  // 0 AdMob, 1 Facebook
        bool watch;
    };
    for (Case c : {Case{0, true}, Case{0, false}, Case{1, true}, Case{1, false}}) {
        const bool watch = c.watch;
        SCOPED_TRACE(std::to_string(c.adMode) + (watch ? " watched" : " left early"));
        Phone(engine::PlatformKind::Android, c.adMode);
        Install();
        Run(1);
        ASSERT_TRUE(GlobalAds::IsRewardAdLoaded());
        int rewarded = 0, closed = 0;
        GlobalAds::ShowRewardAd(
            nullptr, [&] { ++rewarded; }, [&] { ++closed; });
        // Started after the show call, so the counts below belong to this video alone.
        adstest::LogRecorder log;
        Step(2);
        ASSERT_TRUE(hub().Screen().showing);
        // A video can be left at once, without its reward.
        if (watch) Run(3.2);
        hub().PressClose();
        Run(0.2);
        // A watched video ends with the reward alone: no closed callback and no CLOSED line
        // follow. Code that must run after either ending has to hang on both callbacks.
        EXPECT_EQ(rewarded, watch ? 1 : 0);
        EXPECT_EQ(closed, watch ? 0 : 1);
        EXPECT_EQ(log.Count("ADS: REWARDED"), watch ? 1u : 0u);
        EXPECT_EQ(log.Count(c.adMode == 0 ? "ADS: CLOSED: ADMOB_REWARDED"
                                          : "ADS: CLOSED: FACEBOOK_REWARDED"),
                  watch ? 0u : 1u);
        EXPECT_FALSE(SessionSystem::ApplicationStates::Instance()->IsShowingAd());
        engine_.reset();
    }
}

TEST_F(NativeAdsTest, WithOnlyAnInterstitialReadyTheRewardOrInterShowsItAsTheReward) {
    // No video placement at all: only interstitials ever load.
    Phone(engine::PlatformKind::Android, 2, /*withVideo=*/false);
    Install();
    Run(1);
    ASSERT_FALSE(GlobalAds::IsRewardAdLoaded());
    ASSERT_TRUE(GlobalAds::IsInterstitialAdLoaded());
    auto* states = SessionSystem::ApplicationStates::Instance();
    int rewarded = 0, closed = 0;
    GlobalAds::ShowRewardOrInterAd(
        nullptr, [&] { ++rewarded; }, [&] { ++closed; });
    // The state is set within the show call, before a single frame has passed; the ad itself is
    // looked for only after two frames.
    EXPECT_TRUE(states->IsShowingAd());
    Step(2);
    ASSERT_TRUE(hub().Screen().showing);
    EXPECT_FALSE(hub().Screen().rewarded);
    CloseWhenPossible();
    // The close of the interstitial is handed on as the reward, and the closed callback stays
    // silent.
    EXPECT_EQ(rewarded, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(states->IsShowingAd());
    // Without the stand-in allowed, nothing shows.
    Run(1);
    // An interstitial is ready again, so the refusal below is not for want of an ad.
    ASSERT_TRUE(GlobalAds::IsInterstitialAdLoaded());
    GlobalAds::ShowRewardAd(
        nullptr, [&] { ++rewarded; }, [&] { ++closed; });
    Step(3);
    EXPECT_FALSE(hub().Screen().showing);
    EXPECT_EQ(log_.Count("Plug-in ads: no rewarded video to show"), 1u);
}

TEST_F(NativeAdsTest, RequestsWaitForTheNextLoadReportOrAnswerAtOnce) {
    Phone(engine::PlatformKind::Android, 0);
    Install();
    int early = 0;
    // Adds the answer itself, so a false would leave the count at 0 and a second true would make
    // it 2.
    GlobalAds::RequestRewardAd([&](bool ok) { early += ok; });
    EXPECT_EQ(early, 0);
    Run(1);
    EXPECT_EQ(early, 1);  // on the load report
    // Ready now: true at once, and nothing is kept for the next report.
    int now = 0;
    GlobalAds::RequestRewardAd([&](bool ok) { now += ok; });
    // No frame runs between the request and this check, so the answer must come inside the call.
    EXPECT_EQ(now, 1);
    // Playing this video to its end makes the plug-in load another, whose report would raise
    // either count to 2 if an answered callback were still kept.
    GlobalAds::ShowRewardAd(nullptr, nullptr, nullptr);
    Step(2);
    Run(3.2);
    hub().PressClose();
    Run(1.5);
    ASSERT_TRUE(GlobalAds::IsRewardAdLoaded());
    EXPECT_EQ(now, 1);
    EXPECT_EQ(early, 1);
}

TEST_F(NativeAdsTest, OffAndroidNothingIsReadyAndShowsDoNothing) {
    // Phone installs no plug-in for these two platforms, so the bridge stays empty.
    for (engine::PlatformKind kind : {engine::PlatformKind::Desktop, engine::PlatformKind::IOS}) {
        Phone(kind);
        Install();
        Run(2);
        EXPECT_FALSE(GlobalAds::IsInterstitialAdLoaded());
        EXPECT_FALSE(GlobalAds::IsRewardAdLoaded());
        EXPECT_FALSE(GlobalAds::IsBannerAdLoaded());
        int loaded = 0;
        // Counts every call whatever its value, so 0 means the caller got no answer at all, not
        // even a false one.
        GlobalAds::RequestInterstitialAd([&](bool) { ++loaded; });
        GlobalAds::ShowRewardOrInterAd(nullptr, nullptr, nullptr);
        Run(2);
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(log_.CountContaining("ADS: TRY"), 0u);
        EXPECT_FALSE(hub().Screen().showing);
        EXPECT_TRUE(hub().Banners().empty());
        engine_.reset();
    }
}

}  // namespace
