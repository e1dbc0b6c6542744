// Many clients at once: a thousand concurrent keep-alive clients all answered and stored,
// pipelined requests answered in the order sent, idle connections closed and never locking
// anyone out, a slow answer holding up no other connection, and a port that another server
// holds refused.
#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/resource.h>

#include <regex>
#include <set>

#include "gameplay/LevelLoader.h"
#include "server_test_util.h"

namespace {

using srvtest::ServerProcess;

// Reads until the peer closes or the timeout passes.
std::string ReadAll(int fd) {
    std::string out;
    char buf[4096];
    for (ssize_t n; (n = recv(fd, buf, sizeof buf, 0)) > 0;)
        out.append(buf, static_cast<std::size_t>(n));
    return out;
}

// Descriptors for many sockets: as many as the system lets this process have.
rlim_t RaiseDescriptors() {
    rlimit r{};
    getrlimit(RLIMIT_NOFILE, &r);
    r.rlim_cur = r.rlim_max;
    setrlimit(RLIMIT_NOFILE, &r);
    return r.rlim_cur;
}

const std::string kMetric = "/602?metric=InGameEvents&value=1&device_id=d1";

TEST(ServerScale, AThousandConcurrentKeepAliveClientsAreAllAnsweredAndStored) {
    tbtest::TempDir dir;
    ServerProcess server(dir, {"--http", "--rate", "0", "--quiet"});
    ASSERT_TRUE(server.ok());
    srvtest::ToolRun load =
        srvtest::Run({srvtest::ServerBinary(), "load", "--port", std::to_string(server.port),
                      "--clients", "1000", "--requests", "5"},
                     dir, std::chrono::seconds(240));
    EXPECT_EQ(load.code, 0) << load.out << load.err;
    EXPECT_NE(load.out.find("answered 5000, failed 0"), std::string::npos) << load.out;
    // Every answer stood for a stored row: each of the 5000 distinct requests once.
    std::vector<std::string> actions = srvtest::StoredValues(server.db, "game_action");
    EXPECT_EQ(actions.size(), 5000u);
    EXPECT_EQ(std::set<std::string>(actions.begin(), actions.end()).size(), 5000u);
}

TEST(ServerScale, PipelinedRequestsAreAnsweredInTheOrderSent) {
    tbtest::TempDir dir;
    std::string levels = dir / "levels.json";
    srvtest::WriteFile(levels, R"({"levels": []})");
    // The level file answers late, so a server that answered as things finished would
    // answer the metrics behind it first.
    ServerProcess server(dir, {"--http", "--levels", levels, "--slow", "levels=300"});
    ASSERT_TRUE(server.ok());
    int fd = srvtest::ConnectLoopback(server.port);
    ASSERT_GE(fd, 0);
    auto get = [](const std::string& target, bool last = false) {
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" +
               (last ? "Connection: close\r\n" : "") + "\r\n";
    };
    std::string all = get(kMetric + "&game_action=first") + get(LevelLoader::kPath) +
                      get("/nowhere") + get(kMetric + "&game_action=second") +
                      get(kMetric + "&game_action=third", true);
    ASSERT_EQ(send(fd, all.data(), all.size(), MSG_NOSIGNAL), static_cast<ssize_t>(all.size()));
    std::string answers = ReadAll(fd);
    close(fd);
    std::vector<std::string> statuses;
    std::regex status(R"(HTTP/1\.1 (\d{3}) )");
    for (auto it = std::sregex_iterator(answers.begin(), answers.end(), status);
         it != std::sregex_iterator(); ++it)
        statuses.push_back((*it)[1]);
    EXPECT_EQ(statuses, (std::vector<std::string>{"200", "200", "404", "200", "200"})) << answers;
    EXPECT_NE(answers.find(R"({"levels": []})"), std::string::npos);
    EXPECT_EQ(srvtest::StoredValues(server.db, "game_action"),
              (std::vector<std::string>{"first", "second", "third"}));
}

TEST(ServerScale, IdleConnectionsAreClosedAndLockNobodyOut) {
    tbtest::TempDir dir;
    ServerProcess server(dir, {"--http", "--idle-timeout", "1", "--quiet"});
    ASSERT_TRUE(server.ok());
    // As many idle connections as this machine lets a test hold, up to 3000 (the old server
    // stopped answering anyone at 14).
    const int wanted = static_cast<int>(std::min<rlim_t>(3000, RaiseDescriptors() - 64));
    std::vector<int> idle;
    for (int i = 0; i < wanted; ++i) {
        int fd = srvtest::ConnectLoopback(server.port);
        if (fd < 0) break;
        idle.push_back(fd);
    }
    ASSERT_EQ(static_cast<int>(idle.size()), wanted);

    auto start = std::chrono::steady_clock::now();
    httplib::Client c("127.0.0.1", server.port);
    auto r = c.Get(kMetric);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(900))
        << "a new client waited behind idle connections";

