// The whole system on one machine: the game plays itself headless for ten minutes of game time
// against the server over HTTPS, and the server's query shows every session, play interval,
// passed level and ad event that the game's own log says it reported, none lost at exit.
#include <gtest/gtest.h>

#include <map>
#include <regex>

#include "server_test_util.h"

namespace {

using nlohmann::json;
using srvtest::ServerProcess;

TEST(ServerEndToEnd, TenMinutesOfAutoplayShowUpInTheQuery) {
    tbtest::TempDir dir;
    std::string cert = dir / "server.crt", key = dir / "server.key";
    ASSERT_TRUE(srvtest::MakeCertificate(dir, cert, key));
    // The server hands out the shipped list; the game caches what it downloads in its data
    // folder and never writes the shipped file.
    std::string shipped = std::string(TB_SOURCE_DIR) + "/assets/levels.json";
    std::string shippedBefore = srvtest::ReadFile(shipped);
    ServerProcess server(dir, {"--cert", cert, "--key", key, "--levels", shipped});
    ASSERT_TRUE(server.ok()) << srvtest::ReadFile(dir / "server.err");

    std::string settings = dir / "settings.toml";
    srvtest::WriteFile(settings, "[endpoints]\nlevels = \"" + server.base + "\"\nmetrics = \"" +
                                     server.base + "\"\npromo = \"" + server.base +
                                     "\"\nca_file = \"" + cert + "\"\n");
    std::string gameLog = dir / "game.log";
    srvtest::ToolRun game =
        srvtest::Run({std::string(TB_BINARY_DIR) + "/launcher/tollbrook", "--headless",
                      "--autoplay", "--seconds", "600", "--seed", "7", "--data-dir", dir / "data",
                      "--config", settings, "--log-file", gameLog},
                     dir, std::chrono::seconds(500));
    ASSERT_EQ(game.code, 0) << game.err;
    server.Stop(SIGTERM);

    // What the game says it sent.
    std::string log = srvtest::ReadFile(gameLog);
    std::istringstream lines(log);
    std::string line;
    int sessionReports = 0;
    std::vector<std::string> passed;
    std::map<std::string, int> adLines;  // network/format/event: lines
    bool adForwarded = false;
    std::regex session(R"(sessionAll=\d+&sessionDay=\d+&numberDay=\d+)");
    std::regex ad(R"(([A-Z]+): ([A-Z]+) : ([A-Z_0-9]+)( = .*)?)");
    // The game runs far faster than real time: its last events go out during the exit wait, and
    // then it says what became of them.
    std::regex summary(R"(Metrics: (\d+) event\(s\) sent, (\d+) failed(.*))");
    int sent = -1;
    std::smatch m;
    while (std::getline(lines, line)) {
        sessionReports += std::regex_match(line, session);
        if (line.rfind("GAME LEVEL: PASSLEVEL: ", 0) == 0) passed.push_back(line.substr(23));
        if (std::regex_match(line, m, ad)) {
            ++adLines[m[1].str() + "/" + m[2].str() + "/" + m[3].str()];
            // Events without a placement are not forwarded to the metrics.
            adForwarded = adForwarded || (m[3] != "DISABLE" && m[3] != "DISPOSED");
        }
        if (std::regex_match(line, m, summary)) {
            sent = std::stoi(m[1].str());
            EXPECT_EQ(m[2], "0") << line;
            EXPECT_EQ(m[3], "") << line;
        }
        EXPECT_EQ(line.find("Error send event"), std::string::npos) << line;
        EXPECT_EQ(line.find("still under way at exit dropped"), std::string::npos) << line;
    }
    ASSERT_GE(sessionReports, 30) << "ten minutes make a report every 15 s";
    ASSERT_GE(passed.size(), 2u) << "the bot passes levels in ten minutes";

    ASSERT_GE(sent, 0) << "the game wrote no metrics line at exit";

    json s = srvtest::Query(server.db, dir);
    EXPECT_EQ(s["devices"], 1);
    EXPECT_EQ(s["sessions"], 1);
    // Every event the game sent is stored, once.
    EXPECT_EQ(s["requests"], sent);
    EXPECT_EQ(s["metrics"]["SESSIONS_15"], sessionReports);
    EXPECT_EQ(s["intervals"], sessionReports - 1);
    EXPECT_GE(s["served"]["levels"], 1);
    for (const std::string& level : passed) EXPECT_EQ(s["levels_passed"][level], 1) << level;
    EXPECT_EQ(s["levels_passed"].size(), passed.size()) << s["levels_passed"].dump();
    for (auto& a : s["ad_events"]) {
        std::string triple = a["network"].get<std::string>() + "/" +
                             a["format"].get<std::string>() + "/" + a["event"].get<std::string>();
        // Some ad events go out without a placement and stay on the device.
        EXPECT_LE(a["count"].get<int>(), adLines[triple])
            << triple << " recorded more often than logged";
    }
    if (adForwarded) {
        EXPECT_FALSE(s["ad_events"].empty());
    }
    EXPECT_EQ(server.Log().find("Refused"), std::string::npos) << server.Log();
    EXPECT_EQ(srvtest::ReadFile(shipped), shippedBefore);
}

}  // namespace
