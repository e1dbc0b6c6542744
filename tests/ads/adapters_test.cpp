// The network adapters over the stand-ins: callbacks, state and the event log of loads, shows
// and closes, the banner's impressions and placement, the ads-disabled mode, and what happens
// when an ad's owner goes away while it loads or shows.
#include <thread>

#include "ads/AdDisable.h"
#include "ads/AdMobAdapters.h"
#include "ads/FacebookAdapters.h"
#include "ads/IronSourceAds.h"
#include "ads/StubAdapters.h"
#include "ads_test_util.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "standins/AdMobStandin.h"

namespace {

using namespace AdsSystem;
using adstest::Quick;
using standins::AdNetwork;

class AdaptersTest : public adstest::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        InitAds();
    }
    static IAdController& Net(AD_SOURCE s) {
        return s == AD_SOURCE::ADMOB ? *Ads::AdMob() : *Ads::Facebook();
    }
    using AdsTest::Net;
};

// A request while a load is under way only swaps the callback: the load answers the second.
TEST_F(AdaptersTest, TwoRequestsDuringOneLoadFireOnlyTheSecondCallback) {
    for (AD_SOURCE source : {AD_SOURCE::ADMOB, AD_SOURCE::FB}) {
        for (AD_TYPE type : {AD_TYPE::BANNER, AD_TYPE::INTER, AD_TYPE::REWARDED}) {
            SCOPED_TRACE(ToString(source) + " " + ToString(type));
            IAdController& c = Net(source);
            int first = 0, second = 0;
            auto one = [&](bool ok) { first += ok ? 1 : 100; };
            auto two = [&](bool ok) { second += ok ? 1 : 100; };
            const std::string id = "unit-" + ToString(type);
            for (auto cb : {AdLoadCallback(one), AdLoadCallback(two)}) {
                if (type == AD_TYPE::BANNER)
                    c.Banner()->Request(id, BannerSize::SMART_BANNER, BannerPosition::BOTTOM, cb);
                else if (type == AD_TYPE::INTER)
                    c.Interstitial()->Request(id, cb);
                else
                    c.Reward()->Request(id, cb);
            }
            Run(1);
            EXPECT_EQ(first, 0);
            EXPECT_EQ(second, 1);
            EXPECT_EQ(log_.Count(ToString(source) + ": " + ToString(type) + " : REQUEST"), 1u);
        }
    }
}

TEST_F(AdaptersTest, ALoadedRewardedVideoAnswersAtOnceAndLogsNothing) {
    IAdReward* video = Ads::AdMob()->Reward();
    video->Request("r", nullptr);
    Run(1);
    ASSERT_TRUE(video->IsLoaded());
    const size_t lines = log_.lines.size();
    int answers = 0;
    video->Request("r", [&](bool ok) { answers += ok; });
    EXPECT_EQ(answers, 1);
    EXPECT_EQ(log_.lines.size(), lines);
}

