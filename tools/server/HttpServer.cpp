/*
 * Serves HTTP/1.1, plain or over TLS, with one Session per connection and one event loop per
 * thread. The first loop accepts sockets and deals them out to the loops in turn. A session cycles
 * through Read, OnRead, the handler, Write and OnWrite until an error or a closing answer ends it.
 * The handler may answer from another thread, since Respond posts the answer back to the
 * connection's loop. Bind, and UseTls if wanted, come before Run, which blocks until Stop has
 * closed the acceptor and ended the loops.
 */
#include "tools/server/HttpServer.h"

#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>

#include <strings.h>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "tools/server/ServerLog.h"

namespace tbserver {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;

// Names match without regard to case and the first match wins. A missing field and an empty one
// both give an empty string.
std::string HttpRequest::Header(const std::string& name) const {
    for (const auto& [n, v] : headers)
        if (strcasecmp(n.c_str(), name.c_str()) == 0) return v;
    return {};
}

namespace {

// Fractions of a millisecond are dropped: 0.25 s gives 250 ms, 0.0005 s gives 0.
std::chrono::milliseconds Ms(double seconds) {
    return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

// Tells a parser's complaint about the bytes from a transport error such as a timeout. bad_target
// only serves to reach the category that the http errors share.
bool IsHttpError(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_target).category();
}

// What a refusal before any request was read shows of the bytes that came.
std::string HeadOf(const beast::flat_buffer& buffer) {
    auto data = buffer.data();
    std::string_view text(static_cast<const char*>(data.data()), data.size());
    return EscapeForLog(text.substr(0, text.find("\r\n")), 120);
}

}  // namespace

// Members are initialised in the order declared and destroyed in reverse, so loops must stay above
// io, which refers to its first element, and io above the acceptor built on it.
struct HttpServer::Impl {
    HttpLimits limits;
    Handler handler;
    Logger logger;
    // One event loop per thread, each with connections of its own: no loop is shared, so the
    // threads never wait on each other. The first also runs the acceptor and the timers.
    std::vector<std::unique_ptr<asio::io_context>> loops;
    asio::io_context& io;
    std::size_t nextLoop = 0;
    tcp::acceptor acceptor{io};
    // Empty means plain HTTP; Accept picks the session type by it.
    std::optional<ssl::context> tls;
    int port = -1;
    // Requests whose Write has not run yet: raised before the handler or a refusal, lowered in
    // Write, and watched by StopWhenQuiet.
    std::atomic<int> handling{0};
    // Set on the first loop and read by sessions on the others, hence atomic.
    std::atomic<bool> stopping{false};
    std::chrono::steady_clock::time_point lastAcceptWarning{};

    Impl(HttpLimits l, Handler h, Logger g)
        : limits(l),
          handler(std::move(h)),
          logger(std::move(g)),
          loops(MakeLoops(l.threads)),
          io(*loops[0]) {}

    // Gives at least one loop even for n of 0 or less, which the reference to loops[0] relies on.
    // The hint of 1 tells Asio that a single thread runs each loop, as Run does.
    static std::vector<std::unique_ptr<asio::io_context>> MakeLoops(int n) {
        std::vector<std::unique_ptr<asio::io_context>> out;
        for (int i = 0; i < std::max(1, n); ++i)
            out.push_back(std::make_unique<asio::io_context>(1));
        return out;
    }

    void Accept();
    void StopWhenQuiet(std::chrono::steady_clock::time_point deadline);
};

namespace {

// One connection: reads a request, hands it over, writes its answer, then reads the next, so
// pipelined requests are answered in their order.
template <class Stream>
class Session : public std::enable_shared_from_this<Session<Stream>> {
public:
    Session(HttpServer::Impl& server, Stream stream, std::string remote)
        : _server(server), _stream(std::move(stream)), _remote(std::move(remote)) {}

    // The session must already be owned by a shared_ptr: pending operations hold one to keep it
    // alive, and when the last holder goes, the socket closes with it.
    void Start() {
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            Read();
        } else {
            beast::get_lowest_layer(_stream).expires_after(Ms(_server.limits.idleSeconds));
            _stream.async_handshake(ssl::stream_base::server,
                                    [self = this->shared_from_this()](beast::error_code ec) {
                                        if (!ec) self->Read();
                                    });
        }
    }

private:
    void Read() {
        const HttpLimits& l = _server.limits;
        // A parser handles one message, so each request gets a fresh one. _buffer is kept, because
        // it may already hold the start of the next pipelined request.
        _parser.emplace();
        // Room for the longest target and header fields allowed and the syntax around them;
        // the finer bounds are the handler's, which answers them with a log line.
        _parser->header_limit(static_cast<std::uint32_t>(l.maxTarget + l.maxHeaderBytes + 1024));
        _parser->body_limit(l.maxBody);
        beast::get_lowest_layer(_stream).expires_after(Ms(l.idleSeconds));
        http::async_read(_stream, _buffer, *_parser,
                         [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                             self->OnRead(ec);
                         });
    }

