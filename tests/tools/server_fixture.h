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

// Three devices on their own calendars, each request saying its install day and the days
// passed since (as the game sends them):
//   dev-a installed 01/01/2027, plays on days 0, 1 and 3 after it; passes levels 1, 2, 3;
//   dev-b installed 01/01/2027, plays on day 0 only; its pass of level 1 was lost, level 2 came;
//   dev-c installed 01/02/2027, plays on days 0 and 1; passes level 1; restarts twice.
// (The game reports a pass with the level it moves on to: level 1 passed is a report of 2.)
// Sessions: dev-a's first lasts 4 intervals (60 s), its second none; dev-c's the full 80.
// Ads: ADMOB INTER 4 requests, 3 loaded, 2 impressions; FB BANNER 2 requests, none loaded.
inline std::vector<std::string> CalendarQueries() {
    auto base = [](const char* dev, const char* installed, int day) {
        return std::string("&device_id=") + dev + "&dayOfInstall=" + installed +
               "&install_time_passed=" + std::to_string(-day);
    };
    const char* jan1 = "01%2f01%2f2027";
    const char* jan2 = "01%2f02%2f2027";
    auto session = [](const std::string& b, int all, int number) {
        return "metric=SESSIONS_15&value=1" + b + "&sessionAll=" + std::to_string(all) +
               "&sessionDay=1&numberDay=" + std::to_string(number);
    };
    auto level = [](const std::string& b, int l, const char* event) {
        return "metric=InGameEvents&value=1" + b + "&level=" + std::to_string(l) +
               "&event=" + event;
    };
    auto ad = [](const std::string& b, const char* source, const char* type, const char* event) {
        return "metric=AdEventsTracking&value=1" + b + "&source=" + source + "&ad_type=" + type +
               "&ad_event=" + event + "&placement_id=p";
    };
    const std::string a0 = base("dev-a", jan1, 0), a1 = base("dev-a", jan1, 1),
                      a3 = base("dev-a", jan1, 3), b0 = base("dev-b", jan1, 0),
                      c0 = base("dev-c", jan2, 0), c1 = base("dev-c", jan2, 1);
    std::vector<std::string> q;
    for (int n = 1; n <= 5; ++n) q.push_back(session(a0, 1, n));
    q.push_back(session(a1, 2, 1));
    q.push_back(session(a3, 3, 1));
    q.push_back(session(b0, 1, 1));
    for (int n = 1; n <= 81; ++n) q.push_back(session(c0, 1, n));
    q.push_back(session(c1, 2, 1));
    q.insert(q.end(),
             {level(a0, 2, "PASSLEVEL"), level(a1, 3, "PASSLEVEL"), level(a3, 4, "PASSLEVEL"),
              level(b0, 3, "PASSLEVEL"), level(c0, 2, "PASSLEVEL"), level(c0, 2, "RESTART"),
              level(c1, 2, "RESTART")});
    for (int i = 0; i < 4; ++i) q.push_back(ad(a0, "ADMOB", "INTER", "REQUEST"));
    for (int i = 0; i < 3; ++i) q.push_back(ad(a0, "ADMOB", "INTER", "LOADED"));
    for (int i = 0; i < 2; ++i) q.push_back(ad(c0, "ADMOB", "INTER", "IMPRESSION"));
    for (int i = 0; i < 2; ++i) q.push_back(ad(b0, "FB", "BANNER", "REQUEST"));
    return q;
}

// Sends queries through the game's client, as written; the number acknowledged.
inline int Record(const std::string& base, const std::vector<std::string>& queries) {
    engine::HttpClient client;
    int ok = 0;
    for (const std::string& q : queries) ok += Fetch(client, base + "/602?" + q).status == 200;
    return ok;
}

}  // namespace srvtest
