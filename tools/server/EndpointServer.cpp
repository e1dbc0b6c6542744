/*
 * Answers the game's requests and the report page through one httplib server, plain or TLS. Bind
 * creates the server, sets its limits, registers the handlers and takes the port; Run then blocks
 * until Stop, so Bind must have succeeded first. A request passes Refuse before its handler sees
 * it. The game's routes then go through Faulted, which may delay or fail them, and send their body
 * through SetBody, which may cut it short; the page and its summary skip both. Metrics end up in
 * the store as records, while the other game routes leave a note there.
 */
#include "tools/server/EndpointServer.h"

#include <httplib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "gameplay/LevelLoader.h"
#include "tools/server/MetricRequest.h"
#include "tools/server/MetricStore.h"
#include "tools/server/PageFiles.h"
#include "tools/server/PromoCatalogue.h"
#include "tools/server/ServerLog.h"
#include "tools/server/Summary.h"

namespace tbserver {
namespace {

namespace fs = std::filesystem;
// A served file is read into memory whole for each request, so this also bounds what one answer
// can take.
constexpr std::size_t kMaxServedBytes = 64u * 1024u * 1024u;

std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Succeeds only when the number of bytes read equals the size asked for beforehand, so a file that
// shrinks in between is reported as unreadable and not served short. An empty file succeeds with
// an empty body.
bool ReadBytes(const std::string& path, std::string& out) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    if (ec || size > kMaxServedBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.resize(static_cast<std::size_t>(size));
    in.read(out.data(), static_cast<std::streamsize>(size));
    return static_cast<std::size_t>(in.gcount()) == size;
}

// Nothing on the page comes from elsewhere, and the browser must not guess types.
void PageHeaders(httplib::Response& res) {
    // Everything is denied first, then scripts, styles, images and fetches are allowed from this
    // server alone. Inline scripts and styles stay blocked, so the page has to keep them in files
    // of their own.
    res.set_header("Content-Security-Policy",
                   "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
                   "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'");
    res.set_header("X-Content-Type-Options", "nosniff");
    res.set_header("Referrer-Policy", "no-referrer");
    res.set_header("Cache-Control", "no-store");
}

void Text(httplib::Response& res, int status, const std::string& text) {
    res.status = status;
    res.set_content(text + "\n", "text/plain; charset=utf-8");
}

}  // namespace

// The limiter is built from _config, not from the parameter, which has been moved from by then;
// this relies on _config being declared before _limiter. The store, catalogue and faults are held
// by reference and must outlive the server.
EndpointServer::EndpointServer(ServerConfig config, MetricStore& store, PromoCatalogue& catalogue,
                               Faults& faults)
    : _config(std::move(config)),
      _store(store),
      _catalogue(catalogue),
      _faults(faults),
      _limiter(_config.rate, _config.burst) {}

// Defined here because the header only forward-declares httplib::Server, and the unique_ptr needs
// the complete type to delete it.
EndpointServer::~EndpointServer() = default;

// Meaningful only after Bind has succeeded: until then the port is -1, and with a configured port
// of 0 the real one is known only from the bind.
std::string EndpointServer::BaseUrl() const {
    return std::string(_config.http ? "http" : "https") + "://127.0.0.1:" + std::to_string(_port);
}

bool EndpointServer::Bind(std::string& error) {
    if (_config.http) {
        _server = std::make_unique<httplib::Server>();
    } else {
        auto ssl = std::make_unique<httplib::SSLServer>(_config.cert.c_str(), _config.key.c_str());
        if (!ssl->is_valid()) {
            error = "cannot use the certificate " + _config.cert + " and key " + _config.key +
                    " (scripts/serve makes them; --http serves plain HTTP)";
            return false;
        }
        _server = std::move(ssl);
    }
    // Only GET is answered and no handler reads a body, so a small limit is enough.
    _server->set_payload_max_length(1024);
    _server->set_read_timeout(5, 0);
    _server->set_write_timeout(5, 0);
    _server->set_keep_alive_max_count(1000);
    // A stop waits for idle keep-alive connections, but a short idle close races the client
    // reusing the connection ("Send failure: Broken pipe" on a loaded machine).
    _server->set_keep_alive_timeout(5);
    // The header and the body go out as separate writes; without this each answer waits for a
    // delayed acknowledgement.
    _server->set_tcp_nodelay(true);
    // Handlers are registered before the port is taken, so no request can arrive at a server
    // without them.
    Routes();
    // The two calls report differently: bind_to_any_port returns the port it chose, while
    // bind_to_port returns only whether it worked. Both are brought to one form, a port or -1, so
    // 8443 gives 8443 when free and -1 when taken.
    _port = _config.port == 0
                ? _server->bind_to_any_port("127.0.0.1")
                : (_server->bind_to_port("127.0.0.1", _config.port) ? _config.port : -1);
    if (_port <= 0) {
        error = "cannot listen on 127.0.0.1:" + std::to_string(_config.port);
        return false;
    }
    return true;
}

void EndpointServer::Run() {
    _server->listen_after_bind();
}

// Does nothing before Bind has created a server. Run blocks its caller, so the stop has to come
// from elsewhere.
void EndpointServer::Stop() {
    if (_server) _server->stop();
}

// Returns true when it has filled in the answer, and the request then reaches no handler. The rate
// check comes first, so requests refused further down count against the client's rate as well.
bool EndpointServer::Refuse(const httplib::Request& req, httplib::Response& res) {
    auto now = RateLimiter::Clock::now();
    if (!_limiter.Allow(req.remote_addr, now)) {
        res.set_header("Retry-After", "1");
        Text(res, 429, "too many requests");
        if (_limiter.ShouldLogRefusal(req.remote_addr, now))
            ServerLog::Warning("Refused: too many requests from " + EscapeForLog(req.remote_addr) +
                               " (further refusals this second are not logged)");
        return true;
    }
    if (req.target.size() > _config.maxUrl) {
        Text(res, 414, "request target too long");
        ServerLog::Warning("Refused: a request target of " + std::to_string(req.target.size()) +
                           " bytes (at most " + std::to_string(_config.maxUrl) +
                           "): " + EscapeForLog(req.target, 120));
        return true;
    }
    std::size_t bytes = 0;
    for (const auto& [name, value] : req.headers) bytes += name.size() + value.size() + 4;
    if (req.headers.size() > _config.maxHeaders || bytes > _config.maxHeaderBytes) {
        Text(res, 431, "request headers too large");
        ServerLog::Warning("Refused: " + std::to_string(req.headers.size()) + " headers of " +
                           std::to_string(bytes) + " bytes for " + EscapeForLog(req.target, 120));
        return true;
    }
    // Only GET: a HEAD would reach the metric handler and be recorded like a GET.
    if (req.method != "GET") {
        res.set_header("Allow", "GET");
        Text(res, 405, "only GET");
        ServerLog::Warning("Refused: method " + EscapeForLog(req.method, 16) + " for " +
                           EscapeForLog(req.target, 120));
        return true;
    }
    return false;
}

// The delay comes before the failure, so a route with both faults fails slowly. NextFails advances
// a counter, so call this once per request; after true the 500 is already set and the caller must
// leave the body alone.
bool EndpointServer::Faulted(Route route, httplib::Response& res) {
    const RouteFaults& f = _faults.Of(route);
    if (f.slowMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(f.slowMs));
    if (_faults.NextFails(route)) {
        Text(res, 500, "injected failure");
        return true;
    }
    return false;
}

void EndpointServer::SetBody(Route route, httplib::Response& res, std::string body,
                             const char* type) {
    if (!_faults.Of(route).cut || body.empty()) {
        res.set_content(std::move(body), type);
        return;
    }
    // The length announced is the whole body's; the connection drops after half of it.
    auto shared = std::make_shared<std::string>(std::move(body));
    // The provider may run after this function has returned, so the body is shared with it. For
    // 1000 bytes the first call sends at most 500, and the call at offset 500 returns false, which
    // makes the library drop the connection. A body of one byte has a half of 0 and sends nothing.
    std::size_t half = shared->size() / 2;
    res.set_content_provider(
        shared->size(), type,
        [shared, half](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            if (offset >= half) return false;
            sink.write(shared->data() + offset, std::min(length, half - offset));
            return true;
        });
}

// A bad file replaces the path but still goes through SetBody, so both faults can apply to one
// answer. On false the 500 is already set.
bool EndpointServer::ServeFile(Route route, const std::string& path, const char* type,
                               httplib::Response& res) {
    const std::string& bad = _faults.Of(route).badFile;
    const std::string& source = bad.empty() ? path : bad;
    std::string body;
    if (!ReadBytes(source, body)) {
        ServerLog::Error("Cannot read " + EscapeForLog(source) + " (or it is over 64 MiB)");
        Text(res, 500, "the file to serve cannot be read");
        return false;
    }
    SetBody(route, res, std::move(body), type);
    return true;
}

std::string EndpointServer::BaseFor(const httplib::Request& req) const {
    std::string port = std::to_string(_port);
    std::string host = req.get_header_value("Host");
    std::string scheme = _config.http ? "http://" : "https://";
    for (const char* name : {"127.0.0.1:", "localhost:", "[::1]:"})
        if (host == name + port) return scheme + host;
    return scheme + "127.0.0.1:" + port;
}

// The device is empty for the routes whose requests don't name one.
void EndpointServer::Note(const char* route, const std::string& device, int status) {
    ServedRecord r;
    r.receivedMs = NowMs();
    r.route = route;
    r.deviceId = device;
    r.status = status;
    _store.Note(std::move(r));
}

// The handlers capture this, so the EndpointServer must stay alive for as long as Run is serving.
void EndpointServer::Routes() {
    httplib::Server& s = *_server;
    s.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
        return Refuse(req, res) ? httplib::Server::HandlerResponse::Handled
                                : httplib::Server::HandlerResponse::Unhandled;
    });
    if (!_config.quiet) {
        s.set_logger([](const httplib::Request& req, const httplib::Response& res) {
            ServerLog::Info(EscapeForLog(req.method, 16) + " " + EscapeForLog(req.target) + " " +
                            std::to_string(res.status) + " " + EscapeForLog(req.remote_addr));
        });
    }

    for (std::size_t i = 0; i < kPageFileCount; ++i) {
        const PageFile& f = kPageFiles[i];
        // f refers to an element of kPageFiles, so the captured reference stays bound to that
        // element after the loop has moved on.
        s.Get(f.path, [&f](const httplib::Request&, httplib::Response& res) {
            PageHeaders(res);
            res.set_content(std::string(f.Text()), f.contentType);
        });
    }
    s.Get("/api/summary", [this](const httplib::Request&, httplib::Response& res) {
        nlohmann::json summary;
        std::string error;
        PageHeaders(res);
        // Reads the database file anew for each request instead of asking _store. The page headers
        // are set before it, so the error answer carries them too.
        if (!SummarizeFile(_config.db, summary, error)) {
            ServerLog::Error("The summary cannot be read: " + EscapeForLog(error));
            Text(res, 500, "the summary cannot be read");
            return;
        }
        res.set_content(SummaryJson(summary), "application/json");
    });

    s.Get(LevelLoader::kPath, [this](const httplib::Request&, httplib::Response& res) {
        if (Faulted(Route::Levels, res)) {
            Note("levels", "", res.status);
            return;
        }
        ServeFile(Route::Levels, _config.levels, "application/json", res);
        Note("levels", "", res.status);
    });

    s.Get(R"(/rest/games/getPromoList/([^/]{1,256})/([^/]{1,256})/([^/]{1,256}))",
          [this](const httplib::Request& req, httplib::Response& res) {
              // Match 0 is the whole path; the device is the third of the three segments, each 1
              // to 256 characters without a slash.
              std::string device = req.matches[3];
              if (!Faulted(Route::Promo, res)) {
                  // The empty path is never opened: ServeFile takes the bad file whenever one is
                  // set. Otherwise the catalogue is rewritten per request, as its video addresses
                  // depend on the Host.
                  if (!_faults.Of(Route::Promo).badFile.empty())
                      ServeFile(Route::Promo, "", "application/json", res);
                  else
                      SetBody(Route::Promo, res, _catalogue.Rewritten(BaseFor(req)),
                              "application/json");
              }
              Note("catalogue", device, res.status);
          });

    s.Get(std::string(kVideoPath) + "([^/]+)",
          [this](const httplib::Request& req, httplib::Response& res) {
              std::string name = req.matches[1];
              std::error_code ec;
              fs::path folder = fs::weakly_canonical(_config.videos, ec);
              // Resolving links and ".." first is what gives the parent check its meaning: a link
              // in the folder that points elsewhere gets another parent and a 404.
              fs::path file = fs::weakly_canonical(folder / name, ec);
              // Only a plain name, and only a file that really lies in the video folder.
              if (!IsServableName(name) || ec || file.parent_path() != folder ||
                  !fs::is_regular_file(file, ec)) {
                  ServerLog::Warning("Refused: no video " + EscapeForLog(name, 140));
                  Text(res, 404, "no such video");
                  Note("video", "", res.status);
                  return;
              }
              // Unknown names have returned by now, so they don't use up a turn of the failure
              // count.
              if (!Faulted(Route::Video, res))
                  ServeFile(Route::Video, file.string(), "video/mp4", res);
              Note("video", "", res.status);
          });

    for (const std::string& path : MetricPaths()) {
        s.Get(path, [this](const httplib::Request& req, httplib::Response& res) {
            MetricRecord record;
            std::string error;
            // Parsed before the fault is applied, so a malformed request gets its 400 and doesn't
            // advance the failure count.
            if (!ReadMetricRequest(req.target, record, error)) {
                ServerLog::Warning("Refused a metric request with " + error + ": " +
                                   EscapeForLog(req.target, 160));
                Text(res, 400, "not a metric request: " + error);
                return;
            }
            if (Faulted(Route::Metrics, res)) return;  // refused, so not recorded
            record.receivedMs = NowMs();
            if (!_store.Record(std::move(record))) {
                Text(res, 503, "not stored");
                return;
            }
            // The record is already stored here, so a cut fault breaks only the answer: the game
            // sees a failed request for a metric that was kept.
            SetBody(Route::Metrics, res, "OK\n", "text/plain");
        });
    }
}

}  // namespace tbserver