// How a shown rewarded video ends: always exactly one of watched and closed, whatever the
// order of close, reward and return-to-game reports, and watched only for a video seen to its
// end with its reward granted.
TEST_F(AdaptersTest, AShownVideoEndsWithExactlyOneOfWatchedAndClosed) {
    enum class How {
        CloseEarly,
        WatchToEnd,
        RewardRefused,
        BreaksOff,
        GameResumesFirst,
        GameResumesEarly
    };
    struct Case {
        AD_SOURCE source;
        How how;
        bool watched;
        const char* event;  // last ad event logged for the video; empty: none
    };
    const Case cases[] = {
        {AD_SOURCE::ADMOB, How::CloseEarly, false, "CLOSED"},
        {AD_SOURCE::ADMOB, How::WatchToEnd, true, "COMPLETED"},
        {AD_SOURCE::ADMOB, How::RewardRefused, false, "CLOSED"},
        {AD_SOURCE::ADMOB, How::BreaksOff, false, "CLOSED"},
        {AD_SOURCE::ADMOB, How::GameResumesFirst, true, "COMPLETED"},
        {AD_SOURCE::ADMOB, How::GameResumesEarly, false, "CLOSED"},
        // Facebook counts a video as watched from its impression unless the network refuses
        // the reward, which it does for a video skipped before its end; a video that breaks off,
        // or whose close never comes, pays only a confirmed reward.
        {AD_SOURCE::FB, How::CloseEarly, false, "CLOSED"},
        {AD_SOURCE::FB, How::WatchToEnd, true, "COMPLETED"},
        {AD_SOURCE::FB, How::RewardRefused, false, "CLOSED"},
        {AD_SOURCE::FB, How::BreaksOff, false, "FAILEDONWATCH"},
        {AD_SOURCE::FB, How::GameResumesFirst, true, "IMPRESSION"},
        {AD_SOURCE::FB, How::GameResumesEarly, false, "IMPRESSION"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.source) + " case " + std::to_string(static_cast<int>(c.how)));
        Begin();
        standins::AdNetworkSettings s = Quick();
        s.rewardRefusedRate = c.how == How::RewardRefused ? 1 : 0;
        s.failWhileShowing = c.how == How::BreaksOff;
        Net(c.source == AD_SOURCE::ADMOB ? AdNetwork::AdMob : AdNetwork::Facebook, s);
        InitAds();
        IAdReward* video = Net(c.source).Reward();
        video->Request("r", nullptr);
        Run(1);
        ASSERT_TRUE(video->IsLoaded());
        int shown = 0, closed = 0, watched = 0;
        video->Show([&] { ++shown; }, [&] { ++closed; }, [&] { ++watched; });
        Run(0.5);
        EXPECT_TRUE(hub().Screen().showing || c.how == How::BreaksOff);
        EXPECT_TRUE(engine_->applicationPaused());
        switch (c.how) {
            case How::CloseEarly:
                hub().PressClose();
                break;
            case How::WatchToEnd:
            case How::RewardRefused:
                Run(3);
                EXPECT_TRUE(hub().Screen().finished);
                hub().PressClose();
                break;
            case How::BreaksOff:
                Run(2);
                break;
            case How::GameResumesFirst:
            case How::GameResumesEarly:
                if (c.how == How::GameResumesFirst) Run(3);
                engine_->SetApplicationPaused(false);
                engine_->SetApplicationFocused(true);
                Run(0.2);
                hub().PressClose();
                break;
        }
        Run(0.5);
        EXPECT_FALSE(hub().Screen().showing);
        EXPECT_FALSE(engine_->applicationPaused());
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(closed + watched, 1);
        EXPECT_EQ(watched, c.watched ? 1 : 0);
        const auto events = log_.Starting(ToString(c.source) + ": REWARDED : ");
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back().substr(0, events.back().find(" = ")),
                  ToString(c.source) + ": REWARDED : " + c.event);
        EXPECT_FALSE(video->IsLoaded());
        // A second video of the same adapter starts clean.
        video->Request("r", nullptr);
        Run(1);
        EXPECT_TRUE(video->IsLoaded());
    }
}

