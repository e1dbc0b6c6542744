// The ad event log: the engine-log line of each shape, and which handler list hears what.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "ads/AdsLogger.h"
#include "engine/log/Log.h"

namespace {

using namespace AdsSystem;

// Checks that an ad event logged through AdsLogger becomes one engine-log line and one call on the
// handler list that matches its arguments. The fixture listens on the engine log and on all three
// lists, storing what arrives in lines and heard, which the table test clears and compares for
// each case. Other tests add handlers of their own to the same process-wide lists to check order,
// removal during a raise and changes from a second thread. The last test covers the text forms of
// the enums.
class AdsLoggerTest : public ::testing::Test {
protected:
    AdsLoggerTest() {
        _log = engine::Log::AddCallback([this](const std::string& m, const std::string&,
                                               engine::LogType) { lines.push_back(m); });
        _plain =
            AdsLogger::OnLogEvent().Subscribe([this](std::string s, std::string t, std::string e) {
                heard.push_back("plain " + s + " " + t + " " + e);
            });
        // The brackets here and the braces in the error handler keep an empty argument visible: an
        // empty placement is recorded as [] instead of vanishing at the end of the string.
        _placement = AdsLogger::OnLogEventWithPlacement().Subscribe(
            [this](std::string s, std::string t, std::string e, std::string p) {
                heard.push_back("placement " + s + " " + t + " " + e + " [" + p + "]");
            });
        _error = AdsLogger::OnLogEventWithErrorAndPlacement().Subscribe(
            [this](std::string s, std::string t, std::string e, std::string err, std::string p) {
                heard.push_back("error " + s + " " + t + " " + e + " {" + err + "} [" + p + "]");
            });
    }
    // The log callback captures this, so it has to be removed before the fixture's members are
    // destroyed.
    ~AdsLoggerTest() override { engine::Log::RemoveCallback(_log); }

