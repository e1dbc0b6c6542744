// What is the same over every HttpClient backend (libcurl's HttpClient.cpp, the browser's
// HttpClientWeb.cpp): the GET overloads, which hand over to Start, and the completions.
#include "engine/net/HttpRequests.h"

#include <exception>

#include "engine/log/Log.h"

namespace engine {

HttpClient::RequestId HttpClient::GetText(const std::string& url, TextDone done) {
    // The kind not asked for goes in as an empty function; the web build's Start tells the two
    // apart by whether bytes is set.
    return Start(url, _defaults, std::move(done), nullptr);
}
HttpClient::RequestId HttpClient::GetText(const std::string& url, const HttpOptions& options,
                                          TextDone done) {
    return Start(url, options, std::move(done), nullptr);
}
HttpClient::RequestId HttpClient::GetBytes(const std::string& url, BytesDone done) {
    return Start(url, _defaults, nullptr, std::move(done));
}
HttpClient::RequestId HttpClient::GetBytes(const std::string& url, const HttpOptions& options,
                                           BytesDone done) {
    return Start(url, options, nullptr, std::move(done));
}

namespace http {

void Complete(const HttpClient::TextDone& text, const HttpClient::BytesDone& bytes,
              const HttpResponse& answer, HttpBytesResponse&& data, const std::string& url) {
    // The web build's Poll() has already moved the whole queue into a local when it gets here, so
    // an exception passing through would lose the completions waiting behind this one.
    try {
        // Calling an empty std::function throws, so the unused kind or a null handler is skipped.
        if (text) text(answer);
        if (bytes) bytes(std::move(data));
    } catch (const std::exception& e) {
        Log::Exception(std::string("HTTP completion of ") + url + " threw: " + e.what());
    }
}

void SayDropped(std::size_t dropped) {
    // Zero stays silent, so an exit with nothing under way logs no line.
    if (dropped > 0)
        Log::Info("HTTP: " + std::to_string(dropped) +
                  " request(s) still under way at exit dropped");
}

}  // namespace http
}  // namespace engine
