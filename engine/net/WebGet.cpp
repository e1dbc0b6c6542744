/*
 * Hands static GET calls to the HttpClient of the running engine. Both kinds go through Fetch,
 * which looks up the engine's HttpSystem, folds the success and failure handlers into one
 * completion and returns what the handle needs to cancel. The completion runs later, when
 * HttpSystem polls at a frame's start.
 */
#include "engine/net/WebGet.h"

#include <algorithm>

#include "engine/log/Log.h"

namespace engine {

namespace {
HttpOptions& DefaultOptions() {
    static HttpOptions options;
    return options;
}
}  // namespace

// Reaches only an HttpSystem built afterwards: the constructor copies the options into its client.
void HttpSystem::SetDefaultOptions(HttpOptions options) {
    DefaultOptions() = std::move(options);
}

HttpSystem::HttpSystem() : _client(std::make_shared<HttpClient>(DefaultOptions())) {}

void WebRequestHandle::Cancel() {
    // The handle does not keep the client alive: once that is gone, or on a default-made handle,
    // this does nothing.
    if (auto client = _client.lock()) client->Cancel(_id);
}

namespace {

// Both kinds of GET differ only in the client call and the payload handed on.
using Started = std::pair<std::weak_ptr<HttpClient>, HttpClient::RequestId>;

// take returns a reference into the answer, so the body is not copied on its way to onSuccess; a
// handler that needs it after returning must copy it.
template <class Payload, class Start, class Take>
Started Fetch(const std::string& url, std::function<void(const Payload&)> onSuccess,
              WebGet::Failure onError, Start start, Take take) {
    Engine* engine = Engine::TryGet();
    if (!engine) {
        if (onError) onError("No engine is running");
        return {std::weak_ptr<HttpClient>(), HttpClient::RequestId{}};
    }
    HttpSystem& http = engine->GetSystem<HttpSystem>();
    auto id = start(http.client(), url,
                    [ok = std::move(onSuccess), fail = std::move(onError), take](const auto& r) {
                        if (r.Ok()) {
                            if (ok) ok(take(r));
                        } else if (fail) {
                            fail(r.error);
                        }
                    });
    return {http.weakClient(), id};
}

}  // namespace

WebRequestHandle WebGet::Get(const std::string& url,
                             std::function<void(const std::string& body)> onSuccess,
                             Failure onError, std::size_t maxBytes) {
    auto [client, id] = Fetch<std::string>(
        url, std::move(onSuccess), std::move(onError),
        [maxBytes](HttpClient& c, const std::string& u, auto done) {
            HttpOptions options = c.Defaults();
            // The caller can only lower the cap: with the default 16777216, asking for 1000 gives
            // 1000, and asking for 33554432 leaves 16777216.
            if (maxBytes > 0) options.maxBytes = std::min(options.maxBytes, maxBytes);
            return c.GetText(u, options, done);
        },
        [](const HttpResponse& r) -> const std::string& { return r.body; });
    return WebRequestHandle(client, id);
}

WebRequestHandle WebGet::GetBytes(const std::string& url,
                                  std::function<void(const std::vector<std::uint8_t>&)> onSuccess,
                                  Failure onError) {
    auto [client, id] = Fetch<std::vector<std::uint8_t>>(
        url, std::move(onSuccess), std::move(onError),
        [](HttpClient& c, const std::string& u, auto done) { return c.GetBytes(u, done); },
        [](const HttpBytesResponse& r) -> const std::vector<std::uint8_t>& { return r.data; });
    return WebRequestHandle(client, id);
}

}  // namespace engine