    void OnRead(beast::error_code ec) {
        if (ec) {
            // These two errors mean that the client ended the connection, between requests or
            // within one, so there is nothing to answer. Transport errors are closed without an
            // answer too.
            if (IsHttpError(ec) && ec != http::error::end_of_stream &&
                ec != http::error::partial_message)
                Refuse(ec);
            else
                Close();
            return;
        }
        // The handler may take longer than the idle limit, so no deadline runs while it works;
        // Write sets the next one.
        beast::get_lowest_layer(_stream).expires_never();
        auto& msg = _parser->get();
        _keepAlive = msg.keep_alive();
        _version = msg.version();
        HttpRequest req;
        req.method = std::string(msg.method_string());
        req.target = std::string(msg.target());
        req.remoteAddr = _remote;
        for (const auto& f : msg) req.headers.emplace_back(f.name_string(), f.value());
        // The handler takes req by move; this copy stays for the logger in OnWrite.
        _request = req;
        // A request that is never answered stays counted, and StopWhenQuiet then runs to its
        // deadline.
        ++_server.handling;
        auto self = this->shared_from_this();
        auto loop = _stream.get_executor();
        // The first answer counts; a handler that fails before answering still gets one out.
        auto answered = std::make_shared<std::atomic<bool>>(false);
        // Copies of Respond share one flag, so of several calls, even from different threads, one
        // gets through and the rest are dropped. Posting keeps the session's members on the
        // connection's loop. The closure owns the session but only refers to the server, so it
        // must not be called once the HttpServer is gone.
        Respond respond = [self, loop, answered](HttpAnswer answer) {
            if (answered->exchange(true)) return;
            asio::post(loop,
                       [self, a = std::move(answer)]() mutable { self->Write(std::move(a)); });
        };
        try {
            _server.handler(std::move(req), respond);
        } catch (const std::exception& e) {
            ServerLog::Error(std::string("A request handler failed: ") + e.what());
            HttpAnswer failed;
            failed.status = 500;
            failed.body = "the request could not be handled\n";
            // Has no effect if the handler had already answered before it threw.
            respond(std::move(failed));
        }
    }

    // A request that could not be read: one line, an answer, and the connection closes.
    void Refuse(beast::error_code ec) {
        HttpAnswer a;
        std::string what;
        if (ec == http::error::header_limit) {
            // The parser takes the start line first: without a target, the line is too long.
            bool longTarget = _parser->get().target().empty();
            a.status = longTarget ? 414 : 431;
            a.body = longTarget ? "request target too long\n" : "request headers too large\n";
            what = longTarget ? "a request target over " : "request headers over ";
            what +=
                std::to_string(_server.limits.maxTarget + _server.limits.maxHeaderBytes + 1024) +
                " bytes";
        } else if (ec == http::error::body_limit) {
            a.status = 413;
            a.body = "request body too large\n";
            what = "a request body over " + std::to_string(_server.limits.maxBody) + " bytes";
        } else {
            a.status = 400;
            a.body = "not an HTTP request\n";
            what = "a request that is not HTTP (" + ec.message() + ")";
        }
        ServerLog::Warning("Refused: " + what + " from " + EscapeForLog(_remote) + ": " +
                           HeadOf(_buffer));
        _keepAlive = false;
        _version = 11;
        // The empty method keeps OnWrite from calling the logger; the warning above is this
        // request's log line.
        _request = HttpRequest{};
        // Balances the decrement in Write, since this request never reached the handler.
        ++_server.handling;
        Write(std::move(a));
    }

