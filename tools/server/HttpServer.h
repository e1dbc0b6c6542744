#pragma once
// An event-driven HTTP/1.1 server on Boost.Beast: a few threads serve every connection, each
// request of a keep-alive connection is answered in the order it came (pipelining included),
// idle connections are closed after a while, and a handler may answer later from any thread.
// TLS when a certificate is given. Only this file and its source see Boost.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace tbserver {

struct HttpRequest {
    std::string method;
    std::string target;  // path and query, as sent
    std::string remoteAddr;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string Header(const std::string& name) const;
};

struct HttpAnswer {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // The length announced is the whole body's; the connection drops after half of it.
    bool cut = false;
};

// Called exactly once per request, from any thread.
using Respond = std::function<void(HttpAnswer)>;

struct HttpLimits {
    // The request target and the header fields the parser takes at most; the handler checks the
    // finer bounds and answers them itself.
    std::size_t maxTarget = 8192;
    std::size_t maxHeaderBytes = 8192;
    std::size_t maxBody = 1024;
    // A connection with no request under way for this long is closed; a request must also
    // arrive whole within it.
    double idleSeconds = 5;
    double writeSeconds = 10;
    int threads = 2;
};

class HttpServer {
public:
    using Handler = std::function<void(HttpRequest, Respond)>;
    // Called after each answer is written (the request log).
    using Logger = std::function<void(const HttpRequest&, int status)>;

    HttpServer(HttpLimits limits, Handler handler, Logger logger);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    // Loads the certificate and its key (TLS); false, with the reason, when they cannot be used.
    bool UseTls(const std::string& cert, const std::string& key, std::string& error);
    // Binds host:port (0: any free port) without address reuse, so a port another server holds
    // is refused. False, with the reason.
    bool Bind(const std::string& host, int port, std::string& error);
    int Port() const;
    // Serves on the limits' threads until Stop().
    void Run();
    // From any thread: stops accepting, lets answers under way go out (a second at most) and
    // ends Run().
    void Stop();
    // Calls f on the server's threads after ms milliseconds.
    void After(int ms, std::function<void()> f);

    struct Impl;  // the source's own

private:
    std::unique_ptr<Impl> _impl;
};

}  // namespace tbserver
