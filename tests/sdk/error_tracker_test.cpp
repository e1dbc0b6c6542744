// The error tracker reports engine-log errors and exceptions once per stack trace and ignores
// every other kind of message.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "sdk/LogErrorTracker.h"
#include "sdk_test_util.h"

namespace {

using engine::Log;
using engine::LogType;
using ZelvaneSDK::LogErrorTracker;

// Feeds messages into the engine log and compares what the error tracker passes on to its own
// subscribers. The tracker remembers the stack traces it has reported and uses the trace alone as
// the key, so a repeated trace is dropped whatever its text or kind. The fixture subscribes before
// each test and collects the reports in order.
struct Reported {
    std::string type, condition, stack;
    bool operator==(const Reported&) const = default;
};

// The run comes first among the members because the tracker is an engine object and needs a
// running engine when the constructor body fetches it.
class ErrorTrackerTest : public ::testing::Test {
protected:
    ErrorTrackerTest() : run(sdktest::RunOptions{}) {
        tracker = LogErrorTracker::Instance();
        tracker->OnLogError.Add([this](std::string t, std::string c, std::string s) {
            reported.push_back({t, c, s});
        });
    }

    sdktest::ServiceRun run;
    LogErrorTracker* tracker = nullptr;
    std::vector<Reported> reported;
};

// Five messages carry three different traces, so three reports come out. The third message is
// dropped although its text and type are new, since Car.Park() was already seen.
TEST_F(ErrorTrackerTest, EachStackTraceIsReportedOnce) {
    Log::Exception("Null car", "at Car.Park()");
    Log::Exception("Null car", "at Car.Park()");
    Log::Write(LogType::Error, "Another message", "at Car.Park()");  // same place, other text
    Log::Write(LogType::Error, "Track missing", "at Track.Build()");
    Log::Exception("Null car", "at Car.Drive()");

    EXPECT_EQ(reported, (std::vector<Reported>{{"EXCEPTION", "Null car", "at Car.Park()"},
                                               {"ERROR", "Track missing", "at Track.Build()"},
                                               {"EXCEPTION", "Null car", "at Car.Drive()"}}));
    EXPECT_EQ(tracker->errors,
              (std::vector<std::string>{"at Car.Park()", "at Track.Build()", "at Car.Drive()"}));
}

// Ignored kinds must not enter their trace in the list either, or the later error at the same
// place would be lost.
TEST_F(ErrorTrackerTest, WarningsAssertsAndPlainLinesAreIgnored) {
    Log::Write(LogType::Warning, "Slow frame", "at Loop()");
    Log::Write(LogType::Assert, "Bad index", "at Loop()");
    Log::Write(LogType::Log, "Hello", "at Loop()");
    EXPECT_TRUE(reported.empty());
    EXPECT_TRUE(tracker->errors.empty());
    // The same trace still counts as new for a real error afterwards.
    Log::Write(LogType::Error, "Broken", "at Loop()");
    EXPECT_EQ(reported.size(), 1u);
}

// Messages logged without a trace still get one that depends on the call site. Two separate calls
// give two reports; the loop repeats a single call and adds one, making three.
TEST_F(ErrorTrackerTest, ErrorsWithoutAGivenTraceAreTellApartByWhereTheyCameFrom) {
    Log::Error("first place");
    Log::Error("second place");
    ASSERT_EQ(reported.size(), 2u);
    EXPECT_NE(reported[0].stack, reported[1].stack);
    for (int i = 0; i < 3; ++i) Log::Error("one place");  // one call site, three times
    EXPECT_EQ(reported.size(), 3u);
}

// A disabled tracker drops messages and does not deliver them later: after it is enabled again,
// the new exception is the sole report.
TEST_F(ErrorTrackerTest, ItIsOnePersistentObjectAndDeafWhileDisabled) {
    EXPECT_EQ(LogErrorTracker::Instance(), tracker);
    EXPECT_EQ(tracker->gameObject()->name(), "(singleton) ZelvaneSDK.LogErrorTracker");
    tracker->SetEnabled(false);
    Log::Exception("while off", "at Off()");
    EXPECT_TRUE(reported.empty());
    tracker->SetEnabled(true);
    Log::Exception("while on", "at On()");
    EXPECT_EQ(reported.size(), 1u);
}

}  // namespace
