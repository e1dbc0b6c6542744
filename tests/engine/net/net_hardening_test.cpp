// What a hostile server sends cannot reach the log raw, nor hold a transfer open for good.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "engine/log/Log.h"
#include "engine/net/HttpClient.h"
#include "tests/engine/net/HttpTestServer.h"

namespace {

using nettest::BindLoopback;
using Clock = std::chrono::steady_clock;

// Answers every connection with a fixed head, then drips the body a byte at a time.
class RawServer {
public:
    // The thread starts last, once the socket listens and its port is known, because Serve() reads
    // these members at once.
    RawServer(std::string head, std::chrono::milliseconds drip)
        : head_(std::move(head)), drip_(drip) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        port_ = BindLoopback(fd_);
        listen(fd_, 4);
        thread_ = std::thread([this] { Serve(); });
    }
    ~RawServer() {
        // The order matters: stop_ ends the drip loop, and shutdown() wakes an accept() that no
        // client ever answered. Without both, join() could wait forever. A dripping server notices
        // stop_ after at most one more drip interval.
        stop_ = true;
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
    }
    std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/x"; }

private:
    void Serve() {
        // One connection is served per instance, and a failed accept() ends the thread.
        int c = accept(fd_, nullptr, nullptr);
        if (c < 0) return;
        char buf[2048];
        (void)!read(c, buf, sizeof buf);
        (void)!send(c, head_.data(), head_.size(), MSG_NOSIGNAL);
        // A drip of zero skips the loop, so the connection closes right after the head.
        while (!stop_ && drip_.count() > 0) {
            std::this_thread::sleep_for(drip_);
            // MSG_NOSIGNAL turns a write to a client that hung up into an error return. A SIGPIPE
            // would end the whole test program.
            if (send(c, "x", 1, MSG_NOSIGNAL) != 1) break;
        }
        close(c);
    }
    std::string head_;
    std::chrono::milliseconds drip_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<bool> stop_{false};
};

// The completion runs inside Poll() on this thread, so the captured locals need no lock. The 20
// second deadline turns a lost completion into a test failure instead of a hang.
engine::HttpResponse Fetch(engine::HttpClient& client, const std::string& url) {
    engine::HttpResponse got;
    bool done = false;
    client.GetText(url, [&](const engine::HttpResponse& r) {
        got = r;
        done = true;
    });
    const auto end = Clock::now() + std::chrono::seconds(20);
    while (!done && Clock::now() < end) {
        client.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(done);
    return got;
}

TEST(HttpHardeningTest, StatusLineIsPrintableAndBounded) {
    // With 400 digits the status line is 428 characters long, far over the bound checked below.
    const std::string digits(400, '9');
    RawServer server("HTTP/1.1 503 \x1b[31mdown\x1b[0m\a " + digits +
                         "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n",
                     std::chrono::milliseconds(0));
    engine::HttpClient client;
    engine::HttpResponse got = Fetch(client, server.Url());
    EXPECT_EQ(got.status, 503);
    ASSERT_FALSE(got.error.empty());
    // Escape and bell each become one question mark, while the printable rest of the colour code,
    // such as [31m, stays.
    EXPECT_TRUE(got.error.starts_with("HTTP/1.1 503 ?[31mdown?[0m? 999")) << got.error;
    EXPECT_LE(got.error.size(), 130u);
    // Bytes from 0x80 up fail as well, whether char is signed (negative) or unsigned (above 0x7e).
    for (char c : got.error) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << int(c);
}

TEST(HttpHardeningTest, DrippingTransferEndsAtTheTotalLimit) {
    // At five bytes a second the promised 100000 bytes would take over five hours.
    RawServer server("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n",
                     std::chrono::milliseconds(200));
    engine::HttpOptions options;
    options.totalTimeoutSeconds = 1;  // the stall limit alone never fires: a byte comes often
    engine::HttpClient client(options);
    const auto start = Clock::now();
    engine::HttpResponse got = Fetch(client, server.Url());
    EXPECT_FALSE(got.Ok());
    EXPECT_TRUE(got.body.empty());
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
}

TEST(PrintableTest, ControlBytesAndLength) {
    struct Row {
        std::string in;
        size_t max;
        std::string out;
    };
    // Each byte is replaced on its own, so the two-byte é gives two question marks. The dots come
    // on top of the maximum: ten digits cut at 4 give seven characters.
    for (const Row& r :
         {Row{"plain text", 160, "plain text"}, Row{"a\tb\nc\r\x1b\x7f", 160, "a?b?c???"},
          Row{"caf\xc3\xa9", 160, "caf??"}, Row{"0123456789", 4, "0123..."}, Row{"", 4, ""}}) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(engine::Printable(r.in, r.max), r.out);
    }
}

}  // namespace