// A request while a full-screen ad is on screen starts the next load; the ad on screen still
// ends with exactly one outcome, and the new ad shows after it.
TEST_F(AdaptersTest, ARequestWhileAnAdMobAdIsOnScreenKeepsItsOutcome) {
    struct Case {
        const char* name;
        bool video;
        bool toTheEnd;
        int closed, watched;
    };
    const Case cases[] = {
        {"video watched out", true, true, 0, 1},
        {"video closed early", true, false, 1, 0},
        {"interstitial", false, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        InitAds();
        IAdReward* video = Ads::AdMob()->Reward();
        IAdInterstitial* inter = Ads::AdMob()->Interstitial();
        int shown = 0, closed = 0, watched = 0, answers = 0;
        auto request = [&] {
            if (c.video)
                video->Request("r", [&](bool ok) { answers += ok; });
            else
                inter->Request("i", [&](bool ok) { answers += ok; });
        };
        request();
        Run(1);
        ASSERT_EQ(answers, 1);
        if (c.video)
            video->Show([&] { ++shown; }, [&] { ++closed; }, [&] { ++watched; });
        else
            inter->Show([&] { ++shown; }, [&] { ++closed; });
        Run(0.2);
        request();
        Run(1.2);
        EXPECT_EQ(answers, 2) << "the next ad loaded while the first was on screen";
        if (c.toTheEnd) Run(2);
        ASSERT_TRUE(hub().Screen().showing);
        hub().PressClose();
        Run(0.2);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(watched, c.watched);
        EXPECT_FALSE(engine_->applicationPaused());
        // The next one shows and ends in its turn.
        if (c.video)
            video->Show(
                nullptr, [&] { ++closed; }, [&] { ++watched; });
        else
            inter->Show(nullptr, [&] { ++closed; });
        Run(1.2);
        ASSERT_TRUE(hub().Screen().showing);
        hub().PressClose();
        Run(0.2);
        EXPECT_EQ(closed + watched, 2);
    }
}

// Entering the ads-disabled mode while an interstitial is on screen: its caller still hears it
// close, though its adapter has been put aside.
TEST_F(AdaptersTest, AnInterstitialOnScreenStillClosesForItsCallerWhenAdsAreDisabled) {
    for (AD_SOURCE source : {AD_SOURCE::ADMOB, AD_SOURCE::FB}) {
        SCOPED_TRACE(ToString(source));
        Begin();
        engine::Prefs::DeleteAll();
        InitAds(source == AD_SOURCE::ADMOB ? AdsRequestType::ADMOB : AdsRequestType::FACEBOOK);
        Ads::RequestInterstitial(nullptr);
        Run(1);
        ASSERT_TRUE(Ads::IsInterstitialLoaded());
        int closed = 0;
        Ads::ShowInterstitial(nullptr, [&] { ++closed; });
        Run(0.2);
        Ads::DisableAds();
        // The game asks for its next interstitial meanwhile: the do-nothing one answers.
        Ads::RequestInterstitial(nullptr);
        Run(1.2);
        ASSERT_TRUE(hub().Screen().showing);
        hub().PressClose();
        Run(0.2);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(log_.Count(ToString(source) + ": INTER : CLOSED"), 1u);
    }
}

// A shown AdMob banner whose refresh fails keeps its ad on screen, and hiding still takes it
// down; no other network's banner is drawn beside it.
TEST_F(AdaptersTest, AFailedRefreshLeavesTheShownBannerUpAndHideable) {
    Begin();
    InitAds(AdsRequestType::ADMOB_FACEBOOK);
    standins::AdNetworkSettings admob = Quick();
    admob.bannerRefresh = 1;
    Net(AdNetwork::AdMob, admob);
    Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM,
                       [](bool) { Ads::ShowBanner(nullptr, nullptr); });
    Run(1);
    ASSERT_EQ(hub().Banners().size(), 1u);
    admob.fillRate = 0;
    Net(AdNetwork::AdMob, admob);
    Run(2);
    EXPECT_GE(log_.Count("ADMOB: BANNER : FAILED = No fill"), 1u);
    EXPECT_TRUE(Ads::AdMob()->Banner()->IsLoaded());
    // A full-screen ad rebuilds the banner; the failed refresh asked no other network.
    Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM,
                       [](bool) { Ads::ShowBanner(nullptr, nullptr); });
    Run(1);
    EXPECT_EQ(hub().Banners().size(), 1u);
    EXPECT_EQ(log_.Count("FB: BANNER : REQUEST"), 0u);
    Ads::HideBanner();
    EXPECT_TRUE(hub().Banners().empty());
    EXPECT_EQ(log_.Count("ADMOB: BANNER : DISPOSED"), 1u);
}

