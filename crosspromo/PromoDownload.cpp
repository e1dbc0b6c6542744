#include "crosspromo/PromoDownload.h"

#include <algorithm>

#include "engine/core/Background.h"
#include "engine/net/WebGet.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"

namespace CrossPromoSystem {
namespace {

engine::HttpClient* Client(std::weak_ptr<engine::HttpClient>& weak) {
    engine::Engine* e = engine::Engine::TryGet();
    if (!e) return nullptr;
    auto& system = e->GetSystem<engine::HttpSystem>();
    // The raw pointer returned serves only the call being made; the weak one goes into the
    // request, so a later Cancel can tell whether the client still exists.
    weak = system.weakClient();
    return &system.client();
}

std::size_t Bounded(const char* key, int64_t fallback, int64_t low, int64_t high) {
    int64_t v = engine::Settings::Current().GetInt(key, fallback);
    // Clamped while still signed: a negative setting becomes the lower bound, where a direct cast
    // to size_t would make it enormous.
    return static_cast<std::size_t>(std::clamp(v, low, high));
}

}  // namespace

void PromoRequest::Cancel() {
    if (auto c = client.lock()) c->Cancel(id);
    id = 0;
}

std::size_t MaxCatalogueBytes() {
    return Bounded("crosspromo.max_catalogue_bytes", 256 * 1024, 1024, 16 * 1024 * 1024);
}

std::size_t MaxVideoBytes() {
    return Bounded("crosspromo.max_video_bytes", 32 * 1024 * 1024, 64 * 1024, 256 * 1024 * 1024);
}

PromoRequest GetText(const std::string& url, std::size_t maxBytes, TextDone done) {
    PromoRequest r;
    engine::HttpClient* client = Client(r.client);
    if (!client) {
        // Runs done before the caller has received the request, so done must not rely on the
        // returned handle.
        done(false, {}, "no engine runs");
        return r;
    }
    engine::HttpOptions options = client->Defaults();
    options.maxBytes = maxBytes;
    r.id = client->GetText(url, options, [done = std::move(done)](const engine::HttpResponse& a) {
        done(a.Ok(), a.body, a.error);
    });
    return r;
}

PromoRequest GetBytes(const std::string& url, std::size_t maxBytes, BytesDone done) {
    PromoRequest r;
    engine::HttpClient* client = Client(r.client);
    if (!client) {
        // A named vector is needed because done takes a non-const reference, which lets the
        // receiver move a downloaded video out instead of copying it.
        std::vector<std::uint8_t> none;
        done(false, none, "no engine runs");
        return r;
    }
    engine::HttpOptions options = client->Defaults();
    options.maxBytes = maxBytes;
    r.id = client->GetBytes(url, options, [done = std::move(done)](engine::HttpBytesResponse&& a) {
        done(a.Ok(), a.data, a.error);
    });
    return r;
}

PromoFileJobs::PromoFileJobs() {
    // Started in the constructor body, when the mutex, the queues and stop_ that Run uses already
    // exist.
    if constexpr (engine::kThreads) worker_ = std::thread([this] { Run(); });
}

PromoFileJobs::~PromoFileJobs() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        // Jobs not yet started are dropped along with their completions; join then waits for the
        // one in progress.
        todo_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void PromoFileJobs::Write(std::string path, std::vector<std::uint8_t> bytes,
                          std::function<void(bool)> done) {
    Queue({std::move(path), std::move(bytes), std::move(done)});
}

void PromoFileJobs::Remove(std::string path) {
    Job job;
    job.path = std::move(path);
    job.remove = true;
    Queue(std::move(job));
}

void PromoFileJobs::Queue(Job job) {
    engine::Engine* e = engine::Engine::TryGet();
    if (!e) {
        if (job.done) job.done(false);
        return;
    }
    PromoFileJobs& jobs = e->GetSystem<PromoFileJobs>();
    {
        std::lock_guard lock(jobs.mutex_);
        jobs.todo_.push_back(std::move(job));
    }
    if constexpr (!engine::kThreads) {
        // Without threads the file work happens here; its completion still runs at the next frame.
        Job& queued = jobs.todo_.back();
        queued.ok = queued.remove ? engine::Files::Delete(queued.path)
                                  : engine::Files::WriteBytes(queued.path, queued.bytes);
        queued.bytes = {};
        jobs.finished_.push_back(std::move(queued));
        jobs.todo_.pop_back();
        return;
    }
    jobs.wake_.notify_one();
}

void PromoFileJobs::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !todo_.empty(); });
        if (stop_) return;
        Job job = std::move(todo_.front());
        todo_.pop_front();
        // The lock is released for the disk work; otherwise Queue and OnFrameStart would make the
        // main thread wait for the whole write.
        lock.unlock();
        // Files::WriteBytes writes a temporary file and renames it over the target.
        job.ok = job.remove ? engine::Files::Delete(job.path)
                            : engine::Files::WriteBytes(job.path, job.bytes);
        job.bytes.clear();
        // Clearing alone keeps the capacity, and a finished job would hold a video's memory until
        // the next frame.
        job.bytes.shrink_to_fit();
        lock.lock();
        finished_.push_back(std::move(job));
    }
}

void PromoFileJobs::OnFrameStart() {
    std::deque<Job> ready;
    {
        std::lock_guard lock(mutex_);
        // The completions run after the lock is released, because one that queues another write or
        // removal takes the same mutex and would deadlock.
        ready.swap(finished_);
    }
    for (Job& job : ready)
        if (job.done) job.done(job.ok);
}

}  // namespace CrossPromoSystem
