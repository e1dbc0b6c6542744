// Kept connections: a request that fails on one is tried once more on a new connection, and only
// when no answer came; every other failure is final.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/net/HttpClient.h"
#include "tests/engine/net/HttpTestServer.h"

namespace {

using engine::HttpClient;
using engine::HttpOptions;
using engine::HttpResponse;
using nettest::BindLoopback;
using nettest::Clock;
using nettest::Fetch;

// What the server does with one request on a connection.
enum class Act {
    Answer,        // 200 with a two-byte body; the connection stays open
    Unavailable,   // 503; the connection stays open
    CutShort,      // announces ten bytes, sends two, closes
    CloseQuietly,  // closes without a byte
    Silent,        // never answers; the connection stays open until the server stops
};

// Plain HTTP on loopback; connection N follows script N request by request and is closed when
// its script runs out. Records each request as "N /path".
class ScriptedServer {
public:
    // Binds and listens before the accepting thread starts, so the port is known and a client can
    // connect as soon as the constructor returns.
    explicit ScriptedServer(std::vector<std::vector<Act>> scripts) : scripts_(std::move(scripts)) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        port_ = BindLoopback(fd_);
        listen(fd_, 8);
        accept_ = std::thread([this] { Accept(); });
    }
    // The order matters: stop_ ends the waiting loops, and the accepting thread is joined first
    // because it is the one that appends to connections_. Once it is gone the vector can be walked
    // without a lock. The listening socket is closed last, when no thread polls it.
    ~ScriptedServer() {
        stop_ = true;
        accept_.join();
        for (auto& t : connections_) t.join();
        close(fd_);
    }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Connections() const { return accepted_; }
    // Returns a copy made under the lock, since serving threads may still be appending.
    std::vector<std::string> Requests() const {
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    // Waits in slices of 20 ms so that a stop is noticed soon. True can also mean a hang-up or an
    // error on the socket, which the following read or accept then reports; false means the server
    // is stopping.
    bool Readable(int fd) const {
        while (!stop_) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 20) > 0) return true;
        }
        return false;
    }
    void Accept() {
        while (Readable(fd_)) {
            const int c = accept(fd_, nullptr, nullptr);
            if (c < 0) continue;
            // The value before the increment numbers the connection from 0. That number picks the
            // script and prefixes the recorded requests.
            const auto n = static_cast<std::size_t>(accepted_++);
            connections_.emplace_back([this, c, n] { Serve(c, n); });
        }
    }
    void Serve(int c, std::size_t n) {
        const std::vector<Act> none;
        // A connection past the last script gets an empty one and is closed without being read:
        // with two scripts, connection 2 leaves no trace in requests_.
        const std::vector<Act>& script = n < scripts_.size() ? scripts_[n] : none;
        std::string in;
        for (Act act : script) {
            std::size_t end;
            // Reads until the blank line that ends the headers. Bytes after it stay in the buffer
            // for the next act; a body is not expected.
            while ((end = in.find("\r\n\r\n")) == std::string::npos) {
                char buf[2048];
                // A stop is turned into 0, the same as end of stream, so one check covers both.
                const ssize_t got = Readable(c) ? read(c, buf, sizeof buf) : 0;
                if (got <= 0) return Close(c);
                in.append(buf, static_cast<std::size_t>(got));
            }
            // The path stands between the first two spaces: in "GET /a HTTP/1.1" they are at 3 and
            // 6, so from is 4 and two characters are taken.
            const std::size_t from = in.find(' ') + 1;
            {
                // Recorded before the act is carried out, so a request that gets no answer is
                // listed too, and an answered one is listed by the time the client has its answer.
                std::lock_guard lock(mutex_);
                requests_.push_back(std::to_string(n) + " " +
                                    in.substr(from, in.find(' ', from) - from));
            }
            in.erase(0, end + 4);
            switch (act) {
                case Act::Answer:
                    Send(c, "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
                    break;
                case Act::Unavailable:
                    Send(c, "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\n\r\n");
                    break;
                case Act::CutShort:
                    Send(c, "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\nok");
                    return Close(c);
                case Act::CloseQuietly:
                    return Close(c);
                case Act::Silent:
                    while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    return Close(c);
            }
        }
        Close(c);
    }
    // MSG_NOSIGNAL keeps a connection already closed by the client from raising SIGPIPE, which
    // would end the whole test process. The result is dropped because some clients are expected to
    // give up.
    static void Send(int c, const std::string& s) {
        (void)!send(c, s.data(), s.size(), MSG_NOSIGNAL);
    }
    static void Close(int c) { close(c); }

    std::vector<std::vector<Act>> scripts_;
    int fd_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread accept_;
    std::vector<std::thread> connections_;  // the accepting thread's only
    mutable std::mutex mutex_;
    std::vector<std::string> requests_;
};

