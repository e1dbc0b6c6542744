#include "tools/server/EndpointServer.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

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
constexpr std::size_t kMaxServedBytes = 64u * 1024u * 1024u;
constexpr const char* kPromoPath = "/rest/games/getPromoList/";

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

HttpAnswer Text(int status, const std::string& text) {
    HttpAnswer a;
    a.status = status;
    a.body = text + "\n";
    return a;
}

// Nothing on the page comes from elsewhere, and the browser must not guess types.
void PageHeaders(HttpAnswer& a) {
    a.headers = {{"Content-Security-Policy",
                  "default-src 'none'; script-src 'self'; style-src 'self'; connect-src 'self'; "
                  "img-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
                 {"X-Content-Type-Options", "nosniff"},
                 {"Referrer-Policy", "no-referrer"},
                 {"Cache-Control", "no-store"}};
}

int Hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The path of a target, percent escapes decoded; a broken escape stays as it is.
std::string DecodedPath(const std::string& target) {
    std::string raw = target.substr(0, target.find('?')), out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        int hi = 0, lo = 0;
        if (raw[i] == '%' && i + 2 < raw.size() && (hi = Hex(raw[i + 1])) >= 0 &&
            (lo = Hex(raw[i + 2])) >= 0) {
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += raw[i];
        }
    }
    return out;
}

// "A/B/C" with three non-empty segments of at most 256 bytes.
bool ThreeSegments(const std::string& rest, std::string& last) {
    std::size_t a = rest.find('/'), b = a == std::string::npos ? a : rest.find('/', a + 1);
    if (b == std::string::npos || rest.find('/', b + 1) != std::string::npos) return false;
    std::size_t lens[] = {a, b - a - 1, rest.size() - b - 1};
    for (std::size_t n : lens)
        if (n == 0 || n > 256) return false;
    last = rest.substr(b + 1);
    return true;
}

}  // namespace

EndpointServer::EndpointServer(ServerConfig config, MetricStore& store, PromoCatalogue& catalogue,
                               Faults& faults)
    : _config(std::move(config)),
      _store(store),
      _catalogue(catalogue),
      _faults(faults),
      _limiter(_config.rate, _config.burst) {
    HttpLimits limits;
    limits.maxTarget = _config.maxUrl;
    limits.maxHeaderBytes = _config.maxHeaderBytes;
    limits.maxBody = 1024;
    limits.idleSeconds = _config.idleSeconds;
    limits.threads = _config.threads;
    HttpServer::Logger logger;
    if (!_config.quiet)
        logger = [](const HttpRequest& req, int status) {
            ServerLog::Info(EscapeForLog(req.method, 16) + " " + EscapeForLog(req.target) + " " +
                            std::to_string(status) + " " + EscapeForLog(req.remoteAddr));
        };
    _server = std::make_unique<HttpServer>(
        limits, [this](HttpRequest req, Respond respond) { Handle(std::move(req), respond); },
        std::move(logger));
    _summaryThread = std::thread([this] {
        for (;;) {
            std::deque<Respond> waiting;
            {
                std::unique_lock lock(_summaryMutex);
                _summaryWake.wait(lock,
                                  [this] { return _summaryStop || !_summaryWaiting.empty(); });
                if (_summaryStop) break;
                waiting.swap(_summaryWaiting);
            }
            // One reading answers everyone who asked while the last one ran.
            nlohmann::json summary;
            std::string error;
            HttpAnswer a;
            if (SummarizeStore(_config.summaryStore, summary, error)) {
                a.contentType = "application/json";
                a.body = SummaryJson(summary);
            } else {
                ServerLog::Error("The summary cannot be read: " + EscapeForLog(error));
                a = Text(500, "the summary cannot be read");
            }
            PageHeaders(a);
            for (auto& respond : waiting) respond(a);
        }
    });
}

EndpointServer::~EndpointServer() {
    {
        std::lock_guard lock(_summaryMutex);
        _summaryStop = true;
    }
    _summaryWake.notify_all();
    _summaryThread.join();
}