    // Reached through Respond's post or straight from Refuse. The response is a member because
    // async_write works from it until OnWrite.
    void Write(HttpAnswer a) {
        --_server.handling;
        // Once the server is stopping, a connection closes after its current answer instead of
        // reading another request.
        if (_server.stopping) _keepAlive = false;
        _status = a.status;
        _response.emplace(static_cast<http::status>(a.status), _version);
        auto& res = *_response;
        res.set(http::field::content_type, a.contentType);
        // set replaces, so a Content-Type among the answer's own headers overrides the one above,
        // and of two headers with the same name the last stays.
        for (const auto& [name, value] : a.headers) res.set(name, value);
        std::size_t whole = a.body.size();
        // A body of 1000 bytes goes out as 500 under a Content-Length of 1000. The connection must
        // then close, or the client would take the next answer for the missing half. An empty body
        // cannot be cut.
        if (a.cut && whole > 0) {
            a.body.resize(whole / 2);
            _keepAlive = false;
        }
        res.body() = std::move(a.body);
        res.keep_alive(_keepAlive);
        res.prepare_payload();
        // prepare_payload has just announced the shortened length, so the whole one must be set
        // after it.
        if (a.cut && whole > 0) res.content_length(whole);
        beast::get_lowest_layer(_stream).expires_after(Ms(_server.limits.writeSeconds));
        http::async_write(_stream, res,
                          [self = this->shared_from_this()](beast::error_code ec, std::size_t) {
                              self->OnWrite(ec);
                          });
    }

    void OnWrite(beast::error_code ec) {
        // Called whether or not the write succeeded.
        if (!_request.method.empty() && _server.logger) _server.logger(_request, _status);
        _response.reset();
        if (ec || !_keepAlive) {
            Close();
            return;
        }
        Read();
    }

    // A plain connection stops sending here, and its socket closes with the session's last
    // reference. A TLS one sends its closing notice first, then closes the socket whatever the
    // outcome.
    void Close() {
        beast::error_code ignored;
        if constexpr (std::is_same_v<Stream, beast::tcp_stream>) {
            _stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        } else {
            // The TLS close is polite but not waited for long.
            beast::get_lowest_layer(_stream).expires_after(std::chrono::seconds(1));
            _stream.async_shutdown([self = this->shared_from_this()](beast::error_code) {
                beast::error_code e;
                beast::get_lowest_layer(self->_stream).socket().close(e);
            });
        }
    }

    HttpServer::Impl& _server;
    Stream _stream;
    std::string _remote;
    beast::flat_buffer _buffer;
    std::optional<http::request_parser<http::string_body>> _parser;
    std::optional<http::response<http::string_body>> _response;
    HttpRequest _request;
    bool _keepAlive = true;
    unsigned _version = 11;
    int _status = 0;
};

}  // namespace

// With two loops, connections go to loops 0, 1, 0, 1 and so on. One accept is pending at a time,
// and its handler runs on the acceptor's loop, the first, even when the new socket belongs to
// another.
void HttpServer::Impl::Accept() {
    asio::io_context& loop = *loops[nextLoop++ % loops.size()];
    acceptor.async_accept(loop, [this](beast::error_code ec, tcp::socket socket) {
        // Stop closes the acceptor, which completes the pending accept with an error; returning
        // here ends the chain.
        if (!acceptor.is_open()) return;
        if (ec) {
            // Out of descriptors: say so now and then, and try again shortly.
            auto now = std::chrono::steady_clock::now();
            if (now - lastAcceptWarning > std::chrono::seconds(1)) {
                lastAcceptWarning = now;
                ServerLog::Warning("Cannot accept a connection: " + ec.message());
            }
            // Captured by its own handler, the timer lives until it fires. Retrying without a
            // pause would spin for as long as the shortage lasts.
            auto timer = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(50));
            timer->async_wait([this, timer](beast::error_code) { Accept(); });
            return;
        }
        beast::error_code e;
        socket.set_option(tcp::no_delay(true), e);
        // Fails if the client has already gone; the session then carries "?" as its address.
        auto endpoint = socket.remote_endpoint(e);
        std::string remote = e ? std::string("?") : endpoint.address().to_string();
        if (tls) {
            using S = beast::ssl_stream<beast::tcp_stream>;
            std::make_shared<Session<S>>(*this, S(beast::tcp_stream(std::move(socket)), *tls),
                                         std::move(remote))
                ->Start();
        } else {
            std::make_shared<Session<beast::tcp_stream>>(
                *this, beast::tcp_stream(std::move(socket)), std::move(remote))
                ->Start();
        }
        Accept();
    });
}

