/*
 * Measures a local HTTP server by driving many keep-alive clients at once. RunLoad connects them
 * first; the last connection attempt to complete releases them together, and each client then
 * sends, waits for the answer and sends again. Clients keep their own timings and merge them into
 * the shared state when they finish. Requests are counted as answered or failed, and a watcher
 * thread waits for the full total before it cancels the time limit, which would otherwise keep the
 * event loop running.
 */
#include "tools/server/LoadTest.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace tbserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

namespace {

// One run's state, shared by all clients and threads. RunLoad fills it by position, so a new field
// must be matched there. The mutex guards latencies and firstError; the counters are atomic.
struct Shared {
    const LoadConfig& config;
    asio::io_context& io;
    // Starts at the number of clients; the one that brings it to 0 calls allConnected, so that
    // happens once.
    std::atomic<int> connecting;
    std::atomic<long long> answered{0}, failed{0};
    std::mutex mutex;
    std::vector<double> latencies;
    std::string firstError;
    std::function<void()> allConnected;

    void Error(const std::string& what) {
        std::lock_guard lock(mutex);
        if (firstError.empty()) firstError = what;
    }
};

// One connection. Its strand keeps its handlers from overlapping when several threads run the
// loop, so its own members need no lock.
class LoadClient : public std::enable_shared_from_this<LoadClient> {
public:
    LoadClient(Shared& shared, int index)
        : _shared(shared), _index(index), _stream(asio::make_strand(shared.io)) {}

    void Connect(const tcp::endpoint& to) {
        _stream.async_connect(to, [self = shared_from_this()](beast::error_code ec) {
            // A failed connection still counts down below, or the other clients would never start.
            // Its requests are counted as failed in Finish.
            if (ec) {
                self->_shared.Error("connect: " + ec.message());
                self->_broken = true;
            }
            if (--self->_shared.connecting == 0) self->_shared.allConnected();
        });
    }

    void Start() {
        asio::post(_stream.get_executor(), [self = shared_from_this()] { self->Send(); });
    }

    // Closing the socket makes a pending read or write fail, and its handler then counts the
    // remaining requests through Broken.
    void Close() {
        asio::post(_stream.get_executor(), [self = shared_from_this()] {
            beast::error_code ignored;
            self->_stream.socket().close(ignored);
        });
    }

    std::vector<double> latencies;

private:
    void Send() {
        if (_broken || _sent == _shared.config.requestsPerClient) {
            Finish();
            return;
        }
        _request = {};
        _request.method(http::verb::get);
        // Client 3's first request ends in "&game_action=3-0", so the configured target should
        // already carry a query.
        _request.target(_shared.config.target + "&game_action=" + std::to_string(_index) + "-" +
                        std::to_string(_sent));
        _request.version(11);
        _request.set(http::field::host, "127.0.0.1");
        _request.keep_alive(true);
        ++_sent;
        _started = Clock::now();
        http::async_write(_stream, _request,
                          [self = shared_from_this()](beast::error_code ec, std::size_t) {
                              if (ec) return self->Broken("write: " + ec.message());
                              self->Receive();
                          });
    }

    void Receive() {
        _response = {};
        http::async_read(
            _stream, _buffer, _response,
            [self = shared_from_this()](beast::error_code ec, std::size_t) {
                if (ec) return self->Broken("read: " + ec.message());
                // Answers other than 200 are timed as well: they enter the percentiles but not
                // perSecond.
                self->latencies.push_back(
                    std::chrono::duration<double, std::milli>(Clock::now() - self->_started)
                        .count());
                if (self->_response.result_int() == 200) {
                    ++self->_shared.answered;
                } else {
                    ++self->_shared.failed;
                    self->_shared.Error("status " + std::to_string(self->_response.result_int()));
                }
                self->Send();
            });
    }

    // _sent already includes the request under way. With 20 per client and the fifth one breaking,
    // _sent is 5, so 1 + 15 = 16 join the 4 counted before.
    void Broken(const std::string& what) {
        _shared.Error(what);
        // This request and every one not yet sent.
        _shared.failed += 1 + (_shared.config.requestsPerClient - _sent);
        _sent = _shared.config.requestsPerClient;
        Finish();
    }