TEST(HttpReuse, OnlyAKeptConnectionThatGaveNoAnswerIsTriedAgain) {
    using A = Act;
    struct Row {
        const char* name;
        std::vector<std::vector<Act>> scripts;
        // The limit for the whole request; the stall limit is 1 second in all rows.
        long totalSeconds;
        bool secondOk;
        std::vector<std::string> requests;  // what the server saw, in order
        // Searched for inside the error, not compared with the whole text.
        std::string errorPart;
    };
    // "/a" goes first and keeps its connection open; "/b" meets that kept connection.
    for (const Row& row : std::vector<Row>{
             {"kept connection silent: tried again on a new one",
              {{A::Answer, A::Silent}, {A::Answer}},
              120,
              true,
              {"0 /a", "0 /b", "1 /b"},
              ""},
             {"kept connection closed unanswered: tried again on a new one",
              {{A::Answer, A::CloseQuietly}, {A::Answer}},
              120,
              true,
              {"0 /a", "0 /b", "1 /b"},
              ""},
             {"the new connection silent too: tried once, not twice",
              {{A::Answer, A::Silent}, {A::Silent}, {A::Answer}},
              120,
              false,
              {"0 /a", "0 /b", "1 /b"},
              "too slow"},
             {"kept connection silent past the total limit: no time left to try again",
              {{A::Answer, A::Silent}, {A::Answer}},
              1,
              false,
              {"0 /a", "0 /b"},
              ""},
             {"an answer cut short is an answer",
              {{A::Answer, A::CutShort}, {A::Answer}},
              120,
              false,
              {"0 /a", "0 /b"},
              ""},
             {"an error status is an answer",
              {{A::Answer, A::Unavailable}, {A::Answer}},
              120,
              false,
              {"0 /a", "0 /b"},
              "503"},
             {"a connection of its own that stays silent",
              {{A::Answer}, {A::Silent}, {A::Answer}},
              120,
              false,
              {"0 /a", "1 /b"},
              "too slow"},
         }) {
        SCOPED_TRACE(row.name);
        // Declared before the client, so the client is destroyed first and the server is still
        // there while it goes.
        ScriptedServer server(row.scripts);
        HttpOptions options;
        // With a total of 120 seconds, silence runs into this limit first and leaves time for a
        // second try. In the row with a total of 1, the first silent second uses up everything.
        options.stallTimeoutSeconds = 1;
        options.totalTimeoutSeconds = row.totalSeconds;
        HttpClient client(options);
        // Must succeed, or there would be no kept connection for "/b" to meet.
        ASSERT_TRUE(Fetch(client, server.Url("/a")).Ok());
        const HttpResponse second = Fetch(client, server.Url("/b"));
        EXPECT_EQ(second.Ok(), row.secondOk) << second.error;
        if (row.secondOk) {
            EXPECT_EQ(second.body, "ok");
        }
        EXPECT_NE(second.error.find(row.errorPart), std::string::npos) << second.error;
        // The whole list is compared, so a missing retry and one too many both fail, and the
        // numbers show which connection carried each request.
        EXPECT_EQ(server.Requests(), row.requests);
    }
}

}  // namespace
