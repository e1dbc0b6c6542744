// What the server refuses: targets and headers over the bounds, other methods, metric requests
// it cannot read, video names that leave the video folder, floods from one client. Nothing
// refused is recorded, and no request text reaches the log unescaped.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <filesystem>

#include "server_test_util.h"

namespace {

using srvtest::ServerProcess;

// Sends raw bytes to the server and returns the status of its answer (0 when none came).
int RawStatus(int port, const std::string& request) {
    // Works on a bare socket because the cases must arrive byte for byte, including text that is
    // not HTTP and control characters in the target.
    int fd = srvtest::ConnectLoopback(port);
    if (fd < 0) return 0;
    std::size_t sent = 0;
    while (sent < request.size()) {
        // send may take only part of the request, hence the loop. MSG_NOSIGNAL turns a connection
        // closed by the server into an error instead of a signal that would end the test.
        ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
        // A failed send does not end the call: the server may answer and close before it has taken
        // the whole request, so the answer is still read.
        if (n <= 0) break;
        sent += static_cast<std::size_t>(n);
    }
    char buf[64] = {};
    ssize_t n = recv(fd, buf, sizeof buf - 1, 0);
    close(fd);
    std::string head(buf, n > 0 ? static_cast<std::size_t>(n) : 0);
    if (head.rfind("HTTP/1.1 ", 0) != 0) return 0;
    // The prefix "HTTP/1.1 " is 9 characters long, so "HTTP/1.1 414 ..." gives 414.
    return std::stoi(head.substr(9, 3));
}

long long Recorded(const std::string& db) {
    auto rows = srvtest::Rows(db, "SELECT count(*) FROM requests");
    // -1 stands for a query that gave no row, so it cannot be taken for a table with 0 requests.
    return rows.empty() ? -1 : std::stoll(rows[0][0]);
}

class ServerBounds : public ::testing::Test {
protected:
    tbtest::TempDir dir;
};

TEST_F(ServerBounds, OversizeAndMalformedRequestsAreRefusedAndNotRecorded) {
    ServerProcess server(dir, {"--http", "--max-url", "1024", "--max-header-bytes", "2048"});
    ASSERT_TRUE(server.ok());
    // A complete request that the server accepts, as the 200 further down shows. A case that adds
    // to it is therefore refused for the addition alone.
    const std::string metric = "/602?metric=InGameEvents&value=1&device_id=d1";
    struct Case {
        const char* what;
        std::string request;
        int status;
    };
    // Extra headers must bring their own line ends; the last "\r\n" is the blank line that closes
    // the head.
    auto get = [](const std::string& target, const std::string& headers = "") {
        return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
    };
    const std::vector<Case> cases{
        {"target over the set bound", get(metric + "&game_action=" + std::string(1100, 'a')), 414},
        {"target over the parser's bound", get(metric + "&x=" + std::string(9000, 'a')), 414},
        {"headers over the bound", get(metric, "X-Pad: " + std::string(3000, 'h') + "\r\n"), 431},
        {"too many headers",
         get(metric,
             [] {
                 std::string h;
                 // These 80 lines come to 10 * 9 + 70 * 10 = 790 bytes, well under the 2048 set
                 // above, so it is their number and not their size that is refused.
                 for (int i = 0; i < 80; ++i) h += "X-H" + std::to_string(i) + ": v\r\n";
                 return h;
             }()),
         431},
        {"a header line over the parser's bound",
         get(metric, "X-Long: " + std::string(9000, 'h') + "\r\n"), 431},
        {"a body over the cap",
         "GET " + metric + " HTTP/1.1\r\nHost: x\r\nContent-Length: 2000\r\n\r\n" +
             std::string(2000, 'b'),
         413},
        {"not HTTP at all", "HELLO\r\n\r\n", 400},
        {"another method", "POST " + metric + " HTTP/1.1\r\nHost: x\r\nContent-Length: 0\r\n\r\n",
         405},
        {"a HEAD", "HEAD " + metric + " HTTP/1.1\r\nHost: x\r\n\r\n", 405},
        {"no metric", get("/602?value=1&device_id=d1"), 400},
        {"an unknown metric", get("/602?metric=Other&value=1&device_id=d1"), 400},
        {"no device id", get("/602?metric=InGameEvents&value=1"), 400},
        {"a broken escape", get(metric + "&error=%zz"), 400},
        {"a cut escape", get(metric + "&error=%4"), 400},
        {"a part without '='", get(metric + "&error"), 400},
        {"an empty part", get(metric + "&&level=1"), 400},
        {"an empty name", get(metric + "&=1"), 400},
    };
    // One server takes all the cases in turn, so a case that brought it down would show in those
    // after it.
    for (const Case& c : cases) EXPECT_EQ(RawStatus(server.port, c.request), c.status) << c.what;
    EXPECT_EQ(Recorded(server.db), 0);

    // The server is still there and still records.
    EXPECT_EQ(RawStatus(server.port, get(metric + "&level=2&event=PASSLEVEL")), 200);
    // Exactly 1: the request just accepted, with nothing from the refused ones added late.
    EXPECT_EQ(Recorded(server.db), 1);
    std::string log = server.Log();
    EXPECT_NE(log.find("Refused a metric request with an unknown metric"), std::string::npos);
    EXPECT_NE(log.find("Refused: a request target of"), std::string::npos);
}

TEST_F(ServerBounds, VideosComeOnlyFromTheVideoFolder) {
    std::string videos = dir / "videos";
    std::filesystem::create_directories(videos);
    srvtest::WriteFile(videos + "/good.mp4", "video bytes");
    srvtest::WriteFile(videos + "/.hidden.mp4", "hidden");
    // Lies one level above the video folder, just where "..%2fsecret.txt" would lead if the server
    // decoded and followed it.
    srvtest::WriteFile(dir / "secret.txt", "secret");
    // The link's own name is a plain one inside the folder; only its target lies outside.
    std::filesystem::create_symlink(dir / "secret.txt", videos + "/link.mp4");
    ServerProcess server(dir, {"--http", "--videos", videos});
    ASSERT_TRUE(server.ok());
    httplib::Client c("127.0.0.1", server.port);
    auto good = c.Get("/promo/videos/good.mp4");
    // An ASSERT, because a request that got no answer has no response to look into.
    ASSERT_TRUE(good);
    EXPECT_EQ(good->status, 200);
    EXPECT_EQ(good->body, "video bytes");
    for (const char* path :
         {"/promo/videos/.hidden.mp4", "/promo/videos/link.mp4", "/promo/videos/..%2fsecret.txt",
          "/promo/videos/%2e%2e", "/promo/videos/missing.mp4", "/promo/videos/a%00b.mp4"}) {
        auto r = c.Get(path);
        ASSERT_TRUE(r) << path;
        // Hidden, linked, climbing and missing names get the same 404, so the status does not tell
        // them apart.
        EXPECT_EQ(r->status, 404) << path;
        // "secret" is both the content of the file and part of one requested name, so the page may
        // not repeat that name either.
        EXPECT_EQ(r->body.find("secret"), std::string::npos) << path;
    }
}

TEST_F(ServerBounds, AFloodFromOneClientIsRefusedUntilItSlowsDown) {
    ServerProcess server(dir, {"--http", "--rate", "2", "--burst", "5"});
    ASSERT_TRUE(server.ok());
    httplib::Client c("127.0.0.1", server.port);
    std::vector<int> statuses;
    for (int i = 0; i < 20; ++i) {
        auto r =
            c.Get("/602?metric=InGameEvents&value=1&device_id=d1&game_action=" + std::to_string(i));
        // 0 marks a request without an answer. The sum of 20 checked below then proves that each
        // one was answered, with either 200 or 429.
        statuses.push_back(r ? r->status : 0);
    }
    // The burst of 5 is served in full before the limit applies.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(statuses[static_cast<std::size_t>(i)], 200) << i;
    long long ok = std::count(statuses.begin(), statuses.end(), 200);
    long long refused = std::count(statuses.begin(), statuses.end(), 429);
    EXPECT_EQ(ok + refused, 20);
    // A lower bound and not 15, because the rate of 2 a second lets some more through while the
    // loop runs.
    EXPECT_GE(refused, 5);
    EXPECT_EQ(Recorded(server.db), ok);  // a refused request is not recorded
    EXPECT_EQ(server.Log().find("Refused: too many requests from 127.0.0.1") != std::string::npos,
              true);
    // A second later the client is served again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    // After 1.1 seconds at 2 a second there is room for at least one more request.
    auto again = c.Get("/602?metric=InGameEvents&value=1&device_id=d1");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->status, 200);
}

