#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <set>
#include <thread>

#include "engine/net/HttpClient.h"

using engine::HttpBytesResponse;
using engine::HttpClient;
using engine::HttpOptions;
using engine::HttpResponse;
using Clock = std::chrono::steady_clock;

namespace {

// A loopback server with the answers the client has to cope with.
class LoopbackServer {
public:
    LoopbackServer() {
        server_.Get("/text", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("hello " + req.get_param_value("n"), "text/plain");
        });
        server_.Get("/bom", [](const httplib::Request&, httplib::Response& res) {
            res.set_content("\xEF\xBB\xBF{\"a\":1}", "application/json");
        });
        server_.Get("/bytes", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string("\x00\x01\xff\x00", 4), "application/octet-stream");
        });
        server_.Get("/redirect-file", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("file:///etc/hostname");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(std::string(4096, 'x'), "text/plain");
        });
        // No length announced: the cap has to be enforced while the body streams in.
        server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                std::string block(1024, 'y');
                for (int i = 0; i < 8; ++i) sink.write(block.data(), block.size());
                sink.done();
                return true;
            });
        });
        server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [this](size_t, httplib::DataSink& sink) {
                WaitOrStop(std::chrono::seconds(10));
                sink.done();
                return true;
            });
        });
        server_.Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
            WaitOrStop(std::chrono::seconds(3));
            res.set_content("late", "text/plain");
        });
        // One request per connection: idle keep-alive connections would hold the server's
        // threads and slow the test down, and the client must not rely on them anyway.
        server_.set_keep_alive_max_count(1);
        server_.set_read_timeout(1, 0);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        stopping_ = true;
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }

private:
    void WaitOrStop(std::chrono::milliseconds total) {
        auto end = Clock::now() + total;
        while (!stopping_ && Clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stopping_{false};
};

// A port with nobody listening: bound, then released.
int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    close(fd);
    return ntohs(addr.sin_port);
}