// Meaningful only after Bind has succeeded: until then the port is -1, and with a configured port
// of 0 the real one is known only from the bind.
std::string EndpointServer::BaseUrl() const {
    return std::string(_config.http ? "http" : "https") + "://127.0.0.1:" + std::to_string(_port);
}

bool EndpointServer::Bind(std::string& error) {
    if (!_config.http && !_server->UseTls(_config.cert, _config.key, error)) return false;
    if (!_server->Bind("127.0.0.1", _config.port, error)) return false;
    _port = _server->Port();
    return true;
}

void EndpointServer::Run() {
    _server->Run();
}

void EndpointServer::Stop() {
    _server->Stop();
}

bool EndpointServer::Refuse(const HttpRequest& req, Respond& respond) {
    auto now = RateLimiter::Clock::now();
    if (!_limiter.Allow(req.remoteAddr, now)) {
        HttpAnswer a = Text(429, "too many requests");
        a.headers.emplace_back("Retry-After", "1");
        respond(std::move(a));
        if (_limiter.ShouldLogRefusal(req.remoteAddr, now))
            ServerLog::Warning("Refused: too many requests from " + EscapeForLog(req.remoteAddr) +
                               " (further refusals this second are not logged)");
        return true;
    }
    if (req.target.size() > _config.maxUrl) {
        respond(Text(414, "request target too long"));
        ServerLog::Warning("Refused: a request target of " + std::to_string(req.target.size()) +
                           " bytes (at most " + std::to_string(_config.maxUrl) +
                           "): " + EscapeForLog(req.target, 120));
        return true;
    }
    std::size_t bytes = 0;
    for (const auto& [name, value] : req.headers) bytes += name.size() + value.size() + 4;
    if (req.headers.size() > _config.maxHeaders || bytes > _config.maxHeaderBytes) {
        respond(Text(431, "request headers too large"));
        ServerLog::Warning("Refused: " + std::to_string(req.headers.size()) + " headers of " +
                           std::to_string(bytes) + " bytes for " + EscapeForLog(req.target, 120));
        return true;
    }
    // Only GET: a HEAD would reach the metric handler and be recorded like a GET.
    if (req.method != "GET") {
        HttpAnswer a = Text(405, "only GET");
        a.headers.emplace_back("Allow", "GET");
        respond(std::move(a));
        ServerLog::Warning("Refused: method " + EscapeForLog(req.method, 16) + " for " +
                           EscapeForLog(req.target, 120));
        return true;
    }
    return false;
}

void EndpointServer::AfterFaults(Route route, Respond respond, std::function<void(Respond)> then) {
    auto go = [this, route, respond = std::move(respond), then = std::move(then)]() mutable {
        if (_faults.NextFails(route)) {
            respond(Text(500, "injected failure"));
            return;
        }
        then(std::move(respond));
    };
    int slow = _faults.Of(route).slowMs;
    if (slow > 0)
        _server->After(slow, std::move(go));
    else
        go();
}

HttpAnswer EndpointServer::Body(Route route, std::string body, const char* type) {
    HttpAnswer a;
    a.contentType = type;
    a.body = std::move(body);
    a.cut = _faults.Of(route).cut;
    return a;
}

HttpAnswer EndpointServer::File(Route route, const std::string& path, const char* type) {
    const std::string& bad = _faults.Of(route).badFile;
    const std::string& source = bad.empty() ? path : bad;
    std::string body;
    if (!ReadBytes(source, body)) {
        ServerLog::Error("Cannot read " + EscapeForLog(source) + " (or it is over 64 MiB)");
        return Text(500, "the file to serve cannot be read");
    }
    return Body(route, std::move(body), type);
}