TEST_F(ServerBounds, RequestTextReachesTheLogOnlyEscaped) {
    ServerProcess server(dir, {"--http"});
    ASSERT_TRUE(server.ok());
    // A raw escape sequence and a forged line in the target, and a forged line once decoded.
    RawStatus(server.port,
              "GET /602?metric=\x1b[31mred\rFORGED-RAW HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // "%0a" and "%1b" are harmless text until decoded, when they become a line break and an escape
    // character.
    RawStatus(server.port, "GET /nowhere%0aFORGED-DECODED%1b HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    RawStatus(server.port,
              "GET /602?metric=InGameEvents&value=1&device_id=\xff\xfe%0aFORGED "
              "HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // The server is stopped first, so the checks below look at the log of a finished run.
    server.Stop(SIGTERM);
    std::string log = server.Log();
    ASSERT_FALSE(log.empty());
    // Allowed are the newline and the bytes 0x20 to 0x7e. The cast makes 0xff count as 255 and not
    // as -1 where char is signed.
    const auto raw = std::count_if(log.begin(), log.end(), [](char c) {
        auto b = static_cast<unsigned char>(c);
        return c != '\n' && (b < 0x20 || b >= 0x7f);
    });
    EXPECT_EQ(raw, 0) << "bytes that are not printable ASCII in the log";
    std::istringstream lines(log);
    std::string line;
    int kept = 0;
    while (std::getline(lines, line)) {
        // The doubled backslash looks for the four characters \x1b as text, not for the escape
        // byte itself; a match adds 1.
        kept += line.find("\\x1b[31mred") != std::string::npos;
        // The word may stand inside a line, but at the start of one it would mean that a newline
        // from a request got through. A carriage return does not split lines here; the byte count
        // above catches it.
        EXPECT_NE(line.rfind("FORGED", 0), 0u) << "a request forged a log line: " << line;
    }
    EXPECT_GE(kept, 1) << log;  // the raw escape is in the log, written out
}

}  // namespace