// Polls like a frame loop until done() or the deadline; returns the frames run.
template <class Done>
int Frames(HttpClient& client, Done done, std::chrono::seconds limit = std::chrono::seconds(15)) {
    int frames = 0;
    auto end = Clock::now() + limit;
    while (!done() && Clock::now() < end) {
        client.Poll();
        ++frames;
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    return frames;
}

HttpResponse GetText(HttpClient& client, const std::string& url) {
    HttpResponse got;
    bool done = false;
    client.GetText(url, [&](const HttpResponse& r) {
        got = r;
        done = true;
    });
    Frames(client, [&] { return done; });
    EXPECT_TRUE(done) << url;
    return got;
}

class HttpClientTest : public ::testing::Test {
protected:
    LoopbackServer server;
};

TEST_F(HttpClientTest, TextArrivesOnThePollingThread) {
    HttpClient client;
    std::thread::id ranOn;
    HttpResponse got;
    client.GetText(server.Url("/text?n=1"), [&](const HttpResponse& r) {
        got = r;
        ranOn = std::this_thread::get_id();
    });
    EXPECT_EQ(client.Pending(), 1u);
    Frames(client, [&] { return got.status != 0 || !got.error.empty(); });
    EXPECT_TRUE(got.Ok()) << got.error;
    EXPECT_EQ(got.status, 200);
    EXPECT_EQ(got.body, "hello 1");
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(HttpClientTest, TextDropsTheByteOrderMarkAndBytesKeepEveryByte) {
    HttpClient client;
    EXPECT_EQ(GetText(client, server.Url("/bom")).body, "{\"a\":1}");

    HttpBytesResponse bytes;
    bool done = false;
    client.GetBytes(server.Url("/bytes"), [&](const HttpBytesResponse& r) {
        bytes = r;
        done = true;
    });
    Frames(client, [&] { return done; });
    EXPECT_TRUE(bytes.Ok()) << bytes.error;
    EXPECT_EQ(bytes.data, (std::vector<std::uint8_t>{0x00, 0x01, 0xff, 0x00}));
}

TEST_F(HttpClientTest, FailuresCarryAReadableError) {
    HttpClient client;
    HttpOptions small;
    small.maxBytes = 1024;
    HttpClient capped(small);
    struct Row {
        HttpClient* client;
        std::string url;
        long status;
        std::string errorPart;
    };
    std::string refused = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/";
    for (const Row& r : std::vector<Row>{
             {&client, server.Url("/missing"), 404, "404 Not Found"},
             {&client, refused, 0, "onnect"},
             {&capped, server.Url("/big"), 200, "larger than 1024 bytes"},
             {&capped, server.Url("/big-chunked"), 200, "larger than 1024 bytes"},
             {&client, "file:///etc/hostname", 0, "only http and https"},
             {&client, server.Url("/redirect-file"), 302, "file"},
         }) {
        SCOPED_TRACE(r.url);
        HttpResponse got = GetText(*r.client, r.url);
        EXPECT_FALSE(got.Ok());
        EXPECT_NE(got.error.find(r.errorPart), std::string::npos) << got.error;
        if (r.status) {
            EXPECT_EQ(got.status, r.status);
        }
        if (r.status == 200) {
            EXPECT_EQ(got.body, "");
        }
    }
}

TEST_F(HttpClientTest, StalledServerIsAbandoned) {
    HttpOptions quick;
    quick.stallTimeoutSeconds = 1;
    HttpClient client(quick);
    HttpResponse got = GetText(client, server.Url("/stall"));
    EXPECT_FALSE(got.Ok());
    EXPECT_NE(got.error.find("too slow"), std::string::npos) << got.error;
}

TEST_F(HttpClientTest, FramesKeepRunningWhileARequestWaits) {
    HttpClient client;
    bool done = false;
    HttpResponse got;
    client.GetText(server.Url("/slow"), [&](const HttpResponse& r) {
        got = r;
        done = true;
    });
    // Meanwhile other requests come and go.
    int quick = 0;
    for (int i = 0; i < 3; ++i)
        client.GetText(server.Url("/text"), [&](const HttpResponse& r) { quick += r.Ok(); });
    auto start = Clock::now();
    int frames = Frames(client, [&] { return done; });
    auto waited = Clock::now() - start;
    EXPECT_TRUE(got.Ok()) << got.error;
    EXPECT_EQ(got.body, "late");
    EXPECT_EQ(quick, 3);
    // A frame is 16 ms of sleep plus the poll: a poll that waited would cut the count.
    EXPECT_GE(waited, std::chrono::milliseconds(2900));
    EXPECT_GT(frames, 100);
}

TEST_F(HttpClientTest, ManyInFlightEachGetsItsOwnAnswer) {
    HttpClient client;
    std::set<std::string> bodies;
    const int n = 24;
    for (int i = 0; i < n; ++i)
        client.GetText(server.Url("/text?n=" + std::to_string(i)),
                       [&](const HttpResponse& r) { bodies.insert(r.body); });
    Frames(client, [&] { return bodies.size() == n; });
    ASSERT_EQ(bodies.size(), static_cast<size_t>(n));
    EXPECT_EQ(bodies.count("hello 0"), 1u);
    EXPECT_EQ(bodies.count("hello 23"), 1u);
}

TEST_F(HttpClientTest, CancelledCompletionNeverRuns) {
    HttpClient client;
    bool cancelledRan = false, otherRan = false;
    auto id =
        client.GetText(server.Url("/text"), [&](const HttpResponse&) { cancelledRan = true; });
    client.GetText(server.Url("/text"), [&](const HttpResponse&) { otherRan = true; });
    client.Cancel(id);
    Frames(client, [&] { return otherRan; });
    client.Poll();
    EXPECT_TRUE(otherRan);
    EXPECT_FALSE(cancelledRan);
    EXPECT_EQ(client.Pending(), 0u);
}

TEST_F(HttpClientTest, DestroyingTheClientAbandonsWhatIsInFlight) {
    bool ran = false;
    auto start = Clock::now();
    {
        HttpClient client;
        client.GetText(server.Url("/slow"), [&](const HttpResponse&) { ran = true; });
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(ran);
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(2));
}

}  // namespace
