// The request order: which networks are asked, in which order, with at most one fallback, and
// which network ends up current; the random draw of the main network.
#include <optional>

#include "ads/AdInterfaces.h"
#include "ads/DefauldRequesters.h"
#include "ads_test_util.h"

namespace {

using namespace AdsSystem;
using adstest::Quick;
using standins::AdNetwork;

// One row of the table: the order type and fills that go in, and what the request must produce.
// The callback's values are compared as a whole list, so a missing answer and an extra one both
// fail, and an empty list means the callback did not run at all.
struct OrderCase {
    const char* name;
    AdsRequestType type;
    double admobFill, fbFill;
    const char* mainAd;  // stored before set-up; null: none
    bool preloadBoth;    // both networks hold a loaded ad before the request
    std::vector<bool> answers;
    AD_SOURCE current;
    int requests;  // REQUEST lines the request itself writes
};

// Instantiated below for REWARDED and INTER, so both kinds of ad must pass the same rows. The
// helpers pick the call that fits the parameter.
class RequestOrderTest : public adstest::AdsTest, public ::testing::WithParamInterface<AD_TYPE> {
protected:
    // The request of the kind under test, through Ads.
    void Request(AdLoadCallback cb) {
        if (GetParam() == AD_TYPE::REWARDED)
            Ads::RequestRewarded(std::move(cb));
        else
            Ads::RequestInterstitial(std::move(cb));
    }
    IAdController* Current() {
        return GetParam() == AD_TYPE::REWARDED ? Ads::CurrentRewardedController()
                                               : Ads::CurrentInterstitialController();
    }
    // Goes to the controller directly instead of through Ads, with a null callback, so a preload
    // adds nothing to the row's answers.
    void Preload(IAdController* c) {
        if (GetParam() == AD_TYPE::REWARDED)
            c->Reward()->Request(c->Ids()->CurrentRewardID(), nullptr);
        else
            c->Interstitial()->Request(c->Ids()->CurrentInterstitialID(), nullptr);
    }
    // The text starts at the colon and leaves out the network's name, so a count over it takes in
    // the lines of both networks. "FB: INTER : REQUEST", for example, contains ": INTER :
    // REQUEST".
    std::string RequestLine() const {
        return std::string(": ") + (GetParam() == AD_TYPE::REWARDED ? "REWARDED" : "INTER") +
               " : REQUEST";
    }
};

// Taking the first row: Facebook is asked and has fill 0, so AdMob is asked and loads. That makes
// two REQUEST lines but a single answer, true, because the first network's failure is not reported
// to the caller. When both fail there is still one answer, false, and the last network asked stays
// current.
TEST_P(RequestOrderTest, AsksInOrderWithOneFallback) {
    // The preloaded row differs from the rest: no request goes out, yet the callback runs twice
    // with true and the second network of the sequence ends up current. Rows without a usable
    // sequence expect no answer, no request and no current controller.
    const OrderCase cases[] = {
        {"first fails, second loads",
         AdsRequestType::FACEBOOK_ADMOB,
         1,
         0,
         nullptr,
         false,
         {true},
         AD_SOURCE::ADMOB,
         2},
        {"both fail",
         AdsRequestType::FACEBOOK_ADMOB,
         0,
         0,
         nullptr,
         false,
         {false},
         AD_SOURCE::ADMOB,
         2},
        {"first loads",
         AdsRequestType::FACEBOOK_ADMOB,
         1,
         1,
         nullptr,
         false,
         {true},
         AD_SOURCE::FB,
         1},
        {"both loaded already",
         AdsRequestType::FACEBOOK_ADMOB,
         1,
         1,
         nullptr,
         true,
         {true, true},
         AD_SOURCE::ADMOB,
         0},
        {"admob first, falls to facebook",
         AdsRequestType::ADMOB_FACEBOOK,
         0,
         1,
         nullptr,
         false,
         {true},
         AD_SOURCE::FB,
         2},
        {"one network has no fallback",
         AdsRequestType::ADMOB,
         0,
         1,
         nullptr,
         false,
         {false},
         AD_SOURCE::ADMOB,
         1},
        {"random, main network facebook",
         AdsRequestType::RANDOM,
         1,
         1,
         "FB",
         false,
         {true},
         AD_SOURCE::FB,
         1},
        {"random, main network admob",
         AdsRequestType::RANDOM,
         1,
         1,
         "ADMOB",
         false,
         {true},
         AD_SOURCE::ADMOB,
         1},
        {"random, main network unity",
         AdsRequestType::RANDOM,
         1,
         1,
         "UNITY",
         false,
         {},
         AD_SOURCE::NONE,
         0},
        {"random, unknown main network",
         AdsRequestType::RANDOM,
         1,
         1,
         "APPLOVIN",
         false,
         {},
         AD_SOURCE::NONE,
         0},
        {"a type without a sequence",
         AdsRequestType::UNITY_FACEBOOK,
         1,
         1,
         nullptr,
         false,
         {},
         AD_SOURCE::NONE,
         0},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        Net(AdNetwork::AdMob, Quick(c.admobFill));
        Net(AdNetwork::Facebook, Quick(c.fbFill));
        // Has to be stored before InitAds, since the random type keeps a main network that it
        // finds in the preferences and draws one only when there is none.
        if (c.mainAd) engine::Prefs::SetString("MainAd", c.mainAd);
        InitAds(c.type);
        if (c.preloadBoth) {
            Preload(Ads::Facebook());
            Preload(Ads::AdMob());
            Run(1);
        }
        // Taken after the preloads, which write REQUEST lines of their own. Only the difference
        // from here on belongs to the request under test, which is how the preloaded row can
        // expect 0.
        const size_t before = log_.CountContaining(RequestLine());
        std::vector<bool> answers;
        Request([&](bool loaded) { answers.push_back(loaded); });
        Run(2);
        EXPECT_EQ(answers, c.answers);
        IAdController* current = Current();
        // A sequence that yields no network leaves the current controller null, which the table
        // writes as NONE.
        EXPECT_EQ(current ? current->Source() : AD_SOURCE::NONE, c.current);
        EXPECT_EQ(log_.CountContaining(RequestLine()) - before, static_cast<size_t>(c.requests));
        const bool loaded =
            GetParam() == AD_TYPE::REWARDED ? Ads::IsRewardLoaded() : Ads::IsInterstitialLoaded();
        // The loaded state must agree with the last answer given. The empty check comes first
        // because back() on an empty vector is undefined, and a row without answers must report
        // nothing loaded.
        EXPECT_EQ(loaded, !c.answers.empty() && c.answers.back());
    }
}

// A caller who asks while a load of the sequence is under way waits on it with the callers
// before: a failed first network moves all of them on to the second, and each hears once.
TEST_P(RequestOrderTest, CallersWhoAskDuringALoadAllHearTheFallbackOnce) {
    struct Case {
        const char* name;
        double admobFill;
        double secondAskAt;  // seconds after the first request
        std::vector<bool> answers;
    };
    const Case cases[] = {
        {"asked again while the first network loads", 1, 0.2, {true}},
        {"asked again while the first network loads, both fail", 0, 0.2, {false}},
        {"asked again while the second network loads", 1, 0.7, {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Begin();
        Net(AdNetwork::Facebook, Quick(0));
        Net(AdNetwork::AdMob, Quick(c.admobFill));
        InitAds(AdsRequestType::FACEBOOK_ADMOB);
        const size_t admobAsked = log_.Count("ADMOB" + RequestLine());
        std::vector<bool> first, second;
        Request([&](bool loaded) { first.push_back(loaded); });
        Run(c.secondAskAt);
        Request([&](bool loaded) { second.push_back(loaded); });
        Run(2);
        EXPECT_EQ(first, c.answers);
        EXPECT_EQ(second, c.answers);
        EXPECT_EQ(log_.Count("ADMOB" + RequestLine()) - admobAsked, 1u);
        EXPECT_EQ(Current()->Source(), AD_SOURCE::ADMOB);
    }
}

using RequestSetUpTest = adstest::AdsTest;

// A load answers its caller once: the Facebook video that breaks off on screen reports its load
// callback again with false, which is no second answer and asks nobody else.
TEST_F(RequestSetUpTest, AVideoThatBreaksOffOnScreenIsNoSecondAnswer) {
    standins::AdNetworkSettings fb = Quick();
    fb.failWhileShowing = true;
    Net(AdNetwork::Facebook, fb);
    InitAds(AdsRequestType::FACEBOOK_ADMOB);
    std::vector<bool> answers;
    Ads::RequestRewarded([&](bool loaded) { answers.push_back(loaded); });
    Run(1);
    ASSERT_EQ(answers, std::vector<bool>{true});
    // Asked again while it is ready: answered at once, and kept by the adapter.
    Ads::RequestRewarded([&](bool loaded) { answers.push_back(loaded); });
    ASSERT_EQ(answers, (std::vector<bool>{true, true}));
    int closed = 0;
    Ads::ShowRewarded(
        nullptr, [&] { ++closed; }, nullptr);
    Run(3);
    EXPECT_EQ(log_.Count("FB: REWARDED : FAILEDONWATCH = No fill"), 1u);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(log_.Count("ADMOB: REWARDED : REQUEST"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Kinds, RequestOrderTest,
                         ::testing::Values(AD_TYPE::REWARDED, AD_TYPE::INTER),
                         [](const auto& row) { return ToString(row.param); });

// The draw happens during InitAds and is written to the preferences under "MainAd". Later calls
// must read that entry and not draw again.
TEST_F(RequestSetUpTest, TheRandomMainNetworkIsDrawnOnceAndKept) {
    InitAds(AdsRequestType::RANDOM);
    ASSERT_TRUE(engine::Prefs::HasKey("MainAd"));
    const std::string drawn = engine::Prefs::GetString("MainAd");
    EXPECT_TRUE(drawn == "ADMOB" || drawn == "FB" || drawn == "UNITY") << drawn;
    EXPECT_EQ(log_.Count("Ad random provider: " + drawn), 1u);
    // Another seed on the same device keeps the network.
    for (uint64_t seed : {1u, 2u, 3u}) {
        // The old engine is destroyed before its successor is built. Plain assignment would
        // construct the new one while the old was still alive. The preferences are left alone, so
        // the stored network is what RandomProvider finds.
        engine_.reset();
        engine::EngineConfig ec;
        ec.seed = seed;
        engine_ = std::make_unique<engine::Engine>(ec);
        EXPECT_EQ(ToString(RequestTypeController::RandomProvider()), drawn);
    }
}

// A banner shown while Facebook's is current is rebuilt around a full-screen ad: every banner
// of the sequence goes and a new smart banner at the bottom shows once loaded.
TEST_F(RequestSetUpTest, AFullScreenAdRebuildsTheFacebookBanner) {
    InitAds(AdsRequestType::FACEBOOK_ADMOB);
    // The banner is shown from its own load callback, so it reaches the screen only once Run lets
    // the request finish.
    Ads::RequestBanner(BannerSize::BANNER_320X50, BannerPosition::TOP,
                       [](bool) { Ads::ShowBanner(nullptr, nullptr); });
    Ads::RequestInterstitial(nullptr);
    Run(1);
    ASSERT_EQ(hub().Banners().size(), 1u);
    EXPECT_FLOAT_EQ(hub().Banners()[0].y, 0);  // at the top, as asked
    ASSERT_TRUE(Ads::IsInterstitialLoaded());
    Ads::ShowInterstitial(nullptr, nullptr);
    // No frame runs between the show call and these checks, so the old banner must be closed
    // within ShowInterstitial itself. The new one needs the Run that follows.
    EXPECT_EQ(log_.Count("FB: BANNER : CLOSED"), 1u);
    EXPECT_TRUE(hub().Banners().empty());
    Run(1);
    ASSERT_EQ(hub().Banners().size(), 1u);
    // The banner is 50 high and y is its top edge, so at the bottom of the screen y is the screen
    // height less 50.
    EXPECT_FLOAT_EQ(hub().Banners()[0].y, standins::AdStandinHub::ScreenHeight() - 50);
    // One line for the banner asked for at the top and one for its replacement at the bottom.
    EXPECT_EQ(log_.Count("FB: BANNER : SHOW"), 2u);
}

}  // namespace