std::string EndpointServer::BaseFor(const HttpRequest& req) const {
    std::string port = std::to_string(_port);
    std::string host = req.Header("Host");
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

void EndpointServer::Summary(Respond respond) {
    {
        std::lock_guard lock(_summaryMutex);
        _summaryWaiting.push_back(std::move(respond));
    }
    _summaryWake.notify_one();
}

void EndpointServer::Handle(HttpRequest req, Respond respond) {
    if (Refuse(req, respond)) return;
    Dispatch(req, DecodedPath(req.target), std::move(respond));
}

void EndpointServer::Dispatch(const HttpRequest& req, const std::string& path, Respond respond) {
    for (std::size_t i = 0; i < kPageFileCount; ++i) {
        const PageFile& f = kPageFiles[i];
        if (path != f.path) continue;
        HttpAnswer a;
        a.contentType = f.contentType;
        a.body = std::string(f.Text());
        PageHeaders(a);
        respond(std::move(a));
        return;
    }
    if (path == "/api/summary") {
        Summary(std::move(respond));
        return;
    }
    // A route's answer is noted once it is known, so the page counts what was handed out.
    auto noting = [this](const char* route, std::string device, Respond answer) {
        return [this, route, device = std::move(device), answer](HttpAnswer a) {
            Note(route, device, a.status);
            answer(std::move(a));
        };
    };
    if (path == LevelLoader::kPath) {
        AfterFaults(Route::Levels, noting("levels", "", std::move(respond)), [this](Respond r) {
            r(File(Route::Levels, _config.levels, "application/json"));
        });
        return;
    }
    std::string device;
    if (path.rfind(kPromoPath, 0) == 0 &&
        ThreeSegments(path.substr(std::strlen(kPromoPath)), device)) {
        std::string base = BaseFor(req);
        AfterFaults(Route::Promo, noting("catalogue", device, std::move(respond)),
                    [this, base](Respond r) {
                        if (!_faults.Of(Route::Promo).badFile.empty())
                            r(File(Route::Promo, "", "application/json"));
                        else
                            r(Body(Route::Promo, _catalogue.Rewritten(base), "application/json"));
                    });
        return;
    }
    if (path.rfind(kVideoPath, 0) == 0) {
        Respond noted = noting("video", "", std::move(respond));
        std::string name = path.substr(std::strlen(kVideoPath));
        std::error_code ec;
        fs::path folder = fs::weakly_canonical(_config.videos, ec);
        fs::path file = fs::weakly_canonical(folder / name, ec);
        // Only a plain name, and only a file that really lies in the video folder.
        if (!IsServableName(name) || ec || file.parent_path() != folder ||
            !fs::is_regular_file(file, ec)) {
            ServerLog::Warning("Refused: no video " + EscapeForLog(name, 140));
            noted(Text(404, "no such video"));
            return;
        }
        AfterFaults(Route::Video, std::move(noted),
                    [this, file](Respond r) { r(File(Route::Video, file.string(), "video/mp4")); });
        return;
    }
    const auto& metricPaths = MetricPaths();
    if (std::find(metricPaths.begin(), metricPaths.end(),
                  req.target.substr(0, req.target.find('?'))) != metricPaths.end()) {
        MetricRecord record;
        std::string error;
        if (!ReadMetricRequest(req.target, record, error)) {
            ServerLog::Warning("Refused a metric request with " + error + ": " +
                               EscapeForLog(req.target, 160));
            respond(Text(400, "not a metric request: " + error));
            return;
        }
        // A failed one is refused, so not recorded.
        AfterFaults(Route::Metrics, std::move(respond),
                    [this, record = std::move(record)](Respond r) mutable {
                        record.receivedMs = NowMs();
                        bool cut = _faults.Of(Route::Metrics).cut;
                        _store.Record(std::move(record), [r, cut](bool stored) {
                            if (!stored) {
                                r(Text(503, "not stored"));
                                return;
                            }
                            HttpAnswer a;
                            a.body = "OK\n";
                            a.cut = cut;
                            r(std::move(a));
                        });
                    });
        return;
    }
    respond(Text(404, "no such page"));
}

}  // namespace tbserver