// A banner still loading when ads are disabled is never shown: nothing would take it down.
TEST_F(AdaptersTest, ABannerLoadingWhenAdsAreDisabledIsNeverShown) {
    for (AD_SOURCE source : {AD_SOURCE::ADMOB, AD_SOURCE::FB}) {
        SCOPED_TRACE(ToString(source));
        Begin();
        engine::Prefs::DeleteAll();
        InitAds(source == AD_SOURCE::ADMOB ? AdsRequestType::ADMOB : AdsRequestType::FACEBOOK);
        Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, nullptr);
        Run(0.2);
        Ads::DisableAds();
        Run(1);
        Ads::ShowBanner(nullptr, nullptr);
        Run(0.2);
        EXPECT_TRUE(hub().Banners().empty());
        // Back from the mode, the banner is requested and shown once, and hiding takes it down.
        Ads::EnableAds();
        Run(1);
        EXPECT_EQ(hub().Banners().size(), 1u);
        Ads::HideBanner();
        EXPECT_TRUE(hub().Banners().empty());
    }
}

// Showing what is not loaded, or what already shows, is ignored: no callback fires.
TEST_F(AdaptersTest, AShowOfNothingOrOfWhatShowsIsIgnored) {
    for (AD_SOURCE source : {AD_SOURCE::ADMOB, AD_SOURCE::FB}) {
        SCOPED_TRACE(ToString(source));
        IAdController& c = Net(source);
        int calls = 0;
        auto count = [&] { ++calls; };
        c.Interstitial()->Show(count, count);
        c.Reward()->Show(count, count, count);
        c.Banner()->Show(count, count);
        EXPECT_EQ(calls, 0);
        c.Interstitial()->Request("i", nullptr);
        Run(1);
        c.Interstitial()->Show(count, count);
        EXPECT_EQ(calls, 1);
        c.Interstitial()->Show(count, count);
        EXPECT_EQ(calls, 1) << "shown once";
        // Its close control comes after the delay; a press before that does nothing.
        Run(0.5);
        hub().PressClose();
        EXPECT_TRUE(hub().Screen().showing);
        Run(0.6);
        ASSERT_NE(hub().CloseControl(), nullptr);
        hub().PressClose();
        Run(0.2);
        EXPECT_EQ(calls, 2);
        EXPECT_EQ(log_.Count(ToString(source) + ": INTER : CLOSED"), 1u);
        EXPECT_FALSE(c.Interstitial()->IsLoaded());
    }
}

// A shown banner refreshed by its network logs an impression per load; right after Show the
// first one is logged twice.
TEST_F(AdaptersTest, ARefreshedAdMobBannerLogsItsImpressions) {
    standins::AdNetworkSettings s = Quick();
    s.bannerRefresh = 2;
    Net(AdNetwork::AdMob, s);
    IAdBunner* banner = Ads::AdMob()->Banner();
    banner->Request("b", BannerSize::SMART_BANNER, BannerPosition::BOTTOM, nullptr);
    Run(1);
    banner->Show(nullptr, nullptr);
    EXPECT_EQ(log_.Count("ADMOB: BANNER : IMPRESSION"), 0u);
    Run(2.6);
    EXPECT_EQ(log_.Count("ADMOB: BANNER : LOADED"), 2u);
    EXPECT_EQ(log_.Count("ADMOB: BANNER : IMPRESSION"), 2u);
    Run(2);
    EXPECT_EQ(log_.Count("ADMOB: BANNER : LOADED"), 3u);
    EXPECT_EQ(log_.Count("ADMOB: BANNER : IMPRESSION"), 3u);
}

TEST_F(AdaptersTest, DisposeTakesDownOnlyAShownBanner) {
    for (AD_SOURCE source : {AD_SOURCE::ADMOB, AD_SOURCE::FB}) {
        SCOPED_TRACE(ToString(source));
        IAdBunner* banner = Net(source).Banner();
        int hidden = 0;
        banner->Request("b", BannerSize::SMART_BANNER, BannerPosition::BOTTOM, nullptr);
        Run(1);
        banner->Dispose();
        EXPECT_TRUE(banner->IsLoaded());
        banner->Show(nullptr, [&] { ++hidden; });
        ASSERT_EQ(hub().Banners().size(), 1u);
        banner->Dispose();
        EXPECT_FALSE(banner->IsLoaded());
        EXPECT_EQ(hidden, 1);
        EXPECT_TRUE(hub().Banners().empty());
    }
    EXPECT_EQ(log_.Count("ADMOB: BANNER : DISPOSED"), 1u);
    EXPECT_EQ(log_.Count("FB: BANNER : CLOSED"), 1u);
}

