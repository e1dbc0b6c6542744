// A small player base: 200 devices over 14 days of the game's own calendar, each the real game
// headless with a data folder of its own, against one server that writes SQLite and a
// ClickHouse of the test's own at once. Both stores give the same summary; the dashboard in a
// browser shows the retention of the install-day cohorts. Played once, for every check here,
// with short games (retention needs only the session reports) to keep it near a minute on two
// cores.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>

#include "clickhouse_fixture.h"
#include "server_page_util.h"

namespace {

using nlohmann::json;
using srvtest::ServerProcess;

std::string LocalDay(int ahead) {
    std::time_t t = std::time(nullptr) + ahead * 86400;
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

std::string GameBinary() {
    return std::string(TB_BINARY_DIR) + "/launcher/tollbrook";
}

TEST(ServerSimulate, EveryDeviceOnEveryDayOfItsOwnCalendar) {
    tbtest::TempDir dir;
    ServerProcess server(dir, {"--http", "--rate", "0", "--quiet"});
    ASSERT_TRUE(server.ok());
    // Everyone installs on the first day and comes back on each of the others.
    srvtest::ToolRun sim = srvtest::Run({srvtest::ServerBinary(),
                                         "simulate",
                                         "--devices",
                                         "3",
                                         "--days",
                                         "3",
                                         "--url",
                                         server.base,
                                         "--folder",
                                         dir / "population",
                                         "--game",
                                         GameBinary(),
                                         "--return-rate",
                                         "1",
                                         "--fade",
                                         "1",
                                         "--install-days",
                                         "1",
                                         "--seconds",
                                         "20",
                                         "--jobs",
                                         "3"},
                                        dir, std::chrono::seconds(300));
    ASSERT_EQ(sim.code, 0) << sim.out << sim.err;
    EXPECT_NE(sim.out.find("3 devices over 3 days: 9 games, 0 failed"), std::string::npos)
        << sim.out;
    json s = srvtest::Query(server.db, dir);
    EXPECT_EQ(s["devices"], 3);
    EXPECT_EQ(s["sessions"], 9);
    ASSERT_EQ(s["days"].size(), 3u);
    for (int d = 0; d < 3; ++d) {
        const json& day = s["days"][static_cast<std::size_t>(d)];
        // The game's calendar ran d days ahead of this machine's.
        EXPECT_EQ(day["day"], LocalDay(d));
        EXPECT_EQ(day["active"], 3);
        EXPECT_EQ(day["new"], d == 0 ? 3 : 0);
        EXPECT_EQ(day["sessions"], 3);
    }
    ASSERT_EQ(s["retention"].size(), 1u);
    EXPECT_EQ(s["retention"][0]["day1"]["share"], 1.0);
    // Each device kept a folder, and so an id, of its own.
    std::set<std::string> ids;
    for (const auto& e : std::filesystem::directory_iterator(dir / "population"))
        if (e.is_directory()) ids.insert(srvtest::ReadFile(e.path() / "device_id"));
    EXPECT_EQ(ids.size(), 3u);
}

TEST(ServerSimulate, ValuesThatMakeNoSenseStopItBeforeAnyGame) {
    tbtest::TempDir dir;
    const std::vector<std::vector<std::string>> cases{
        {"--devices", "0"},
        {"--days", "0"},
        {"--return-rate", "1.5"},
        {"--fade", "-1"},
        {"--url", "ftp://127.0.0.1:1"},
        {"--url", "http://127.0.0.1:1/\"x"},
        {"--game", dir / "missing"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{srvtest::ServerBinary(), "simulate", "--folder", dir / "pop"};
        if (c[0] != "--url") args.insert(args.end(), {"--url", "http://127.0.0.1:1"});
        args.insert(args.end(), c.begin(), c.end());
        srvtest::ToolRun r = srvtest::Run(args, dir);
        EXPECT_EQ(r.code, 2) << c[0] << " " << c[1];
        EXPECT_FALSE(r.err.empty());
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "pop/device-00000"));
}

TEST(ServerSimulate, TheGameRefusesAClockOffsetThatIsNoNumberOfDays) {
    tbtest::TempDir dir;
    for (const char* days : {"nan", "inf", "40000", "-40000", "two", ""}) {
        srvtest::ToolRun r = srvtest::Run({GameBinary(), "--headless", "--frames", "1",
                                           "--data-dir", dir / "data", "--clock-offset", days},
                                          dir);
        EXPECT_NE(r.code, 0) << days;
        EXPECT_NE(r.err.find("--clock-offset"), std::string::npos) << days << ": " << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "data"));
}

TEST(ServerPopulation, TwoHundredDevicesOverTwoWeeksInBothStoresAndOnThePage) {
    ASSERT_TRUE(srvtest::HaveChromium()) << "chromium is not installed; scripts/setup installs it";
    tbtest::TempDir dir;
    srvtest::LocalClickHouse clickhouse(dir);
    ASSERT_TRUE(clickhouse.ok()) << clickhouse.Why();
    const std::string store = clickhouse.Url("population");
    ServerProcess server(
        dir, {"--http", "--rate", "0", "--quiet", "--db", dir / "metrics.db", "--store", store});
    ASSERT_TRUE(server.ok()) << srvtest::ReadFile(dir / "server.err");
    srvtest::ToolRun sim =
        srvtest::Run({srvtest::ServerBinary(), "simulate", "--devices", "200", "--days", "14",
                      "--url", server.base, "--folder", dir / "population", "--game", GameBinary(),
                      "--return-rate", "0.4", "--seconds", "12", "--seed", "28"},
                     dir, std::chrono::seconds(1500));
    ASSERT_EQ(sim.code, 0) << sim.out << sim.err;

    json fromSqlite = srvtest::Query(dir / "metrics.db", dir);
    srvtest::ToolRun ch =
        srvtest::Run({srvtest::ServerBinary(), "query", "--store", store, "--json"}, dir);
    ASSERT_EQ(ch.code, 0) << ch.err;
    EXPECT_EQ(json::parse(ch.out, nullptr, false), fromSqlite);

    const json& s = fromSqlite;
    EXPECT_EQ(s["devices"], 200);
    EXPECT_EQ(s["days"].size(), 14u);
    // Devices install over the first week; every cohort of it has a day-1 figure, and some
    // came back.
    ASSERT_GE(s["retention"].size(), 5u);
    long long back = 0, installed = 0;
    for (const auto& c : s["retention"]) {
        installed += c["devices"].get<long long>();
        ASSERT_FALSE(c["day1"].is_null()) << c.dump();
        back += c["day1"]["devices"].get<long long>();
    }
    EXPECT_EQ(installed, 200);
    EXPECT_GT(back, 20);
    EXPECT_LT(back, 200);
    EXPECT_TRUE(s["cross_events"].empty());

    std::string dom = srvtest::LoadInChromium(server.base + "/", dir);
    ASSERT_NE(dom.find("<body data-state=\"ready\">"), std::string::npos);
    auto cells = srvtest::RetentionCells(dom);
    ASSERT_EQ(cells.size(), s["retention"].size());
    for (const auto& c : s["retention"])
        for (const char* day : {"day1", "day3", "day7"})
            EXPECT_EQ(cells[c["cohort"]][day], srvtest::ShownShare(c[day])) << c["cohort"] << day;
    EXPECT_NE(dom.find("only through the maker's Android plug-in"), std::string::npos);
}

}  // namespace
