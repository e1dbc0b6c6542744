// `tollbrook-server query` sums up a recorded history: sessions and intervals per day, the level
// funnel by devices, ad, cross-promo and error events grouped with their counts; values that are
// no number are left out. A missing or foreign file is an error and is not created.
#include <gtest/gtest.h>

#include <filesystem>

#include "server_fixture.h"
#include "server_test_util.h"

namespace {

using nlohmann::json;
using srvtest::ServerProcess;

// Replays a fixture of requests into a live server, then runs the query command on the database it
// leaves and compares the totals, first as JSON and then as plain text. The server lives in an
// inner block, so its process has been stopped before the query opens the file. A second test
// gives the command a path with no file and a plain text file, and checks the exit code, both
// output streams and the disk.
TEST(ServerQuery, TheSummaryHoldsTheRecordedHistory) {
    tbtest::TempDir dir;
    {
        ServerProcess server(dir, {"--http"});
        ASSERT_TRUE(server.ok());
        ASSERT_EQ(srvtest::RecordFixture(server.base),
                  static_cast<int>(srvtest::FixtureQueries().size()));
    }
    json s = srvtest::Query(dir / "metrics.db", dir);
    EXPECT_EQ(s["requests"], 26);
    EXPECT_EQ(s["devices"], 2);
    EXPECT_EQ(s["sessions"], 3);
    EXPECT_EQ(s["intervals"], 3);
    ASSERT_EQ(s["days"].size(), 1u);
    EXPECT_EQ(s["days"][0]["sessions"], 3);
    EXPECT_EQ(s["days"][0]["intervals"], 3);
    EXPECT_EQ(s["levels_passed"], json::parse(R"({"1": 2, "2": 1})"));
    EXPECT_EQ(s["restarts"], 2);
    // Arrays compare element by element, so the order of the groups counts too; the counts 3 + 2 +
    // 1 + 1 make the 7 AdEventsTracking requests expected below.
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
    // The two errors seen once tie on count, so a set takes them in either order; only the one
    // counted twice has a fixed place.
    std::set<std::string> singles;
    for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(s["errors"][i]["count"], 1);
        singles.insert(s["errors"][i]["error"].get<std::string>());
    }
    // Bytes that are not UTF-8 come out replaced, not as a broken document.
    EXPECT_EQ(singles, (std::set<std::string>{"<img src=x onerror=alert(1)>",
                                              "bad \xef\xbf\xbd\xef\xbf\xbd bytes"}));
    // 7 + 1 + 8 + 6 + 4 gives the 26 requests above, so no request is missing from the metrics.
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