// Where each banner position puts the banner, in the phone's units (y down from the top).
TEST_F(AdaptersTest, BannerPositionsPlaceTheBanner) {
    const float h = standins::AdStandinHub::ScreenHeight();
    struct Case {
        AD_SOURCE source;
        BannerPosition position;
        BannerSize size;
        float x, y, width;
    };
    const Case cases[] = {
        {AD_SOURCE::FB, BannerPosition::BOTTOM_SMART, BannerSize::SMART_BANNER, 0, h - 50, 360},
        {AD_SOURCE::FB, BannerPosition::TOP_RIGHT, BannerSize::SMART_BANNER, 0, 0, 360},
        {AD_SOURCE::FB, BannerPosition::BOTTOM_LEFT, BannerSize::BANNER_300X250, 0, h - 50, 360},
        {AD_SOURCE::ADMOB, BannerPosition::BOTTOM_SMART, BannerSize::SMART_BANNER, 0, h - 50, 360},
        {AD_SOURCE::ADMOB, BannerPosition::TOP_LEFT, BannerSize::BANNER_320X50, 20, 0, 320},
        {AD_SOURCE::ADMOB, BannerPosition::BOTTOM, BannerSize::BANNER_300X250, 30, h - 250, 300},
        {AD_SOURCE::ADMOB, static_cast<BannerPosition>(42), BannerSize::BANNER_320X50, 20, h - 50,
         320},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(ToString(c.source) + " " + ToString(c.position));
        IAdBunner* banner = Net(c.source).Banner();
        banner->Request("b", c.size, c.position, nullptr);
        Run(1);
        banner->Show(nullptr, nullptr);
        ASSERT_EQ(hub().Banners().size(), 1u);
        const standins::BannerPlacement p = hub().Banners()[0];
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
        EXPECT_FLOAT_EQ(p.width, c.width);
        banner->Dispose();
    }
}