    void Finish() {
        if (_done) return;
        _done = true;
        // _broken is set only by a failed connection, where _sent is still 0, so this adds all of
        // the client's requests. After Broken it adds nothing.
        if (_broken) _shared.failed += _shared.config.requestsPerClient - _sent;
        beast::error_code ignored;
        _stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
        _stream.socket().close(ignored);
        std::lock_guard lock(_shared.mutex);
        _shared.latencies.insert(_shared.latencies.end(), latencies.begin(), latencies.end());
    }

    Shared& _shared;
    int _index;
    beast::tcp_stream _stream;
    beast::flat_buffer _buffer;
    http::request<http::empty_body> _request;
    http::response<http::string_body> _response;
    Clock::time_point _started;
    int _sent = 0;
    bool _broken = false;
    bool _done = false;
};

// Needs an ascending list and takes the nearest rank: for 100 values, 0.99 gives 98.01 + 0.5, cut
// to index 98, and 0.50 gives index 50.
double Percentile(std::vector<double>& sorted, double p) {
    if (sorted.empty()) return 0;
    std::size_t i = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1) + 0.5);
    return sorted[std::min(i, sorted.size() - 1)];
}

}  // namespace

// Blocks until the run is over. False means only that the settings were unusable; a run in which
// every request failed still returns true, with the counts in result.
bool RunLoad(const LoadConfig& config, LoadResult& result, std::string& error) {
    if (config.port <= 0 || config.clients < 1 || config.requestsPerClient < 1 ||
        config.target.empty() || config.target[0] != '/') {
        error = "a load needs a port, clients, requests and a target starting with /";
        return false;
    }
    asio::io_context io(config.threads);
    Shared shared{config, io, {config.clients}, {}, {}, {}, {}, {}, {}};
    std::vector<std::shared_ptr<LoadClient>> clients;
    for (int i = 0; i < config.clients; ++i)
        clients.push_back(std::make_shared<LoadClient>(shared, i));
    Clock::time_point start;
    shared.allConnected = [&] {
        start = Clock::now();
        for (auto& c : clients) c->Start();
    };
    tcp::endpoint to(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(config.port));
    for (auto& c : clients) c->Connect(to);
    // A run limit ends the run: whatever is still open then is closed and counts as failed.
    asio::steady_timer limit(
        io, std::chrono::milliseconds(static_cast<long long>(config.timeoutSeconds * 1000)));
    limit.async_wait([&](beast::error_code ec) {
        // The watcher cancelled the timer, so there is nothing left to close.
        if (ec) return;
        shared.Error("the run took longer than " + std::to_string(config.timeoutSeconds) + " s");
        for (auto& c : clients) c->Close();
    });
    auto work = [&] { io.run(); };
    std::vector<std::thread> threads;
    // Counts from 1 because the calling thread runs the loop too.
    for (int i = 1; i < std::max(1, config.threads); ++i) threads.emplace_back(work);
    // The limit timer is the last work: once every client is done, cancel it.
    std::thread watcher([&] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            long long done = shared.answered + shared.failed;
            // Multiplied as long long, so large settings do not overflow int; 1000 clients with 20
            // requests each make 20000.
            if (done >= static_cast<long long>(config.clients) * config.requestsPerClient) break;
            if (io.stopped()) return;
        }
        asio::post(io, [&] { limit.cancel(); });
    });
    work();
    for (auto& t : threads) t.join();
    watcher.join();
    auto end = Clock::now();
    clients.clear();

    // The loop's threads and the watcher have been joined, so shared is read without its lock.
    result.answered = shared.answered;
    result.failed = shared.failed;
    result.seconds = std::chrono::duration<double>(end - start).count();
    result.perSecond =
        result.seconds > 0 ? static_cast<double>(result.answered) / result.seconds : 0;
    std::sort(shared.latencies.begin(), shared.latencies.end());
    result.p50Ms = Percentile(shared.latencies, 0.50);
    result.p99Ms = Percentile(shared.latencies, 0.99);
    result.maxMs = shared.latencies.empty() ? 0 : shared.latencies.back();
    result.firstError = shared.firstError;
    return true;
}

std::string DescribeLoad(const LoadResult& r) {
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "answered %lld, failed %lld in %.2f s: %.0f requests/s, p50 %.1f ms, p99 %.1f "
                  "ms, max %.1f ms",
                  r.answered, r.failed, r.seconds, r.perSecond, r.p50Ms, r.p99Ms, r.maxMs);
    std::string out = buf;
    // Appended outside buf, so a long error text is not cut at 256 bytes.
    if (!r.firstError.empty()) out += " (first failure: " + r.firstError + ")";
    return out;
}

}  // namespace tbserver
