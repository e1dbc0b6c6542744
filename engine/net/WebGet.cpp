#include "engine/net/WebGet.h"

#include "engine/log/Log.h"

namespace engine {

namespace {
HttpOptions& DefaultOptions() {
    static HttpOptions options;
    return options;
}
}  // namespace

void HttpSystem::SetDefaultOptions(HttpOptions options) {
    DefaultOptions() = std::move(options);
}

HttpSystem::HttpSystem() : _client(std::make_shared<HttpClient>(DefaultOptions())) {}

void WebRequestHandle::Cancel() {
    if (auto client = _client.lock()) client->Cancel(_id);
}

WebRequestHandle WebGet::Get(const std::string& url,
                             std::function<void(const std::string& body)> onSuccess,
                             Failure onError) {
    Engine* engine = Engine::TryGet();
    if (!engine) {
        if (onError) onError("No engine is running");
        return {};
    }
    HttpSystem& http = engine->GetSystem<HttpSystem>();
    auto id = http.client().GetText(
        url, [ok = std::move(onSuccess), fail = std::move(onError)](const HttpResponse& r) {
            if (r.Ok()) {
                if (ok) ok(r.body);
            } else if (fail) {
                fail(r.error);
            }
        });
    return WebRequestHandle(http.weakClient(), id);
}

WebRequestHandle WebGet::GetBytes(const std::string& url,
                                  std::function<void(const std::vector<std::uint8_t>&)> onSuccess,
                                  Failure onError) {
    Engine* engine = Engine::TryGet();
    if (!engine) {
        if (onError) onError("No engine is running");
        return {};
    }
    HttpSystem& http = engine->GetSystem<HttpSystem>();
    auto id = http.client().GetBytes(
        url, [ok = std::move(onSuccess), fail = std::move(onError)](const HttpBytesResponse& r) {
            if (r.Ok()) {
                if (ok) ok(r.data);
            } else if (fail) {
                fail(r.error);
            }
        });
    return WebRequestHandle(http.weakClient(), id);
}

}  // namespace engine