// The ads-disabled mode: banners and interstitials become do-nothing adapters, rewarded videos
// stay; an interstitial loaded before stays current until shown; the flag survives the run.
TEST_F(AdaptersTest, TheAdsDisabledModeKeepsRewardedVideos) {
    Ads::RequestInterstitial(nullptr);
    Run(1);
    ASSERT_TRUE(Ads::IsInterstitialLoaded());
    Ads::DisableAds();
    EXPECT_TRUE(engine::Prefs::HasKey("AdsDisabled"));
    EXPECT_NE(dynamic_cast<AdDisableBanner*>(Ads::AdMob()->Banner()), nullptr);
    EXPECT_NE(dynamic_cast<AdDisableInterstitial*>(Ads::Facebook()->Interstitial()), nullptr);
    EXPECT_TRUE(Ads::IsInterstitialLoaded());
    std::vector<bool> answers;
    Ads::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM,
                       [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, std::vector<bool>{false});

    int watched = 0;
    Ads::RequestRewarded([&](bool ok) { answers.push_back(ok); });
    Run(1);
    ASSERT_TRUE(Ads::IsRewardLoaded());
    Ads::ShowRewarded(nullptr, nullptr, [&] { ++watched; });
    Run(3.2);
    hub().PressClose();
    Run(0.2);
    EXPECT_EQ(watched, 1);

    Ads::ShowInterstitial(nullptr, nullptr);
    Run(1.2);
    hub().PressClose();
    Run(0.2);
    EXPECT_FALSE(Ads::IsInterstitialLoaded());
    Ads::RequestInterstitial([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers.back(), false);

    // A new run set up while the flag is on starts with the do-nothing banner at once.
    Begin(9);
    InitAds();
    EXPECT_NE(dynamic_cast<AdDisableBanner*>(Ads::Facebook()->Banner()), nullptr);
    EXPECT_NE(dynamic_cast<FacebookRewarded*>(Ads::Facebook()->Reward()), nullptr);
    const size_t before = log_.CountContaining(": REQUEST");
    Ads::EnableAds();
    EXPECT_FALSE(engine::Prefs::HasKey("AdsDisabled"));
    EXPECT_GT(log_.CountContaining(": REQUEST"), before);
    const size_t after = log_.CountContaining(": REQUEST");
    Ads::EnableAds();
    EXPECT_EQ(log_.CountContaining(": REQUEST"), after) << "not disabled: nothing requested";
}

// The stand-ins report on their own thread; the adapters act on the main thread only.
TEST_F(AdaptersTest, ReportsArriveOffTheMainThreadAndAreHandledOnIt) {
    const std::thread::id main = std::this_thread::get_id();
    std::thread::id reportThread, callbackThread;
    standins::AdMobSimInterstitial raw("raw");
    raw.reports.loaded = [&] { reportThread = std::this_thread::get_id(); };
    raw.Load(standins::AdMobSimRequest{});

    IAdInterstitial* adapter = Ads::AdMob()->Interstitial();
    adapter->Request("i", [&](bool) { callbackThread = std::this_thread::get_id(); });
    for (int i = 0; i < 120 && reportThread == std::thread::id(); ++i) Step();
    ASSERT_NE(reportThread, std::thread::id());
    EXPECT_NE(reportThread, main);
    // The report has run, its main-thread half not yet: the adapter still counts as loading.
    EXPECT_TRUE(adapter->InRequesting());
    EXPECT_EQ(log_.Count("ADMOB: INTER : LOADED"), 0u);
    Step();
    EXPECT_FALSE(adapter->InRequesting());
    EXPECT_EQ(callbackThread, main);
    EXPECT_EQ(log_.Count("ADMOB: INTER : LOADED"), 1u);
}

// An adapter component destroyed while its ad loads or shows gets no report afterwards, and a
// run torn down with an ad on screen and another loading ends cleanly.
TEST_F(AdaptersTest, NothingReachesAnAdapterThatHasGone) {
    int answers = 0;
    FacebookRewarded* video = FacebookRewarded::Instance();
    ASSERT_NE(video, nullptr);
    video->Request("r", [&](bool) { ++answers; });
    engine::Destroy(video->gameObject());
    Run(1);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(log_.Count("FB: REWARDED : LOADED"), 0u);
    EXPECT_EQ(FacebookRewarded::Instance(), nullptr);

    Ads::AdMob()->Interstitial()->Request("i", [&](bool) { ++answers; });
    Run(1);
    Ads::AdMob()->Interstitial()->Show(nullptr, [&] { ++answers; });
    Ads::AdMob()->Reward()->Request("r", [&](bool) { ++answers; });
    Run(0.2);
    EXPECT_EQ(answers, 1);
    engine_.reset();  // quit with an ad showing and another loading
    EXPECT_EQ(answers, 1);
}

// The stubs and do-nothing adapters answer false at once and never load.
TEST_F(AdaptersTest, StubsAnswerFalse) {
    UnityAdsController unity;
    unity.Init(nullptr);
    IronSourceController iron;
    iron.Init(nullptr);
    unity.OnAdsEnabled();
    iron.OnAdsEnabled();
    for (IAdController* c :
         {static_cast<IAdController*>(&unity), static_cast<IAdController*>(&iron)}) {
        SCOPED_TRACE(ToString(c->Source()));
        std::vector<bool> answers;
        auto record = [&](bool ok) { answers.push_back(ok); };
        c->Banner()->Request("b", BannerSize::SMART_BANNER, BannerPosition::BOTTOM, record);
        c->Interstitial()->Request("i", record);
        c->Reward()->Request("r", record);
        Run(1);
        EXPECT_EQ(answers, std::vector<bool>(3, false));
        EXPECT_FALSE(c->Banner()->IsLoaded() || c->Interstitial()->IsLoaded() ||
                     c->Reward()->IsLoaded());
    }
    EXPECT_EQ(log_.Count("UNITY: DISABLED"), 2u);  // Ads' own and this one
    EXPECT_EQ(log_.Count("IRONSOURCE: DISABLED"), 1u);
}

}  // namespace

