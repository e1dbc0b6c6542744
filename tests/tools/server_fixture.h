#pragma once
// A small recorded history, sent to a running server: two devices, three sessions with three
// play intervals, level passes (one device passing level 1 twice, values that are no level),
// ad events over two networks, error reports (one with markup, one with bytes that are not
// UTF-8) and one cross-promo event.
#include <string>
#include <vector>

#include "server_test_util.h"

namespace srvtest {

inline std::vector<std::string> FixtureQueries() {
    const std::string a = "&device_id=dev-a", b = "&device_id=dev-b";
    auto session = [](const std::string& dev, int all, int number) {
        return "metric=SESSIONS_15&value=1" + dev + "&sessionAll=" + std::to_string(all) +
               "&sessionDay=1&numberDay=" + std::to_string(number);
    };
    auto level = [](const std::string& dev, const std::string& l, const char* event) {
        return "metric=InGameEvents&value=1" + dev + "&level=" + l + "&event=" + event;
    };
    auto ad = [](const char* source, const char* type, const char* event) {
        return std::string("metric=AdEventsTracking&value=1&device_id=dev-a&source=") + source +
               "&ad_type=" + type + "&ad_event=" + event + "&placement_id=p1";
    };
    auto crash = [](const char* type, const char* error) {
        return std::string("metric=crashes&value=1&device_id=dev-b&isUnity=True&type=") + type +
               "&error=" + error + "&stackTrace=at+Frame";
    };
    return {
        session(a, 1, 1),
        session(a, 1, 2),
        session(a, 1, 3),
        session(a, 2, 1),
        session(b, 1, 1),
        session(b, 1, 2),
        level(a, "1", "PASSLEVEL"),
        level(a, "2", "PASSLEVEL"),
        level(a, "-3", "PASSLEVEL"),
        level(a, "abc", "PASSLEVEL"),
        level(b, "1", "PASSLEVEL"),
        level(b, "1", "PASSLEVEL"),
        level(b, "1", "RESTART"),
        level(b, "2", "RESTART"),
        ad("ADMOB", "INTER", "REQUEST"),
        ad("ADMOB", "INTER", "REQUEST"),
        ad("ADMOB", "INTER", "REQUEST"),
        ad("ADMOB", "INTER", "LOADED"),
        ad("ADMOB", "INTER", "LOADED"),
        ad("ADMOB", "BANNER", "SHOW"),
        ad("FB", "REWARDED", "FAILED") + "&event_message=No+fill",
        crash("ERROR", "NullReference+in+Car.Update"),
        crash("ERROR", "NullReference+in+Car.Update"),
        crash("EXCEPTION", "%3cimg+src%3dx+onerror%3dalert(1)%3e"),
        crash("ERROR", "bad+%ff%fe+bytes"),
        "metric=CrossPromo&value=1&device_id=dev-a&CrossType=INTER&CrossEvent=SHOWED&CrossAppName="
        "Harbour+Hop",
    };
}

// Sends the history through the game's client, as written; the number acknowledged.
inline int RecordFixture(const std::string& base) {
    engine::HttpClient client;
    int ok = 0;
    for (const std::string& q : FixtureQueries())
        ok += Fetch(client, base + "/602?" + q).status == 200;
    return ok;
}

}  // namespace srvtest
