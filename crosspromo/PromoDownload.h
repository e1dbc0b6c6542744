#pragma once
// Internal to the cross promotion: GETs through the engine's HTTP client with the module's own
// size caps, and file writes on a worker thread whose completions run on the main thread at the
// start of a frame (a video is megabytes; the main thread never waits on the disk for it).
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/net/HttpClient.h"

namespace CrossPromoSystem {

class PromoRequest {
public:
    // The completion will not run.
    void Cancel();
    std::weak_ptr<engine::HttpClient> client;
    engine::HttpClient::RequestId id = 0;
};

using TextDone = std::function<void(bool ok, const std::string& body, const std::string& error)>;
using BytesDone =
    std::function<void(bool ok, std::vector<std::uint8_t>& bytes, const std::string& error)>;

// Without a running engine nothing is sent and done reports the failure at once.
PromoRequest GetText(const std::string& url, std::size_t maxBytes, TextDone done);
PromoRequest GetBytes(const std::string& url, std::size_t maxBytes, BytesDone done);

// Settings with sane bounds: [crosspromo] max_catalogue_bytes and max_video_bytes.
std::size_t MaxCatalogueBytes();
std::size_t MaxVideoBytes();

class PromoFileJobs : public engine::System {
public:
    PromoFileJobs();
    // Finishes the write in progress; completions not yet run are dropped.
    ~PromoFileJobs() override;
    void OnFrameStart() override;

    // Writes bytes to a temporary file beside path and renames it over path once complete.
    // done(true) on the main thread when the file is in place.
    static void Write(std::string path, std::vector<std::uint8_t> bytes,
                      std::function<void(bool)> done);
    // Deletes the file, after the writes queued before.
    static void Remove(std::string path);

private:
    struct Job {
        std::string path;
        std::vector<std::uint8_t> bytes;
        std::function<void(bool)> done;
        bool remove = false;
        bool ok = false;
    };
    static void Queue(Job job);
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> todo_;
    std::deque<Job> finished_;
    bool stop_ = false;
    std::thread worker_;
};

}  // namespace CrossPromoSystem