    // After the idle timeout the server has closed them: each reads its end.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    int closed = 0;
    for (int fd : idle) {
        char b;
        closed += recv(fd, &b, 1, MSG_DONTWAIT) == 0;
        close(fd);
    }
    EXPECT_EQ(closed, wanted);
}

TEST(ServerScale, ASlowAnswerHoldsUpNoOtherConnection) {
    tbtest::TempDir dir;
    ServerProcess server(dir, {"--http", "--rate", "0", "--slow", "metrics=2000"});
    ASSERT_TRUE(server.ok());
    // Far more slow requests than a thread-per-connection server has threads.
    std::vector<std::thread> slow;
    std::atomic<int> answered{0};
    for (int i = 0; i < 64; ++i)
        slow.emplace_back([&] {
            httplib::Client c("127.0.0.1", server.port);
            c.set_read_timeout(10, 0);
            auto r = c.Get(kMetric);
            answered += r && r->status == 200;
        });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    auto start = std::chrono::steady_clock::now();
    httplib::Client quick("127.0.0.1", server.port);
    auto r = quick.Get(LevelLoader::kPath);
    auto took = std::chrono::steady_clock::now() - start;
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
    EXPECT_LT(took, std::chrono::milliseconds(1000));
    for (auto& t : slow) t.join();
    EXPECT_EQ(answered, 64);
}

TEST(ServerScale, APortAnotherServerHoldsIsRefused) {
    tbtest::TempDir dir;
    ServerProcess first(dir, {"--http", "--rate", "0"});
    ASSERT_TRUE(first.ok());
    srvtest::ToolRun second = srvtest::Run({srvtest::ServerBinary(), "--http", "--port",
                                            std::to_string(first.port), "--db", dir / "other.db"},
                                           dir);
    EXPECT_EQ(second.code, 2);
    EXPECT_NE(second.err.find("port " + std::to_string(first.port) + " on 127.0.0.1 is in use"),
              std::string::npos)
        << second.err;
    // The first server keeps every request: none goes to a second listener.
    for (int i = 0; i < 50; ++i) {
        httplib::Client c("127.0.0.1", first.port);
        auto r = c.Get(kMetric + "&game_action=" + std::to_string(i));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, 200);
    }
    EXPECT_EQ(srvtest::StoredValues(first.db, "game_action").size(), 50u);
}

TEST(ServerScale, VersionAndHelp) {
    tbtest::TempDir dir;
    srvtest::ToolRun version = srvtest::Run({srvtest::ServerBinary(), "--version"}, dir);
    EXPECT_EQ(version.code, 0);
    EXPECT_EQ(version.out.rfind("tollbrook-server (Tollbrook) " TOLLBROOK_VERSION, 0), 0u)
        << version.out;
    srvtest::ToolRun help = srvtest::Run({srvtest::ServerBinary(), "--help"}, dir);
    EXPECT_EQ(help.code, 0);
    for (const char* part : {"--store", "--idle-timeout", "query", "simulate", "load"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

}  // namespace
