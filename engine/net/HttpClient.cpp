#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequests.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <exception>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/log/Log.h"
#include "engine/net/CurlLibrary.h"

namespace engine {

namespace {

using Clock = std::chrono::steady_clock;

// Kept open for later requests, over all hosts; each host is capped by maxHostConnections.
constexpr long kKeptConnections = 16;

bool IsHttpUrl(const std::string& url) {
    auto lower = [&](size_t n) {
        std::string s = url.substr(0, n);
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    return lower(7) == "http://" || lower(8) == "https://";
}

// A file that cannot be opened and an empty one both give an empty string; callers treat the two
// alike.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

struct HttpClient::Transfer {
    RequestId id = 0;
    std::string url;
    HttpOptions options;
    bool bytes = false;
    const curl::Api* api = nullptr;  // set with easy
    CURL* easy = nullptr;
    std::string body;
    std::string statusLine;
    bool overCap = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    HttpResponse text;
    HttpBytesResponse data;
    Clock::time_point started;  // when the first attempt was queued
    bool retried = false;
    // Of the attempt under way: a connection was ready for the request, and the attempt opened
    // it itself (else it was kept from an earlier transfer).
    bool connected = false;
    bool openedConnection = false;

    // Covers transfers that never reach Finish, such as cancelled ones. Their handle must be out
    // of the multi handle before this runs.
    ~Transfer() {
        if (easy) api->easy_cleanup(easy);
    }

    static size_t OnBody(char* ptr, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t n = size * count;
        // With maxBytes 1000 and 900 bytes held, a chunk of 200 aborts, while one of 100 just
        // fits. The count is needed even with the size option set in Run, since a server need not
        // announce a length. overCap lets Finish tell this abort from other write errors.
        if (t->body.size() + n > t->options.maxBytes) {
            t->overCap = true;
            return 0;  // aborts the transfer
        }
        t->body.append(ptr, n);
        return n;
    }

    static size_t OnHeader(char* ptr, size_t size, size_t count, void* self) {
        auto* t = static_cast<Transfer*>(self);
        size_t n = size * count;
        // libcurl does not end the header with a null byte, so the length has to come from n.
        std::string_view line(ptr, n);
        // Every response of a redirect chain starts with its status line; the last one counts.
        if (line.starts_with("HTTP/")) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
                line.remove_suffix(1);
            // It reaches the log: the server chooses every byte of it.
            t->statusLine = Printable(line, 120);
        }
        return n;
    }

    static int OnSocket(void* self, curl_socket_t, curlsocktype purpose) {
        if (purpose == CURLSOCKTYPE_IPCXN) static_cast<Transfer*>(self)->openedConnection = true;
        return CURL_SOCKOPT_OK;
    }

    static int OnConnected(void* self, char*, char*, int, int) {
        static_cast<Transfer*>(self)->connected = true;
        return CURL_PREREQFUNC_OK;
    }
};

HttpClient::HttpClient(HttpOptions defaults) : _defaults(std::move(defaults)) {
    // Copied once, so later changes to the settings do not reach this client. The worker starts
    // after these fields are set, as it reads them without a lock.
    const curl::WorkerSettings settings = curl::GetWorkerSettings();
    _library = settings.library;
    _idleWaitMs = settings.idleWaitMs;
    // Loading the library, the CA files and the transfer queue all happen on the worker.
    _worker = std::thread([this] { Run(); });
}

HttpClient::~HttpClient() {
    _stop = true;
    {
        std::lock_guard lock(_mutex);
        if (_multi) _api->multi_wakeup(_multi);
    }
    if (_worker.joinable()) _worker.join();
    // Whatever was not sent or answered by now is lost; say how much, for whoever reads the log.
    http::SayDropped(_abandoned + _incoming.size());
}

HttpClient::RequestId HttpClient::Start(const std::string& url, const HttpOptions& options,
                                        TextDone text, BytesDone bytes) {
    auto t = std::make_unique<Transfer>();
    t->url = url;
    t->options = options;
    t->bytes = static_cast<bool>(bytes);
    std::lock_guard lock(_mutex);
    RequestId id = _nextId++;
    t->id = id;
    // Filed under the same lock as the queueing below, so Poll cannot meet a result whose
    // callbacks are not there yet.
    _callbacks.emplace(id, Callbacks{std::move(text), std::move(bytes)});
    // A request that cannot be sent still goes through _done. Its callback runs from Poll like any
    // other, not from inside GetText or GetBytes.
    if (!IsHttpUrl(url) || !_failure.empty()) {
        std::string error =
            _failure.empty() ? "Unsupported URL (only http and https): " + url : _failure;
        t->text.error = error;
        t->data.error = error;
        _done.push_back(std::move(t));
        return id;
    }
    _incoming.push_back(std::move(t));
    // _multi is null until the worker is ready. A request queued before that needs no wake-up,
    // because the worker's first pass takes it.
    if (_multi) _api->multi_wakeup(_multi);
    return id;
}

// Erasing the callbacks is what silences the request. The id passed to the worker only lets it
// drop the transfer early. An id that is unknown or already delivered is ignored.
void HttpClient::Cancel(RequestId id) {
    Callbacks dropped;
    {
        std::lock_guard lock(_mutex);
        auto it = _callbacks.find(id);
        if (it == _callbacks.end()) return;
        dropped = std::move(it->second);
        _callbacks.erase(it);
        if (_failure.empty()) {  // else there is no worker to tell
            _cancelled.push_back(id);
            if (_multi) _api->multi_wakeup(_multi);
        }
    }
    // dropped goes out of scope here, outside the lock: its captures may do anything.
}

std::size_t HttpClient::Pending() const {
    std::lock_guard lock(_mutex);
    // Counts requests whose callbacks neither Poll nor Cancel has taken, so finished results that
    // still wait for Poll are included.
    return _callbacks.size();
}

int HttpClient::Poll() {
    std::deque<std::unique_ptr<Transfer>> ready;
    {
        std::lock_guard lock(_mutex);
        ready.swap(_done);
    }
    int ran = 0;
    for (auto& t : ready) {
        Callbacks cb;
        {
            std::lock_guard lock(_mutex);
            auto it = _callbacks.find(t->id);
            if (it == _callbacks.end()) continue;  // cancelled
            cb = std::move(it->second);
            _callbacks.erase(it);
        }
        ++ran;
        http::Complete(cb.text, cb.bytes, t->text, std::move(t->data), t->url);
    }
    return ran;
}

// Sets _failure and empties _incoming under one lock. A request is either queued already and
// failed here, or comes later and is failed by Start, so none waits for a worker that has ended.
void HttpClient::FailAll(std::string error) {
    std::lock_guard lock(_mutex);
    _failure = std::move(error);
    for (auto& t : _incoming) {
        t->text.error = t->data.error = _failure;
        _done.push_back(std::move(t));
    }
    _incoming.clear();
    _cancelled.clear();
}

void HttpClient::LoadCaBundle(const curl::Api& api) {
    // An empty _caBundle leaves each transfer with libcurl's default certificates.
    if (_defaults.caFile.empty()) return;
    std::string extra = ReadFile(_defaults.caFile);
    if (extra.empty()) {
        Log::Error("HTTP: CA file " + _defaults.caFile +
                   " cannot be read; only the system certificates are trusted");
        return;
    }
    // libcurl takes one bundle, so the system's and ours go in together.
    std::string system;
    // This handle sends nothing; it exists only to ask libcurl for its default CA file. The path
    // is used before the cleanup because libcurl owns the string.
    if (CURL* probe = api.easy_init()) {
        char* path = nullptr;
        if (api.easy_getinfo(probe, CURLINFO_CAINFO, &path) == CURLE_OK && path)
            system = ReadFile(path);
        api.easy_cleanup(probe);
    }
    // The line breaks keep the END line of one file and the BEGIN line of the next apart when a
    // file lacks a final newline.
    _caBundle = system + "\n" + extra + "\n";
}

void HttpClient::Run() {
    const curl::Library& library = curl::Load(_library);
    if (!library.api) {
        FailAll(library.error);
        return;
    }
    const curl::Api& api = *library.api;
    CURLM* multi = api.multi_init();
    if (!multi) {
        Log::Error("HTTP: cannot create the transfer queue; requests will fail");
        FailAll("HTTP: cannot create the transfer queue");
        return;
    }
    LoadCaBundle(api);
    api.multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS,
                     std::max(1L, _defaults.maxHostConnections));
    api.multi_setopt(multi, CURLMOPT_MAXCONNECTS, kKeptConnections);
    // New connections resume an earlier TLS session instead of a full handshake.
    CURLSH* share = api.share_init();
    if (share) api.share_setopt(share, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
    {
        // From here on callers wake the worker; whatever they queued before is taken below.
        std::lock_guard lock(_mutex);
        _api = &api;
        _multi = multi;
    }
    std::unordered_map<RequestId, std::unique_ptr<Transfer>> active;

    auto setup = [&api, share](Transfer* t) {
        CURL* e = api.easy_init();
        if (!e) return false;
        t->api = &api;
        t->easy = e;
        auto set = api.easy_setopt;
        set(e, CURLOPT_URL, t->url.c_str());
        set(e, CURLOPT_PRIVATE, t);
        set(e, CURLOPT_NOSIGNAL, 1L);
        set(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
        set(e, CURLOPT_PROTOCOLS_STR, "http,https");
        set(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        set(e, CURLOPT_FOLLOWLOCATION, 1L);
        set(e, CURLOPT_MAXREDIRS, 5L);
        // Loopback never goes through a proxy the environment may name.
        set(e, CURLOPT_NOPROXY, "127.0.0.1,localhost,::1");
        set(e, CURLOPT_CONNECTTIMEOUT_MS, t->options.connectTimeoutMs);
        set(e, CURLOPT_LOW_SPEED_LIMIT, 1L);
        set(e, CURLOPT_LOW_SPEED_TIME, t->options.stallTimeoutSeconds);
        set(e, CURLOPT_TIMEOUT, t->options.totalTimeoutSeconds);
        set(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(t->options.maxBytes));
        set(e, CURLOPT_SSL_VERIFYPEER, 1L);
        set(e, CURLOPT_SSL_VERIFYHOST, 2L);
        // Through the variadic call the callbacks must arrive as exactly libcurl's types.
        set(e, CURLOPT_WRITEFUNCTION, static_cast<curl_write_callback>(&Transfer::OnBody));
        set(e, CURLOPT_WRITEDATA, t);
        set(e, CURLOPT_HEADERFUNCTION, static_cast<curl_write_callback>(&Transfer::OnHeader));
        set(e, CURLOPT_HEADERDATA, t);
        if (share) set(e, CURLOPT_SHARE, share);
        // A kept connection whose peer vanished is found out, not waited on for good.
        set(e, CURLOPT_TCP_KEEPALIVE, 1L);
        set(e, CURLOPT_SOCKOPTFUNCTION, static_cast<curl_sockopt_callback>(&Transfer::OnSocket));
        set(e, CURLOPT_SOCKOPTDATA, t);
        set(e, CURLOPT_PREREQFUNCTION, static_cast<curl_prereq_callback>(&Transfer::OnConnected));
        set(e, CURLOPT_PREREQDATA, t);
        return true;
    };

    // A kept connection may have died unseen (the server's idle close, a phone that lost its
    // route). A request that fails on one before any answer came says nothing about the
    // request, so it gets one more try on a connection of its own, within what is left of its
    // time. An answer, even one cut short, means the connection was alive: that is final.
    auto retry = [&api, multi](Transfer* t, CURLcode code) {
        if (code == CURLE_OK || t->retried || !t->connected || t->openedConnection) return false;
        long status = 0;
        api.easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        if (status != 0) return false;
        const auto left =
            std::chrono::seconds(t->options.totalTimeoutSeconds) - (Clock::now() - t->started);
        if (left < std::chrono::seconds(1)) return false;
        api.easy_setopt(t->easy, CURLOPT_FRESH_CONNECT, 1L);
        api.easy_setopt(
            t->easy, CURLOPT_TIMEOUT_MS,
            static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(left).count()));
        if (api.multi_add_handle(multi, t->easy) != CURLM_OK) return false;
        t->retried = true;
        t->connected = t->openedConnection = false;
        t->statusLine.clear();
        t->errorBuffer[0] = '\0';
        return true;
    };

    while (!_stop) {
        std::vector<std::unique_ptr<Transfer>> incoming;
        std::vector<RequestId> cancelled;
        {
            std::lock_guard lock(_mutex);
            incoming.swap(_incoming);
            cancelled.swap(_cancelled);
        }
        for (auto& t : incoming) {
            if (!setup(t.get())) {
                t->text.error = t->data.error = "HTTP: cannot create a transfer";
                std::lock_guard lock(_mutex);
                _done.push_back(std::move(t));
                continue;
            }
            if (!_caBundle.empty()) {
                curl_blob blob{_caBundle.data(), _caBundle.size(), CURL_BLOB_NOCOPY};
                api.easy_setopt(t->easy, CURLOPT_CAINFO_BLOB, &blob);
            }
            t->started = Clock::now();
            api.multi_add_handle(multi, t->easy);
            RequestId id = t->id;
            active.emplace(id, std::move(t));
        }
        for (RequestId id : cancelled) {
            auto it = active.find(id);
            if (it == active.end()) continue;
            api.multi_remove_handle(multi, it->second->easy);
            active.erase(it);
        }

        int running = 0;
        api.multi_perform(multi, &running);
        int left = 0;
        while (CURLMsg* msg = api.multi_info_read(multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            api.easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &t);
            // msg is gone once its handle leaves the queue.
            const CURLcode code = msg->data.result;
            api.multi_remove_handle(multi, msg->easy_handle);
            if (retry(t, code)) continue;
            auto it = active.find(t->id);
            Finish(t, code);
            std::unique_ptr<Transfer> owned = std::move(it->second);
            active.erase(it);
            std::lock_guard lock(_mutex);
            _done.push_back(std::move(owned));
        }
        if (_stop) break;
        // libcurl shortens the wait to its own next timer.
        api.multi_poll(multi, nullptr, 0, _idleWaitMs, nullptr);
    }
    {
        std::lock_guard lock(_mutex);
        _multi = nullptr;
    }
    for (auto& [id, t] : active) api.multi_remove_handle(multi, t->easy);
    _abandoned = active.size();
    active.clear();
    api.multi_cleanup(multi);
    if (share) api.share_cleanup(share);  // after every handle that used it
}

void HttpClient::Finish(Transfer* t, int code) {
    const curl::Api& api = *t->api;
    long status = 0;
    api.easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
    std::string error;
    // A finished transfer with status 400 or above is still an error: a 404 reports its status
    // line, or "HTTP 404" if there is none.
    if (code == CURLE_OK) {
        if (status >= 400)
            error = t->statusLine.empty() ? "HTTP " + std::to_string(status) : t->statusLine;
    } else if (t->overCap || code == CURLE_FILESIZE_EXCEEDED) {
        error = "Response larger than " + std::to_string(t->options.maxBytes) + " bytes: " + t->url;
    } else {
        error = t->errorBuffer[0] ? t->errorBuffer : api.easy_strerror(static_cast<CURLcode>(code));
    }
    // A failed transfer drops its partial body, but an HTTP error keeps it, so the caller can read
    // the server's error page.
    if (!error.empty() && code != CURLE_OK) t->body.clear();
    // The status has been read by now, as it needs the handle. Nulling easy keeps the destructor
    // from cleaning it up twice.
    api.easy_cleanup(t->easy);
    t->easy = nullptr;

    if (t->bytes) {
        t->data.status = status;
        t->data.error = std::move(error);
        t->data.data.assign(t->body.begin(), t->body.end());
    } else {
        t->text.status = status;
        t->text.error = std::move(error);
        // The UTF-8 byte order mark, three bytes, is cut from text results only; byte results keep
        // it.
        std::string_view bom = "\xEF\xBB\xBF";
        if (std::string_view(t->body).starts_with(bom)) t->body.erase(0, bom.size());
        t->text.body = std::move(t->body);
    }
    t->body.clear();
    // The Transfer may wait in _done for some time, so the buffer's memory is given back now.
    t->body.shrink_to_fit();
}

}  // namespace engine