// Looks again every 10 ms until no request awaits its Write or the deadline has passed, then stops
// the loops, which lets Run return.
void HttpServer::Impl::StopWhenQuiet(std::chrono::steady_clock::time_point deadline) {
    if (handling.load() <= 0 || std::chrono::steady_clock::now() >= deadline) {
        for (auto& loop : loops) loop->stop();
        return;
    }
    auto timer = std::make_shared<asio::steady_timer>(io, std::chrono::milliseconds(10));
    timer->async_wait([this, timer, deadline](beast::error_code) { StopWhenQuiet(deadline); });
}

HttpServer::HttpServer(HttpLimits limits, Handler handler, Logger logger)
    : _impl(std::make_unique<Impl>(limits, std::move(handler), std::move(logger))) {}

HttpServer::~HttpServer() = default;

// Call it before Run, as Accept looks at tls for each connection. The context is moved in only
// once both files have loaded, so a failure leaves tls as it was. The options leave TLS 1.2 and
// later.
bool HttpServer::UseTls(const std::string& cert, const std::string& key, std::string& error) {
    ssl::context ctx(ssl::context::tls_server);
    ctx.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                    ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1);
    beast::error_code ec;
    ctx.use_certificate_chain_file(cert, ec);
    if (!ec) ctx.use_private_key_file(key, ssl::context::pem, ec);
    if (ec) {
        error = "cannot use the certificate " + cert + " and key " + key + " (" + ec.message() +
                "; scripts/serve makes them; --http serves plain HTTP)";
        return false;
    }
    _impl->tls.emplace(std::move(ctx));
    return true;
}

// host must be a numeric address, since no name is looked up. Each step runs only if those before
// it succeeded, so ec keeps the first error.
bool HttpServer::Bind(const std::string& host, int port, std::string& error) {
    beast::error_code ec;
    auto address = asio::ip::make_address(host, ec);
    if (ec) {
        error = "not an address: " + host;
        return false;
    }
    tcp::endpoint endpoint(address, static_cast<unsigned short>(port));
    tcp::acceptor& a = _impl->acceptor;
    a.open(endpoint.protocol(), ec);
    // SO_REUSEADDR lets a restart take the port over connections that are still closing; it
    // never lets a second listener in. SO_REUSEPORT, which would, stays off.
    if (!ec) a.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) a.bind(endpoint, ec);
    if (ec == asio::error::address_in_use) {
        error = "port " + std::to_string(port) + " on " + host +
                " is in use by another program (another tollbrook-server?); stop it or choose "
                "another with --port";
        return false;
    }
    if (!ec) a.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        error = "cannot listen on " + host + ":" + std::to_string(port) + ": " + ec.message();
        return false;
    }
    // Asked of the socket, because with port 0 the system chose the number.
    _impl->port = a.local_endpoint().port();
    return true;
}

int HttpServer::Port() const {
    return _impl->port;
}

// The calling thread runs the first loop, and every other loop gets a thread of its own. The first
// needs no guard: the pending accept, or the timer that retries it, keeps it running.
void HttpServer::Run() {
    _impl->Accept();
    std::vector<std::thread> threads;
    // The other loops have nothing to do until a connection comes; keep them waiting for one.
    std::vector<asio::executor_work_guard<asio::io_context::executor_type>> guards;
    for (std::size_t i = 1; i < _impl->loops.size(); ++i) {
        guards.push_back(asio::make_work_guard(*_impl->loops[i]));
        threads.emplace_back([this, i] { _impl->loops[i]->run(); });
    }
    _impl->io.run();
    for (auto& g : guards) g.reset();
    for (std::size_t i = 1; i < _impl->loops.size(); ++i) _impl->loops[i]->stop();
    for (auto& t : threads) t.join();
}

// Posted to the first loop because the acceptor is used there and must not be touched from two
// threads at once. The call returns immediately; Run ends later.
void HttpServer::Stop() {
    asio::post(_impl->io, [impl = _impl.get()] {
        impl->stopping = true;
        beast::error_code ignored;
        impl->acceptor.close(ignored);
        impl->StopWhenQuiet(std::chrono::steady_clock::now() + std::chrono::seconds(1));
    });
}

// f runs on the first loop, so a slow f holds up accepting and that loop's connections. If the
// loop stops before the time is up, f is not called.
void HttpServer::After(int ms, std::function<void()> f) {
    auto timer = std::make_shared<asio::steady_timer>(_impl->io, std::chrono::milliseconds(ms));
    timer->async_wait([timer, f = std::move(f)](beast::error_code) { f(); });
}

}  // namespace tbserver
