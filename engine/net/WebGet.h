#pragma once
// The web GET the services use: success and failure handlers run on the main thread at the start
// of a frame. Backed by one HttpClient that the engine polls each frame.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"

namespace engine {

class WebRequestHandle {
public:
    WebRequestHandle() = default;
    // Neither handler will run.
    void Cancel();

private:
    friend class WebGet;
    WebRequestHandle(std::weak_ptr<HttpClient> client, HttpClient::RequestId id)
        : _client(std::move(client)), _id(id) {}
    std::weak_ptr<HttpClient> _client;
    HttpClient::RequestId _id = 0;
};

class WebGet {
public:
    using Failure = std::function<void(const std::string& error)>;

    // A transport failure or an error status goes to onError with a readable text. Without a
    // running engine nothing is sent and onError runs at once. maxBytes, when not 0, caps the
    // answer below the client's own cap: a longer one is cut off and fails.
    static WebRequestHandle Get(const std::string& url,
                                std::function<void(const std::string& body)> onSuccess,
                                Failure onError, std::size_t maxBytes = 0);
    static WebRequestHandle GetBytes(
        const std::string& url, std::function<void(const std::vector<std::uint8_t>&)> onSuccess,
        Failure onError);
};

// Owns the engine's HTTP client and runs its completions at each frame start.
class HttpSystem : public System {
public:
    // Options for clients made from now on (the launcher passes the CA file of the settings).
    static void SetDefaultOptions(HttpOptions options);

    HttpSystem();
    int order() const override { return -100; }
    void OnFrameStart() override { _client->Poll(); }
    HttpClient& client() { return *_client; }
    std::weak_ptr<HttpClient> weakClient() { return _client; }

private:
    std::shared_ptr<HttpClient> _client;
};

}  // namespace engine
