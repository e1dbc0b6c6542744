// `tollbrook-server query` sums up a recorded history: new and returning devices on their own
// calendars, retention by install day, session length, the level funnel, ad fill, ad,
// cross-promo and error events grouped with their counts; values that are no number are left
// out. A missing or foreign file is an error and is not created.
#include <gtest/gtest.h>

#include <filesystem>

#include "server_fixture.h"
#include "server_test_util.h"

namespace {

using nlohmann::json;
using srvtest::ServerProcess;

// Sends the queries to a server on dir's database, stops it, and sums the database up.
json Recorded(const tbtest::TempDir& dir, const std::vector<std::string>& queries) {
    {
        ServerProcess server(dir, {"--http"});
        EXPECT_TRUE(server.ok());
        EXPECT_EQ(srvtest::Record(server.base, queries), static_cast<int>(queries.size()));
    }
    return srvtest::Query(dir / "metrics.db", dir);
}

TEST(ServerQuery, TheSummaryHoldsTheRecordedHistory) {
    tbtest::TempDir dir;
    json s = Recorded(dir, srvtest::FixtureQueries());
    EXPECT_EQ(s["requests"], 26);
    EXPECT_EQ(s["devices"], 2);
    EXPECT_EQ(s["sessions"], 3);
    EXPECT_EQ(s["intervals"], 3);
    ASSERT_EQ(s["days"].size(), 1u);
    EXPECT_EQ(s["days"][0]["sessions"], 3);
    EXPECT_EQ(s["days"][0]["intervals"], 3);
    EXPECT_EQ(s["levels_passed"], json::parse(R"({"1": 2, "2": 1})"));
    EXPECT_EQ(s["restarts"], 2);
    EXPECT_EQ(s["ad_events"], json::parse(R"([
        {"network": "ADMOB", "format": "INTER", "event": "REQUEST", "count": 3},
        {"network": "ADMOB", "format": "INTER", "event": "LOADED", "count": 2},
        {"network": "ADMOB", "format": "BANNER", "event": "SHOW", "count": 1},
        {"network": "FB", "format": "REWARDED", "event": "FAILED", "count": 1}])"));
    EXPECT_EQ(s["cross_events"], json::parse(R"([
        {"type": "INTER", "event": "SHOWED", "app": "Harbour Hop", "count": 1}])"));
    ASSERT_EQ(s["errors"].size(), 3u);
    EXPECT_EQ(s["errors"][0], json::parse(R"(
        {"type": "ERROR", "error": "NullReference in Car.Update", "count": 2})"));
    std::set<std::string> singles;
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(s["errors"][i]["count"], 1);
        singles.insert(s["errors"][i]["error"].get<std::string>());
    }
    // Bytes that are not UTF-8 come out replaced, not as a broken document.
    EXPECT_EQ(singles, (std::set<std::string>{"<img src=x onerror=alert(1)>",
                                              "bad \xef\xbf\xbd\xef\xbf\xbd bytes"}));
    EXPECT_EQ(s["metrics"], json::parse(R"({"AdEventsTracking": 7, "CrossPromo": 1,
        "InGameEvents": 8, "SESSIONS_15": 6, "crashes": 4})"));

    srvtest::ToolRun text =
        srvtest::Run({srvtest::ServerBinary(), "query", "--db", dir / "metrics.db"}, dir);
    EXPECT_EQ(text.code, 0) << text.err;
    for (const char* line :
         {"requests 26, devices 2\n", "sessions 3, play intervals 3\n", "  1: 2\n  2: 1\n",
          "  ADMOB INTER REQUEST: 3\n", "  ERROR bad \\xff\\xfe bytes: 1\n"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
}

TEST(ServerQuery, TheDashboardFiguresFollowTheDevicesCalendars) {
    tbtest::TempDir dir;
    json s = Recorded(dir, srvtest::CalendarQueries());
    EXPECT_EQ(s["requests"], 108);
    EXPECT_EQ(s["devices"], 3);
    EXPECT_EQ(s["sessions"], 6);
    EXPECT_EQ(s["intervals"], 84);
    EXPECT_EQ(s["days"], json::parse(R"([
        {"day": "2027-01-01", "active": 2, "new": 2, "returning": 0, "sessions": 2,
         "intervals": 4, "restarts": 0},
        {"day": "2027-01-02", "active": 2, "new": 1, "returning": 1, "sessions": 2,
         "intervals": 80, "restarts": 1},
        {"day": "2027-01-03", "active": 1, "new": 0, "returning": 1, "sessions": 1,
         "intervals": 0, "restarts": 1},
        {"day": "2027-01-04", "active": 1, "new": 0, "returning": 1, "sessions": 1,
         "intervals": 0, "restarts": 0}])"));
    // Day 7 of either cohort and day 3 of the second are still to come.
    EXPECT_EQ(s["retention"], json::parse(R"([
        {"cohort": "2027-01-01", "devices": 2, "day1": {"devices": 1, "share": 0.5},
         "day3": {"devices": 1, "share": 0.5}, "day7": null},
        {"cohort": "2027-01-02", "devices": 1, "day1": {"devices": 1, "share": 1.0},
         "day3": null, "day7": null}])"));
    EXPECT_EQ(s["session_length"], json::parse(R"({"sessions": 6, "median_s": 0, "mean_s": 210.0,
        "buckets": [{"label": "under 15 s", "from_s": 0, "sessions": 4},
                    {"label": "15 s to 1 min", "from_s": 15, "sessions": 0},
                    {"label": "1 to 3 min", "from_s": 60, "sessions": 1},
                    {"label": "3 to 10 min", "from_s": 180, "sessions": 0},
                    {"label": "10 to 20 min", "from_s": 600, "sessions": 1}]})"));
    // As reported (the level moved on to); dev-b's pass of level 1 was lost, yet it passed
    // level 2: the funnel counts it at level 1.
    EXPECT_EQ(s["levels_passed"], json::parse(R"({"2": 2, "3": 2, "4": 1})"));
    EXPECT_EQ(s["funnel"], json::parse(R"([{"level": 1, "devices": 3},
        {"level": 2, "devices": 2}, {"level": 3, "devices": 1}])"));
    EXPECT_EQ(s["restarts"], 2);
    EXPECT_EQ(s["ads"], json::parse(R"([
        {"network": "ADMOB", "format": "INTER", "requests": 4, "loaded": 3, "failed": 0,
         "fill": 0.75, "impressions": 2, "clicks": 0},
        {"network": "FB", "format": "BANNER", "requests": 2, "loaded": 0, "failed": 0,
         "fill": 0.0, "impressions": 0, "clicks": 0}])"));
    ASSERT_EQ(s["recent"].size(), 20u);
    EXPECT_EQ(s["recent"][0]["metric"], "AdEventsTracking");
    EXPECT_EQ(s["recent"][0]["device"], "dev-b");
    // Hours are the server's: each request counted once, each device first heard once.
    long long perHour = 0, firstHeard = 0;
    for (const auto& h : s["hours"]) {
        perHour += h["requests"].get<long long>();
        firstHeard += h["new"].get<long long>();
    }
    EXPECT_EQ(perHour, 108);
    EXPECT_EQ(firstHeard, 3);

    srvtest::ToolRun text =
        srvtest::Run({srvtest::ServerBinary(), "query", "--db", dir / "metrics.db"}, dir);
    EXPECT_EQ(text.code, 0) << text.err;
    for (const char* line :
         {"  2027-01-02: 2 active, 1 new, 1 returning, 2 sessions, 80 intervals, 1 restarts\n",
          "  2027-01-01: 2 installed, day1 1 (50.0%), day3 1 (50.0%), day7 -\n",
          "session length: median 0 s, mean 210.0 s over 6 sessions\n",
          "  ADMOB INTER: 4 requests, 3 loaded, fill 75.0%, 2 impressions\n"})
        EXPECT_NE(text.out.find(line), std::string::npos) << line << "\n" << text.out;
}

TEST(ServerQuery, AMissingOrForeignFileIsAnErrorAndIsNotCreated) {
    tbtest::TempDir dir;
    std::string missing = dir / "missing.db", text = dir / "notes.txt";
    srvtest::WriteFile(text, "not a database");
    for (const std::string& file : {missing, text}) {
        srvtest::ToolRun r =
            srvtest::Run({srvtest::ServerBinary(), "query", "--db", file, "--json"}, dir);
        EXPECT_EQ(r.code, 1) << file;
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_NE(r.err.find(file), std::string::npos) << r.err;
    }
    // SQLite by default creates a file that is not there, so a mistyped path could otherwise leave
    // an empty database behind.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(srvtest::ReadFile(text), "not a database");
}

}  // namespace
