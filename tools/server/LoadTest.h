#pragma once
// Many keep-alive clients at once against a server on this machine, each sending its requests
// one after another and timing each answer: what `tollbrook-server load`, the benchmark and
// the tests measure with. Plain HTTP, loopback only.
#include <cstdint>
#include <string>

namespace tbserver {

struct LoadConfig {
    int port = 0;
    int clients = 1000;
    int requestsPerClient = 20;
    // Each request's target: this, then "&game_action=CLIENT-N", so every request is told apart.
    std::string target;
    int threads = 2;
    // Every request must be answered within this; the run ends when it is over.
    double timeoutSeconds = 30;
};

struct LoadResult {
    long long answered = 0;  // 200s
    long long failed = 0;    // other statuses, transport errors, requests never sent
    double seconds = 0;
    double perSecond = 0;
    double p50Ms = 0, p99Ms = 0, maxMs = 0;
    std::string firstError;
};

// Connects every client first, then lets them all send. False, with the reason, when the run
// could not start.
bool RunLoad(const LoadConfig& config, LoadResult& result, std::string& error);

// "answered 20000, failed 0 in 0.81 s: 24691 requests/s, p50 12.1 ms, p99 30.2 ms, max 41.0 ms".
std::string DescribeLoad(const LoadResult& result);

}  // namespace tbserver
