#pragma once
// The development server for the game's three endpoints: the level file, the metrics and the
// promo catalogue with its videos, plus the page at "/" that draws what the game reported. It
// listens on loopback only.
#include <cstddef>
#include <memory>
#include <string>

#include "tools/server/Faults.h"
#include "tools/server/RateLimiter.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace tbserver {

class MetricStore;
class PromoCatalogue;

struct ServerConfig {
    int port = 8443;  // 0: any free port
    bool http = false;
    std::string db, levels, videos, cert, key;
    // Requests per second per client, and the burst allowed above it; 0: no limit.
    double rate = 200, burst = 400;
    // The request target (path and query); the HTTP library refuses more than 8192 by itself.
    std::size_t maxUrl = 8192;
    std::size_t maxHeaderBytes = 8192;
    std::size_t maxHeaders = 64;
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

    // Binds 127.0.0.1. False, with the reason, when the certificate or the port cannot be used.
    bool Bind(std::string& error);
    int Port() const { return _port; }
    // "https://127.0.0.1:PORT".
    std::string BaseUrl() const;
    // Serves until Stop().
    void Run();
    void Stop();

private:
    void Routes();
    bool Refuse(const httplib::Request& req, httplib::Response& res);
    // Applies the slow and fail faults of a route; true when a fault has answered.
    bool Faulted(Route route, httplib::Response& res);
    void SetBody(Route route, httplib::Response& res, std::string body, const char* type);
    // The file the route serves, or the bad file standing in for it.
    bool ServeFile(Route route, const std::string& path, const char* type, httplib::Response& res);
    // The address the catalogue's videos point at: the Host the client used when it names this
    // server, else 127.0.0.1.
    std::string BaseFor(const httplib::Request& req) const;
    void Note(const char* route, const std::string& device, int status);

    ServerConfig _config;
    MetricStore& _store;
    PromoCatalogue& _catalogue;
    Faults& _faults;
    RateLimiter _limiter;
    std::unique_ptr<httplib::Server> _server;
    int _port = -1;
};

}  // namespace tbserver
