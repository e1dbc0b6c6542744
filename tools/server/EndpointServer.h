#pragma once
// The development server for the game's three endpoints: the level file, the metrics and the
// promo catalogue with its videos, plus the dashboard at "/" that draws what the game reported.
// It listens on loopback only.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tools/server/Faults.h"
#include "tools/server/HttpServer.h"
#include "tools/server/RateLimiter.h"

namespace tbserver {

class MetricStore;
class PromoCatalogue;

struct ServerConfig {
    int port = 8443;  // 0: any free port
    bool http = false;
    // The store the page reads: an SQLite file or a ClickHouse address.
    std::string summaryStore;
    std::string levels, videos, cert, key;
    // Requests per second per client address, and the burst allowed above it; 0: no limit.
    double rate = 200, burst = 400;
    // The request target (path and query).
    std::size_t maxUrl = 8192;
    std::size_t maxHeaderBytes = 8192;
    std::size_t maxHeaders = 64;
    // A keep-alive connection with no request for this long is closed.
    double idleSeconds = 5;
    int threads = 2;
    // No line per request (the benchmark).
    bool quiet = false;
};

class EndpointServer {
public:
    EndpointServer(ServerConfig config, MetricStore& store, PromoCatalogue& catalogue,
                   Faults& faults);
    ~EndpointServer();
    EndpointServer(const EndpointServer&) = delete;
    EndpointServer& operator=(const EndpointServer&) = delete;

    // Binds 127.0.0.1. False, with the reason, when the certificate or the port cannot be used
    // (a port another program listens on is refused).
    bool Bind(std::string& error);
    int Port() const { return _port; }
    // "https://127.0.0.1:PORT".
    std::string BaseUrl() const;
    // Serves until Stop().
    void Run();
    // From any thread, a signal's included.
    void Stop();

private:
    void Handle(HttpRequest req, Respond respond);
    void Dispatch(const HttpRequest& req, const std::string& path, Respond respond);
    bool Refuse(const HttpRequest& req, Respond& respond);
    // Answers after the route's slow fault, or with its injected failure.
    void AfterFaults(Route route, Respond respond, std::function<void(Respond)> then);
    HttpAnswer Body(Route route, std::string body, const char* type);
    // The file the route serves, or the bad file standing in for it.
    HttpAnswer File(Route route, const std::string& path, const char* type);
    // The address the catalogue's videos point at: the Host the client used when it names this
    // server, else 127.0.0.1.
    std::string BaseFor(const HttpRequest& req) const;
    void Note(const char* route, const std::string& device, int status);
    // Sums the store up off the server's threads.
    void Summary(Respond respond);

    ServerConfig _config;
    MetricStore& _store;
    PromoCatalogue& _catalogue;
    Faults& _faults;
    RateLimiter _limiter;
    std::unique_ptr<HttpServer> _server;
    int _port = -1;

    std::mutex _summaryMutex;
    std::condition_variable _summaryWake;
    std::deque<Respond> _summaryWaiting;
    bool _summaryStop = false;
    std::thread _summaryThread;
};

}  // namespace tbserver