    std::vector<std::string> lines;
    std::vector<std::string> heard;

private:
    int _log = 0;
    // Declared after heard, so these are destroyed before the vector that their handlers write to.
    engine::Subscription _plain, _placement, _error;
};

TEST_F(AdsLoggerTest, EachShapeWritesItsLineAndReachesItsOwnList) {
    struct Case {
        const char* name;
        std::function<void()> log;
        const char* line;
        const char* heard;
    };
    const Case cases[] = {
        {"three arguments",
         [] { AdsLogger::LogEvent(AD_SOURCE::FB, AD_TYPE::BANNER, AD_EVENT::DISABLE); },
         "FB: BANNER : DISABLE", "plain FB BANNER DISABLE"},
        {"placement, never in the line",
         [] { AdsLogger::LogEvent(AD_SOURCE::ADMOB, AD_TYPE::REWARDED, AD_EVENT::LOADED, "ca/1"); },
         "ADMOB: REWARDED : LOADED", "placement ADMOB REWARDED LOADED [ca/1]"},
        {"empty placement",
         [] { AdsLogger::LogEvent(AD_SOURCE::UNITY, AD_TYPE::INTER, AD_EVENT::REQUEST, ""); },
         "UNITY: INTER : REQUEST", "placement UNITY INTER REQUEST []"},
        {"error",
         [] {
             // With five arguments the error text comes before the placement; swapping them would
             // still compile, as both are strings.
             AdsLogger::LogEvent(AD_SOURCE::FB, AD_TYPE::INTER, AD_EVENT::FAILED, "No fill", "1_2");
         },
         "FB: INTER : FAILED = No fill", "error FB INTER FAILED {No fill} [1_2]"},
        {"empty error",
         [] {
             // An empty error still selects the error shape, so the line keeps its " = " with
             // nothing after it.
             AdsLogger::LogEvent(AD_SOURCE::ADMOB, AD_TYPE::BANNER, AD_EVENT::FAILEDONWATCH, "",
                                 "");
         },
         "ADMOB: BANNER : FAILEDONWATCH = ", "error ADMOB BANNER FAILEDONWATCH {} []"},
        {"last enumerators",
         [] { AdsLogger::LogEvent(AD_SOURCE::NONE, AD_TYPE::NATIVE, AD_EVENT::DISPOSED); },
         "NONE: NATIVE : DISPOSED", "plain NONE NATIVE DISPOSED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        heard.clear();
        c.log();
        // Comparing with a one-element vector checks the count as well as the text: a second line,
        // or a call on another list, fails the case.
        EXPECT_EQ(lines, std::vector<std::string>{c.line});
        EXPECT_EQ(heard, std::vector<std::string>{c.heard});
    }
}

TEST_F(AdsLoggerTest, HandlersRunInTheOrderTheyWereAdded) {
    // The fixture's own placement handler also runs for this event, but it writes to heard, so
    // order holds just the two added here.
    std::vector<int> order;
    engine::Subscription a = AdsLogger::OnLogEventWithPlacement().Subscribe(
        [&](std::string, std::string, std::string, std::string) { order.push_back(1); });
    engine::Subscription b = AdsLogger::OnLogEventWithPlacement().Subscribe(
        [&](std::string, std::string, std::string, std::string) { order.push_back(2); });
    AdsLogger::LogEvent(AD_SOURCE::FB, AD_TYPE::REWARDED, AD_EVENT::SHOW, "p");
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(AdsLoggerTest, AHandlerRemovedDuringARaiseOnItsThreadMissesThatEvent) {
    int second = 0;
    // Declared before first so that the first handler can capture it, and filled in afterwards so
    // that the handler to be removed stands later in the list.
    engine::Subscription secondSub;
    engine::Subscription first = AdsLogger::OnLogEvent().Subscribe(
        [&](std::string, std::string, std::string) { secondSub.Reset(); });
    secondSub =
        AdsLogger::OnLogEvent().Subscribe([&](std::string, std::string, std::string) { ++second; });
    // In this raise the first handler removes the second before its turn comes, so second must
    // stay 0 even though it was subscribed when the raise began. The next raise shows that it
    // stays removed, and that resetting an already reset subscription does no harm.
    AdsLogger::LogEvent(AD_SOURCE::ADMOB, AD_TYPE::INTER, AD_EVENT::DISABLE);
    AdsLogger::LogEvent(AD_SOURCE::ADMOB, AD_TYPE::INTER, AD_EVENT::DISABLE);
    EXPECT_EQ(second, 0);
}

TEST_F(AdsLoggerTest, ListsMayChangeFromAnotherThreadWhileEventsAreRaised) {
    std::atomic<bool> stop{false};
    std::thread churn([&] {
        while (!stop) {
            // The added handler does nothing, so heard is written by the raising thread alone and
            // needs no lock.
            engine::Subscription s = AdsLogger::OnLogEventWithPlacement().Subscribe(
                [](std::string, std::string, std::string, std::string) {});
            s.Reset();
        }
    });
    size_t before = heard.size();
    // Raised directly on the list, not through LogEvent. The fixture's handler must hear each of
    // the 200 raises exactly once, however the list changes around it.
    for (int i = 0; i < 200; ++i)
        AdsLogger::OnLogEventWithPlacement().Invoke("ADMOB", "INTER", "SHOW", "p");
    // Has to be set before join, or the loop never ends and join never returns. The join in turn
    // has to precede the size check, which could otherwise count the thread's temporary handler as
    // a third.
    stop = true;
    churn.join();
    EXPECT_EQ(heard.size(), before + 200);
    // The do-nothing handler it started with and the fixture's own are all that remain.
    EXPECT_EQ(AdsLogger::OnLogEventWithPlacement().size(), 2u);
}

TEST(AdsEnumsTest, NamesAreTheEnumeratorNames) {
    EXPECT_EQ(ToString(AD_SOURCE::IRONSOURCE), "IRONSOURCE");
    EXPECT_EQ(ToString(AD_EVENT::INSTEAD_REWARDED), "INSTEAD_REWARDED");
    EXPECT_EQ(ToString(AD_EVENT::LEVEL_3), "LEVEL_3");
    EXPECT_EQ(ToString(AdsRequestType::FACEBOOK_UNITY_ADMOB), "FACEBOOK_UNITY_ADMOB");
    // Pins the number as well as the name, so a shift in the enumerator values fails here.
    EXPECT_EQ(static_cast<int>(AdsRequestType::RANDOM), 16);
    EXPECT_EQ(ToString(BannerPosition::BOTTOM_SMART), "BOTTOM_SMART");
    EXPECT_EQ(ToString(BannerSize::BANNER_320X50), "BANNER_320X50");
    // A value without an enumerator comes back as its decimal digits.
    EXPECT_EQ(ToString(static_cast<AD_EVENT>(40)), "40");
}

}  // namespace
