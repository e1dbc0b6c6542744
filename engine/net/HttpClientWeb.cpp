// HttpClient in the web build: each GET is one of the browser's own fetches (Emscripten's fetch
// library), so TLS, redirects and the connection pool are the browser's. Its callbacks arrive
// from the browser's event loop between frames; they only queue, and Poll() runs completions,
// as on the desktop. The same limits hold: the total time through the request's own timeout,
// and at each Poll() the connect time (no answer's headers yet), the stall time (no byte moved)
// and the size cap (checked as bytes arrive and again at the end).
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <exception>
#include <string_view>

#include "engine/log/Log.h"
#include "engine/net/HttpClient.h"
#include "engine/net/HttpRequests.h"

namespace engine {

namespace {

bool IsHttpUrl(const std::string& url) {
    std::string head = url.substr(0, 8);
    std::transform(head.begin(), head.end(), head.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return head.starts_with("http://") || head.starts_with("https://");
}

// The fetch's readyState once the answer's status and headers are in.
constexpr unsigned short kHeadersReceived = 2;

}  // namespace

struct HttpClient::Transfer {
    HttpClient* owner = nullptr;
    RequestId id = 0;
    std::string url;
    HttpOptions options;
    bool bytes = false;
    emscripten_fetch_t* fetch = nullptr;  // null once closed
    double started = 0, lastProgress = 0;
    uint64_t received = 0;
    long answered = 0;    // the status, once the answer's headers came (0 before)
    std::string overCap;  // set as bytes beyond the cap arrive; Poll ends the transfer
    HttpResponse text;
    HttpBytesResponse data;
};

struct HttpClient::Web {
    std::unordered_map<RequestId, std::unique_ptr<Transfer>> active;
    std::deque<std::unique_ptr<Transfer>> done;
};

namespace {

template <class T>
void Complete(T* t, long status, std::string error, const char* body, size_t size) {
    if (t->bytes) {
        t->data.status = status;
        t->data.error = std::move(error);
        if (body) t->data.data.assign(body, body + size);
    } else {
        t->text.status = status;
        t->text.error = std::move(error);
        std::string_view b = body ? std::string_view(body, size) : std::string_view();
        if (b.starts_with("\xEF\xBB\xBF")) b.remove_prefix(3);
        t->text.body.assign(b);
    }
}

// This Emscripten's close frees the fetch but leaves the browser's request running, whose later
// events would then write into freed memory: the request is stopped, its handlers first.
// clang-format off
EM_JS(void, tb_fetch_abort, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (!xhr) return;
    xhr.onload = xhr.onerror = xhr.ontimeout = xhr.onprogress = xhr.onreadystatechange = null;
    xhr.abort();
});
// clang-format on

// Closes a fetch whose outcome is already recorded; its error report during the close is
// ignored.
void Close(emscripten_fetch_t* f) {
    f->userData = nullptr;
    if (f->id != 0) tb_fetch_abort(f->id);
    emscripten_fetch_close(f);
}

}  // namespace

HttpClient::HttpClient(HttpOptions defaults)
    : _defaults(std::move(defaults)), _web(std::make_unique<Web>()) {
    if (!_defaults.caFile.empty())
        Log::Warning("HTTP: the browser decides which certificates it trusts; " + _defaults.caFile +
                     " is not used");
}

HttpClient::~HttpClient() {
    for (auto& [id, t] : _web->active)
        if (t->fetch) Close(t->fetch);
    http::SayDropped(_web->active.size());
}

void HttpClient::Finish(Transfer* t, int) {
    // The outcome is recorded: the transfer moves to the queue that Poll() completes.
    HttpClient* client = t->owner;
    if (t->fetch) Close(t->fetch);
    t->fetch = nullptr;
    auto it = client->_web->active.find(t->id);
    if (it == client->_web->active.end()) return;
    std::unique_ptr<Transfer> owned = std::move(it->second);
    client->_web->active.erase(it);
    client->_web->done.push_back(std::move(owned));
}

HttpClient::RequestId HttpClient::Start(const std::string& url, const HttpOptions& options,
                                        TextDone text, BytesDone bytes) {
    const RequestId id = _nextId++;
    auto t = std::unique_ptr<Transfer>(new Transfer{this, id, url, options, bool(bytes)});
    _callbacks.emplace(id, Callbacks{std::move(text), std::move(bytes)});
    if (!IsHttpUrl(url)) {
        Complete(t.get(), 0, "Unsupported URL (only http and https): " + url, nullptr, 0);
        _web->done.push_back(std::move(t));
        return id;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    // REPLACE: straight to the network, with no look into Emscripten's own IndexedDB cache (the
    // build leaves that out too), so the request is under way when emscripten_fetch returns.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
    attr.timeoutMSecs =
        static_cast<uint32_t>(std::clamp<long>(options.totalTimeoutSeconds, 1, 3600) * 1000);
    attr.userData = t.get();
    // The browser's callbacks, between frames: they record and queue, nothing more.
    attr.onsuccess = attr.onerror = [](emscripten_fetch_t* f) {
        auto* tr = static_cast<Transfer*>(f->userData);
        if (!tr) return;  // closed by us: its outcome is recorded already
        tr->fetch = f;
        const long status = f->status;
        const uint64_t size = f->numBytes;
        const uint64_t cap = tr->options.maxBytes;
        if (f->readyState == 4 && status > 0 && size > cap) {
            Complete(tr, status,
                     "Response larger than " + std::to_string(cap) + " bytes: " + tr->url, nullptr,
                     0);
        } else if (f->readyState == 4 && status > 0) {
            std::string error;
            if (status >= 400)
                error = "HTTP " + std::to_string(status) + " " + Printable(f->statusText, 100);
            Complete(tr, status, error, f->data, size_t(size));
        } else if (emscripten_get_now() - tr->started >=
                   double(tr->options.totalTimeoutSeconds) * 1000.0 - 50.0) {
            Complete(tr, tr->answered,
                     "Timed out after " + std::to_string(tr->options.totalTimeoutSeconds) +
                         " s: " + tr->url,
                     nullptr, 0);
        } else {
            // A script learns no more from the browser than that the request failed.
            Complete(tr, 0, "Could not fetch " + tr->url + " (network error)", nullptr, 0);
        }
        Finish(tr, 0);
    };
    attr.onprogress = [](emscripten_fetch_t* f) {
        auto* tr = static_cast<Transfer*>(f->userData);
        if (!tr) return;
        if (f->readyState >= kHeadersReceived) tr->answered = f->status;
        const uint64_t now = f->dataOffset + f->numBytes;
        if (now != tr->received) tr->lastProgress = emscripten_get_now();
        tr->received = now;
        const uint64_t cap = tr->options.maxBytes;
        if ((now > cap || f->totalBytes > cap) && tr->overCap.empty())
            tr->overCap = "Response larger than " + std::to_string(cap) + " bytes: " + tr->url;
    };
    t->started = t->lastProgress = emscripten_get_now();
    Transfer* raw = t.get();
    _web->active.emplace(id, std::move(t));
    emscripten_fetch_t* f = emscripten_fetch(&attr, url.c_str());
    // A failure reported at once has finished the transfer already.
    if (_web->active.count(id)) raw->fetch = f;
    return id;
}

void HttpClient::Cancel(RequestId id) {
    auto it = _callbacks.find(id);
    if (it == _callbacks.end()) return;
    Callbacks dropped = std::move(it->second);
    _callbacks.erase(it);
    auto a = _web->active.find(id);
    if (a != _web->active.end()) {
        if (a->second->fetch) Close(a->second->fetch);
        _web->active.erase(a);
    }
}

std::size_t HttpClient::Pending() const {
    return _callbacks.size();
}

int HttpClient::Poll() {
    // The limits a browser's request does not keep by itself end here, at a frame's start.
    const double now = emscripten_get_now();
    std::vector<Transfer*> over;
    for (auto& [id, t] : _web->active) {
        if (!t->fetch) continue;
        std::string why = t->overCap;
        if (why.empty() && t->answered == 0 && t->fetch->readyState < kHeadersReceived &&
            now - t->started > double(t->options.connectTimeoutMs))
            why = "Connection timed out after " + std::to_string(t->options.connectTimeoutMs) +
                  " ms: " + t->url;
        if (why.empty() && now - t->lastProgress > double(t->options.stallTimeoutSeconds) * 1000.0)
            why = "No data for " + std::to_string(t->options.stallTimeoutSeconds) + " s: " + t->url;
        if (why.empty()) continue;
        Complete(t.get(), t->answered, std::move(why), nullptr, 0);
        over.push_back(t.get());
    }
    for (Transfer* t : over) Finish(t, 0);

    std::deque<std::unique_ptr<Transfer>> ready;
    ready.swap(_web->done);
    int ran = 0;
    for (auto& t : ready) {
        auto it = _callbacks.find(t->id);
        if (it == _callbacks.end()) continue;  // cancelled
        Callbacks cb = std::move(it->second);
        _callbacks.erase(it);
        ++ran;
        http::Complete(cb.text, cb.bytes, t->text, std::move(t->data), t->url);
    }
    return ran;
}

}  // namespace engine
