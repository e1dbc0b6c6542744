#pragma once
// HTTP(S) GET on libcurl's multi interface, all transfers on one worker thread. Completions are
// queued and run by Poll() on the thread that calls it (the engine polls at the start of each
// frame), so callers never wait and never see a worker thread. libcurl is loaded by the worker,
// not linked; without it every request completes with an error naming the cause.
// Connections are kept alive and shared by all requests of a client, a few per host at most:
// requests beyond that wait for a free connection instead of opening more. A request that fails
// on a kept connection before any answer came is tried once more on a new one.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace engine {

namespace curl {
struct Api;
}

struct HttpOptions {
    long connectTimeoutMs = 10000;
    // A transfer that moves no byte for this long is abandoned.
    long stallTimeoutSeconds = 20;
    // A transfer still running after this long is abandoned, however steadily it drips.
    long totalTimeoutSeconds = 120;
    std::size_t maxBytes = 16u * 1024u * 1024u;
    // Of the client (taken from its defaults, not per request): extra trusted certificates
    // (PEM) on top of the system's, empty for none; and the most connections open to one host.
    std::string caFile;
    long maxHostConnections = 4;
};

struct HttpResponse {
    long status = 0;    // 0 when no HTTP answer came
    std::string body;   // text; a leading UTF-8 byte-order mark is dropped
    std::string error;  // empty on success: a transport failure or a status >= 400 fills it
    bool Ok() const { return error.empty(); }
};

struct HttpBytesResponse {
    long status = 0;
    std::vector<std::uint8_t> data;
    std::string error;
    bool Ok() const { return error.empty(); }
};

class HttpClient {
public:
    using RequestId = std::uint64_t;
    using TextDone = std::function<void(const HttpResponse&)>;
    // The answer is the completion's to keep: a large body is moved out, never copied.
    using BytesDone = std::function<void(HttpBytesResponse&&)>;

    explicit HttpClient(HttpOptions defaults = {});
    // Abandons transfers still running; their completions never run.
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Starts a GET and returns at once. Only http and https URLs are fetched (also across
    // redirects); anything else completes with an error at the next Poll().
    RequestId GetText(const std::string& url, TextDone done);
    RequestId GetText(const std::string& url, const HttpOptions& options, TextDone done);
    RequestId GetBytes(const std::string& url, BytesDone done);
    RequestId GetBytes(const std::string& url, const HttpOptions& options, BytesDone done);

    // The completion of a cancelled request does not run.
    void Cancel(RequestId id);

    // Runs the completions that are ready, on the calling thread. Returns how many ran.
    int Poll();

    // Requests started and not yet completed by Poll().
    std::size_t Pending() const;

    const HttpOptions& Defaults() const { return _defaults; }

private:
    struct Transfer;
    // Completions stay on the caller's side so their captures are destroyed there too.
    struct Callbacks {
        TextDone text;
        BytesDone bytes;
    };

    RequestId Start(const std::string& url, const HttpOptions& options, TextDone text,
                    BytesDone bytes);
    void Run();
    void FailAll(std::string error);
    void LoadCaBundle(const curl::Api& api);
    static void Finish(Transfer* t, int curlCode);

    HttpOptions _defaults;
    std::string _library;  // the file the worker loads libcurl from
    int _idleWaitMs = 1000;
    std::string _caBundle;  // worker only: system bundle plus the extra file, when one is set
    std::thread _worker;
    std::atomic<bool> _stop{false};

    mutable std::mutex _mutex;
    // Set by the worker once the library is loaded; until then a new request needs no wake-up,
    // the worker takes everything queued before it starts waiting.
    const curl::Api* _api = nullptr;
    void* _multi = nullptr;
    std::string _failure;  // set when the worker cannot run: requests complete with it
    std::vector<std::unique_ptr<Transfer>> _incoming;
    std::size_t _abandoned = 0;  // transfers under way when the worker stopped
    std::vector<RequestId> _cancelled;
    std::deque<std::unique_ptr<Transfer>> _done;
    std::unordered_map<RequestId, Callbacks> _callbacks;  // started, completion not yet run
    RequestId _nextId = 1;
#ifdef __EMSCRIPTEN__
    struct Web;  // the browser's fetches, in HttpClientWeb.cpp; the members above stay unused
    std::unique_ptr<Web> _web;
#endif
};

}  // namespace engine