namespace {

using namespace AdsSystem;

class AdTapsTest : public adstest::AdsTest {
protected:
    void SetUp() override {
        AdsTest::SetUp();
        InitAds();
    }
    // A player's tap at a point of the phone's screen, in its units.
    void TapAt(float x, float y) {
        const float scale = static_cast<float>(engine::Screen::width()) / 360.0f;
        engine_->GetSystem<engine::ScriptedInput>().TapAtFrame(engine::Time::frameCount() + 1,
                                                               {x * scale, y * scale});
        Run(0.2);
    }
};

// A tap on an ad is its click: the banner's and the full-screen ad's.
TEST_F(AdTapsTest, ATapOnAnAdIsReportedAsItsClick) {
    for (AD_SOURCE source : {AD_SOURCE::ADMOB, AD_SOURCE::FB}) {
        SCOPED_TRACE(ToString(source));
        IAdController& c = source == AD_SOURCE::ADMOB ? *Ads::AdMob() : *Ads::Facebook();
        const std::string net = ToString(source);
        c.Banner()->Request("b", BannerSize::SMART_BANNER, BannerPosition::BOTTOM, nullptr);
        c.Interstitial()->Request("i", nullptr);
        Run(1);
        c.Banner()->Show(nullptr, nullptr);
        Run(0.2);
        TapAt(180, standins::AdStandinHub::ScreenHeight() - 25);
        EXPECT_EQ(log_.Count(net + ": BANNER : CLICKED"), 1u);
        TapAt(180, 100);  // above the banner: the game's, not the ad's
        EXPECT_EQ(log_.Count(net + ": BANNER : CLICKED"), 1u);
        c.Interstitial()->Show(nullptr, nullptr);
        Run(0.2);
        TapAt(180, standins::AdStandinHub::ScreenHeight() / 2);
        EXPECT_EQ(log_.Count(net + ": INTER : CLICKED"), 1u);
        Run(1);
        hub().PressClose();
        Run(0.2);
        c.Banner()->Dispose();
    }
    // AdMob's banner opens on the tap: the first impression after Show, and the close after.
    EXPECT_EQ(log_.Count("ADMOB: BANNER : IMPRESSION"), 1u);
    EXPECT_EQ(log_.Count("ADMOB: BANNER : CLOSED"), 1u);
}

// The ironSource sibling: its controller never serves, and it shares the disabled flag.
TEST_F(AdTapsTest, IronSourceAdsServesNothingAndSharesTheDisabledFlag) {
    IronSourceAds::Init();
    IronSourceAds::Init();
    EXPECT_EQ(log_.Count("IRONSOURCE: DISABLED"), 1u);
    std::vector<bool> answers;
    auto record = [&](bool ok) { answers.push_back(ok); };
    IronSourceAds::RequestRewarded(record);
    IronSourceAds::RequestInterstitial(record);
    IronSourceAds::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, record);
    Run(1);
    EXPECT_EQ(answers, std::vector<bool>(3, false));
    EXPECT_FALSE(IronSourceAds::IsRewardLoaded() || IronSourceAds::IsInterstitialLoaded());
    IronSourceAds::DisableAds();
    EXPECT_TRUE(Ads::AdsDisabled());
    IronSourceAds::EnableAds();
    EXPECT_FALSE(Ads::AdsDisabled());
    // Leaving the mode installs the stubs, which still serve nothing.
    EXPECT_NE(dynamic_cast<IronSourceBanner*>(IronSourceAds::Controller()->Banner()), nullptr);
    IronSourceAds::RequestBanner(BannerSize::SMART_BANNER, BannerPosition::BOTTOM, record);
    EXPECT_EQ(answers.size(), 4u);
    EXPECT_FALSE(answers.back());
    EXPECT_TRUE(hub().Banners().empty());
}

}  // namespace
