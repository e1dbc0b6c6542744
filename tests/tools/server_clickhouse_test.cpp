// The column store: metrics written to a ClickHouse of the test's own read back as the same
// summary SQLite gives, bytes from outside included; several servers write to one database at
// once; an address, a database name or a table that is not this server's stops the start.
#include <gtest/gtest.h>

#include "clickhouse_fixture.h"
#include "server_fixture.h"
#include "server_test_util.h"

namespace {

using nlohmann::json;
using srvtest::LocalClickHouse;
using srvtest::ServerProcess;

// Asks for the summary through the server binary's own query command, in a process of its own, so
// it also works while a server is running. Output that is not JSON gives a discarded value instead
// of an exception.
json QueryStore(const std::string& store, const tbtest::TempDir& dir) {
    srvtest::ToolRun r =
        srvtest::Run({srvtest::ServerBinary(), "query", "--store", store, "--json"}, dir);
    EXPECT_EQ(r.code, 0) << r.err;
    return json::parse(r.out, nullptr, false);
}

class ServerClickHouse : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running, so without a ClickHouse each test
    // fails with the reason and not with errors that follow from it.
    void SetUp() override { ASSERT_TRUE(clickhouse.ok()) << clickhouse.Why(); }
    tbtest::TempDir dir;
    // Must stay below dir, which it is built with. Members are destroyed in reverse order, so this
    // object goes while the folder is still there.
    LocalClickHouse clickhouse{dir};
};

TEST_F(ServerClickHouse, BothStoresGiveOneSummaryOfTheSameRequests) {
    // Written to both at once, so both hold exactly the same requests and times.
    const std::string store = clickhouse.Url("tollbrook");
    {
        // The block ends this server before the two stores are compared.
        ServerProcess server(dir, {"--http", "--store", store, "--db", dir / "metrics.db"});
        ASSERT_TRUE(server.ok()) << srvtest::ReadFile(dir / "server.err");
        std::vector<std::string> all = srvtest::FixtureQueries();
        for (const auto& q : srvtest::CalendarQueries()) all.push_back(q);
        // An ASSERT, since a request that was not recorded would make the numbers below
        // meaningless.
        ASSERT_EQ(srvtest::Record(server.base, all), static_cast<int>(all.size()));
        // The page reads the column store.
        httplib::Client c("127.0.0.1", server.port);
        auto page = c.Get("/api/summary");
        ASSERT_TRUE(page);
        // The page and the query command must agree while the server is still up.
        EXPECT_EQ(json::parse(page->body, nullptr, false), QueryStore(store, dir));
    }
    json fromSqlite = srvtest::Query(dir / "metrics.db", dir);
    json fromClickHouse = QueryStore(store, dir);
    EXPECT_EQ(fromClickHouse, fromSqlite);
    // Two empty summaries would be equal as well; the fixed total of 134 rules that out.
    EXPECT_EQ(fromClickHouse["requests"], 26 + 108);
    // Markup and bytes that are not UTF-8 came back as they went in.
    EXPECT_NE(fromClickHouse.dump(-1, ' ', false, json::error_handler_t::replace)
                  .find("<img src=x onerror=alert(1)>"),
              std::string::npos);
}

TEST_F(ServerClickHouse, SeveralServersWriteToOneDatabaseAtOnce) {
    const std::string store = clickhouse.Url("shared");
    // Each server has a folder of its own, so the database is what the two share.
    tbtest::TempDir a, b;
    // A rate of 0 keeps the limit per client out of the way: all the requests come from one
    // address, and every one of them must be stored.
    ServerProcess first(a, {"--http", "--rate", "0", "--quiet", "--store", store});
    ServerProcess second(b, {"--http", "--rate", "0", "--quiet", "--store", store});
    ASSERT_TRUE(first.ok() && second.ok()) << srvtest::ReadFile(b / "server.err");
    std::vector<std::thread> clients;
    // t is captured by value because the loop changes it while the threads run. Odd threads use
    // the first server and even ones the second, so each gets 4 * 50 = 200 requests.
    for (int t = 0; t < 8; ++t)
        clients.emplace_back([&, t] {
            httplib::Client c("127.0.0.1", (t % 2 ? first : second).port);
            for (int i = 0; i < 50; ++i)
                c.Get("/602?metric=InGameEvents&value=1&device_id=d" + std::to_string(t) +
                      "&game_action=" + std::to_string(i));
        });
    // The threads must have ended before the count, or requests could still be on their way.
    for (auto& c : clients) c.join();
    json s = QueryStore(store, dir);
    EXPECT_EQ(s["requests"], 400);
    EXPECT_EQ(s["devices"], 8);
    // Counts the rows in the table itself, so the 400 does not rest on the summary alone.
    EXPECT_EQ(clickhouse.Ask("SELECT count() FROM shared.requests"), "400\n");
}

