// The cross-promotion event log: one "CROSS PROM: " line per event, then its own event.
#include <gtest/gtest.h>

#include "crosspromo/CrossPromoLogger.h"
#include "engine/log/Log.h"

namespace {

using namespace CrossPromoSystem;
using Log::CrossPromoLogger;

// Subscribes a recorder to each of the logger's four events and a callback to the engine log,
// makes one call of each form, then compares both records in full. Whole-vector equality pins
// order and count, so a form that also raised another form's event, or wrote a second line, would
// fail.
TEST(CrossPromoLoggerTest, EachFormWritesItsLineAndRaisesItsEvent) {
    std::vector<std::string> lines, heard;
    int log = engine::Log::AddCallback(
        [&](const std::string& m, const std::string&, engine::LogType) { lines.push_back(m); });
    // The prefix each handler adds tells the four events apart once they share one vector.
    engine::Subscription a = CrossPromoLogger::OnLogEvent().Subscribe(
        [&](std::string e) { heard.push_back("event " + e); });
    engine::Subscription b = CrossPromoLogger::OnLogTypedEvent().Subscribe(
        [&](std::string t, std::string e) { heard.push_back("typed " + t + " " + e); });
    engine::Subscription c = CrossPromoLogger::OnLogTypedEventWithAppName().Subscribe(
        [&](std::string t, std::string e, std::string n) {
            heard.push_back("named " + t + " " + e + " " + n);
        });
    engine::Subscription d = CrossPromoLogger::OnLogTypedWithError().Subscribe(
        [&](std::string t, std::string e) { heard.push_back("error " + t + " " + e); });

    CrossPromoLogger::LogEvent(CROSS_EVENT::INITED);
    CrossPromoLogger::LogEvent(CROSS_TYPE::INCUT, CROSS_EVENT::FAILED_LOAD);
    CrossPromoLogger::LogEvent(CROSS_TYPE::INTER, CROSS_EVENT::CLICKED, "Rail Rush");
    // The line gains an ERROR field between type and text, but the handler receives just INTER and
    // the text.
    CrossPromoLogger::LogErrorEvent(CROSS_TYPE::INTER, "catalogue is empty");

    EXPECT_EQ(lines,
              (std::vector<std::string>{"CROSS PROM: INITED", "CROSS PROM: INCUT: FAILED_LOAD",
                                        "CROSS PROM: INTER: CLICKED: Rail Rush",
                                        "CROSS PROM: INTER: ERROR: catalogue is empty"}));
    EXPECT_EQ(heard, (std::vector<std::string>{"event INITED", "typed INCUT FAILED_LOAD",
                                               "named INTER CLICKED Rail Rush",
                                               "error INTER catalogue is empty"}));
    // The callback captures a local vector by reference, so it has to go before the test returns.
    engine::Log::RemoveCallback(log);
    // Resetting comes before the size check, as a live subscription would be counted beside the
    // starting handler.
    for (engine::Subscription* s : {&a, &b, &c, &d}) s->Reset();
    // What is left is the do-nothing handler each event starts with.
    EXPECT_EQ(CrossPromoLogger::OnLogTypedEventWithAppName().size(), 1u);
}

}  // namespace
