#pragma once
// What every HttpClient backend does alike (internal to engine/net).
#include <cstddef>
#include <string>

#include "engine/net/HttpClient.h"

namespace engine::http {

// Runs a request's completion on the polling thread, handing it the body to keep; what it throws
// is logged, not passed on.
void Complete(const HttpClient::TextDone& text, const HttpClient::BytesDone& bytes,
              const HttpResponse& answer, HttpBytesResponse&& data, const std::string& url);
// Says, for whoever reads the log, how many requests a closing client dropped.
void SayDropped(std::size_t dropped);

}  // namespace engine::http