TEST_F(ServerClickHouse, AStoreThatCannotBeUsedStopsTheStart) {
    clickhouse.Ask("CREATE DATABASE foreign");
    // Bears the name of the server's own table but has other columns, so the name alone must not
    // be enough to accept it.
    clickhouse.Ask("CREATE TABLE foreign.requests (x String) ENGINE = MergeTree() ORDER BY x");
    // Well formed, but with nothing listening on the port: it passes as an address and fails on
    // connecting.
    const std::string nowhere =
        "clickhouse://127.0.0.1:" + std::to_string(srvtest::FreePort()) + "/tollbrook";
    struct Case {
        std::string store, says;
    };
    const std::vector<Case> cases{
        {nowhere, "cannot be reached"},
        {clickhouse.Url("foreign"), "not a tollbrook-server table"},
        {clickhouse.Url("bad-name"), "not a ClickHouse address"},
        {clickhouse.Url("x;DROP"), "not a ClickHouse address"},
        {"clickhouse://127.0.0.1/tollbrook", "not a ClickHouse address"},
    };
    for (const Case& c : cases) {
        srvtest::ToolRun r = srvtest::Run(
            {srvtest::ServerBinary(), "--http", "--port", "0", "--store", c.store}, dir);
        // An address that cannot be read and a store that cannot be used end the start with the
        // same code; the message tells them apart.
        EXPECT_EQ(r.code, 2) << c.store;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.store << ": " << r.err;
    }
    // Still the one column x: the refused start neither changed the foreign table nor put one of
    // its own beside it.
    EXPECT_EQ(clickhouse.Ask("SELECT count() FROM system.columns WHERE database = 'foreign'"),
              "1\n");
    // Reading a database no server wrote is an error, and makes nothing.
    srvtest::ToolRun r = srvtest::Run(
        {srvtest::ServerBinary(), "query", "--store", clickhouse.Url("never"), "--json"}, dir);
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("has no table requests"), std::string::npos) << r.err;
    // Asking about the database must not create it.
    EXPECT_EQ(clickhouse.Ask("SELECT count() FROM system.databases WHERE name = 'never'"), "0\n");
}

TEST_F(ServerClickHouse, MetricsAreRefusedNotAcknowledgedWhileClickHouseIsAway) {
    const std::string store = clickhouse.Url("tollbrook");
    ServerProcess server(dir, {"--http", "--store", store});
    ASSERT_TRUE(server.ok());
    httplib::Client c("127.0.0.1", server.port);
    auto before = c.Get("/602?metric=InGameEvents&value=1&device_id=d&game_action=kept");
    ASSERT_TRUE(before);
    EXPECT_EQ(before->status, 200);
    // The table goes away under the server: the next metric is answered as not stored.
    clickhouse.Ask("RENAME TABLE tollbrook.requests TO tollbrook.elsewhere");
    auto during = c.Get("/602?metric=InGameEvents&value=1&device_id=d&game_action=lost");
    ASSERT_TRUE(during);
    EXPECT_EQ(during->status, 503);
    EXPECT_NE(server.Log().find("Could not store 1 request(s) in the ClickHouse database"),
              std::string::npos)
        << server.Log();
    clickhouse.Ask("RENAME TABLE tollbrook.elsewhere TO tollbrook.requests");
    // The server has not been restarted: it stores again as soon as the table is back.
    auto after = c.Get("/602?metric=InGameEvents&value=1&device_id=d&game_action=again");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    // names and vals are parallel arrays, so the position of a name in one finds its value in the
    // other. "lost" is missing from the result: the metric answered with 503 was not kept and
    // stored later.
    EXPECT_EQ(clickhouse.Ask("SELECT vals[indexOf(names, 'game_action')] FROM tollbrook.requests "
                             "ORDER BY received_ms FORMAT TabSeparated"),
              "kept\nagain\n");
}

}  // namespace
