// The fault flags, as the game's own client meets them: a slow answer, an evenly spread share
// of 500s that are not recorded, bodies cut short, and a named bad file in place of the real one.
// Flags that make no sense stop the server before it starts.
#include <gtest/gtest.h>

#include "gameplay/LevelLoader.h"
#include "server_test_util.h"

namespace {

using srvtest::ServerProcess;

// Starts the server with one kind of fault flag per test and looks at the result through the
// game's own HTTP client, or, for flags that must be refused, at the exit code of a plain run. The
// directory and the client belong to the fixture, while a server is a local of the test body, so
// the server object is gone before its directory is. Where recording matters, the test also reads
// the database file.
class ServerFaults : public ::testing::Test {
protected:
    tbtest::TempDir dir;
    engine::HttpClient client;
};

TEST_F(ServerFaults, AShareOfMetricsFailsEvenlyAndTheFailedOnesAreNotRecorded) {
    ServerProcess server(dir, {"--http", "--fail", "metrics=0.25"});
    ASSERT_TRUE(server.ok());
    std::vector<long> statuses;
    // The requests go out one after another, since the expected pattern depends on their order. A
    // share of 0.25 fails every fourth, which are actions 3, 7 and 11, and just these are absent
    // from the stored values below.
    for (int i = 0; i < 12; ++i)
        statuses.push_back(srvtest::Fetch(client, server.base +
                                                      "/602?metric=InGameEvents&value=1&"
                                                      "device_id=d&game_action=" +
                                                      std::to_string(i))
                               .status);
    EXPECT_EQ(statuses,
              (std::vector<long>{200, 200, 200, 500, 200, 200, 200, 500, 200, 200, 200, 500}));
    std::vector<std::string> stored = srvtest::StoredValues(server.db, "game_action");
    EXPECT_EQ(stored, (std::vector<std::string>{"0", "1", "2", "4", "5", "6", "8", "9", "10"}));
}

TEST_F(ServerFaults, ACutBodyReachesTheGameAsAFailedTransfer) {
    std::string levels = dir / "levels.json";
    // Leading spaces are legal in JSON, so this is a valid document of 4002 bytes, and only the
    // cut can make the fetch fail.
    srvtest::WriteFile(levels, std::string(4000, ' ') + "{}");
    ServerProcess server(dir, {"--http", "--levels", levels, "--cut", "levels"});
    ASSERT_TRUE(server.ok());
    engine::HttpResponse got = srvtest::Fetch(client, server.base + LevelLoader::kPath);
    EXPECT_FALSE(got.Ok());
    // The failure has to carry an error text too, not just a missing success.
    EXPECT_FALSE(got.error.empty());
    // The other routes are whole.
    EXPECT_TRUE(srvtest::Fetch(client, server.base + "/rest/games/getPromoList/1/b/d").Ok());
}

TEST_F(ServerFaults, ANamedBadFileIsServedInPlaceOfTheRealOne) {
    std::string bad = dir / "bad.json";
    // JSON that breaks off in the middle of an object, so a server that parsed or rewrote the file
    // could not return these bytes.
    srvtest::WriteFile(bad, "{\"levels\": [ {\"numberOfParkings\": ");
    ServerProcess server(dir,
                         {"--http", "--bad-file", "levels=" + bad, "--bad-file", "promo=" + bad});
    ASSERT_TRUE(server.ok());
    for (const char* path : {LevelLoader::kPath, "/rest/games/getPromoList/1/b/d"}) {
        engine::HttpResponse got = srvtest::Fetch(client, server.base + path);
        // Unlike a cut body, this transfer succeeds; only the content is bad, and finding that out
        // is left to whoever parses it.
        ASSERT_TRUE(got.Ok()) << path << ": " << got.error;
        EXPECT_EQ(got.body, srvtest::ReadFile(bad)) << path;
    }
}

TEST_F(ServerFaults, ASlowEndpointAnswersNoSoonerThanAsked) {
    ServerProcess server(dir, {"--http", "--slow", "levels=400"});
    ASSERT_TRUE(server.ok());
    // Taken before the fetch, so connecting counts as well. Only the lower bound is checked, which
    // keeps a busy machine from failing the test.
    auto start = std::chrono::steady_clock::now();
    engine::HttpResponse got = srvtest::Fetch(client, server.base + LevelLoader::kPath);
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_TRUE(got.Ok()) << got.error;
    EXPECT_GE(took, std::chrono::milliseconds(400));
}

TEST_F(ServerFaults, FlagsThatMakeNoSenseStopTheServerBeforeItStarts) {
    // In order: an unknown endpoint, a missing value, a negative delay, a share above 1, a share
    // that is no number, a value given to a flag that takes only a name, an endpoint that takes no
    // bad file, and a file that does not exist.
    const std::vector<std::vector<std::string>> cases{
        {"--slow", "nowhere=5"},
        {"--slow", "levels"},
        {"--slow", "levels=-1"},
        {"--fail", "metrics=2"},
        {"--fail", "metrics=half"},
        {"--cut", "levels=yes"},
        {"--bad-file", "metrics=" + std::string(TB_SOURCE_DIR) + "/README.md"},
        {"--bad-file", "levels=" + (dir / "missing.json")},
    };
    for (const auto& flags : cases) {
        std::vector<std::string> args{
            srvtest::ServerBinary(), "--http", "--port", "0", "--db", dir / "m.db"};
        // The bad flag joins arguments that are otherwise complete, so it alone can be the reason
        // for exit code 2.
        args.insert(args.end(), flags.begin(), flags.end());
        srvtest::ToolRun r = srvtest::Run(args, dir);
        EXPECT_EQ(r.code, 2) << flags[0] << " " << flags[1];
        EXPECT_FALSE(r.err.empty());
    }
    // Checked once after the loop because the runs share this path: none of them got as far as
    // creating the database.
    EXPECT_FALSE(std::filesystem::exists(dir / "m.db"));
}

}  // namespace
