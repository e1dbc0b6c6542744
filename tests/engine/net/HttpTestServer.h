#pragma once
// The loopback server and the frame-like polling the HTTP client tests share.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/net/HttpClient.h"

namespace nettest {

using engine::HttpClient;
using Clock = std::chrono::steady_clock;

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

// Binds a socket to a free loopback port; the port.
inline int BindLoopback(int fd) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
    return ntohs(addr.sin_port);
}

// A port with nobody listening: bound, then released.
inline int ClosedPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    const int port = BindLoopback(fd);
    close(fd);
    return port;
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

// One GET, polled like a frame loop until it completes.
inline engine::HttpResponse Fetch(HttpClient& client, const std::string& url) {
    engine::HttpResponse got;
    bool done = false;
    client.GetText(url, [&](const engine::HttpResponse& r) {
        got = r;
        done = true;
    });
    Frames(
        client, [&] { return done; }, std::chrono::seconds(20));
    EXPECT_TRUE(done) << url;
    return got;
}

}  // namespace nettest
