/*
 * Passes records from request threads to stores and reports back whether they were kept. A
 * batching store queues them under a mutex, and one writer thread takes batches off the queue,
 * commits them without holding the lock and then calls the callbacks. A store set fans each record
 * out and joins the answers into one. Stopping refuses new records but still commits those already
 * queued.
 */
#include "tools/server/MetricStore.h"

#include <atomic>
#include <chrono>
#include <future>

#include "tools/server/ServerLog.h"

namespace tbserver {

// Blocks until the callback has run, so the writer thread must not call it: it would wait for
// itself.
bool MetricStore::RecordAndWait(MetricRecord record) {
    std::promise<bool> stored;
    std::future<bool> result = stored.get_future();
    Record(std::move(record), [&stored](bool ok) { stored.set_value(ok); });
    return result.get();
}

void BatchingStore::Record(MetricRecord record, Done done) {
    {
        std::lock_guard lock(_mutex);
        if (!_stop) {
            _queue.metrics.push_back(std::move(record));
            _queue.done.push_back(std::move(done));
            // A moved-from function has no specified state, so it is cleared; a callback still set
            // below means the record was refused. It is then called on the caller's thread,
            // outside the lock.
            done = nullptr;
        }
    }
    if (done) {
        done(false);
        return;
    }
    _wake.notify_one();
}

void BatchingStore::Note(ServedRecord record) {
    {
        std::lock_guard lock(_mutex);
        if (_stop) return;
        _queue.served.push_back(std::move(record));
    }
    _wake.notify_one();
}

void BatchingStore::StartWriter() {
    _writer = std::thread([this] { Run(); });
}

void BatchingStore::StopWriter() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    // The writer calls the subclass's Commit and Describe, so it must have ended before the
    // subclass's members go.
    if (_writer.joinable()) _writer.join();
}

void BatchingStore::Run() {
    using Clock = std::chrono::steady_clock;
    Clock::time_point last{};
    for (;;) {
        Batch batch;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stop || !_queue.Empty(); });
            // Stopping alone does not end the loop: batches are taken until the queue is empty.
            if (_queue.Empty()) return;  // stopping, and nothing left
            // Let more gather before the next commit, unless the server is stopping.
            if (_gapMs > 0)
                _wake.wait_until(lock, last + std::chrono::milliseconds(_gapMs),
                                 [this] { return _stop; });
            // With a limit of 1000 and 2500 metrics queued, the commits take 1000, 1000 and 500.
            // Metrics and callbacks are cut at the same index to keep them paired.
            if (_queue.metrics.size() <= _maxRecords) {
                std::swap(batch, _queue);
            } else {
                auto split = [this](auto& from, auto& to) {
                    auto end = from.begin() + static_cast<std::ptrdiff_t>(_maxRecords);
                    to.assign(std::make_move_iterator(from.begin()), std::make_move_iterator(end));
                    from.erase(from.begin(), end);
                };
                split(_queue.metrics, batch.metrics);
                split(_queue.done, batch.done);
                std::swap(batch.served, _queue.served);
            }
        }
        // Taken before the commit, so the gap runs from start to start; a commit longer than the
        // gap delays nothing further.
        last = Clock::now();
        std::string error;
        bool ok = Commit(batch, error);
        if (!ok)
            ServerLog::Error("Could not store " + std::to_string(batch.metrics.size()) +
                             " request(s) in the " + Describe() +
                             "; they were answered with an error: " + EscapeForLog(error));
        for (auto& done : batch.done) done(ok);
    }
}

StoreSet::StoreSet(std::vector<std::unique_ptr<MetricStore>> stores) : _stores(std::move(stores)) {}

void StoreSet::Record(MetricRecord record, Done done) {
    struct Pending {
        std::atomic<int> left;
        std::atomic<bool> ok{true};
        Done done;
    };
    auto p = std::make_shared<Pending>();
    // Set to the full count before the first store is called, since a store may answer at once. At
    // least one store is needed for done to run.
    p->left = static_cast<int>(_stores.size());
    p->done = std::move(done);
    for (std::size_t i = 0; i < _stores.size(); ++i) {
        MetricRecord copy = i + 1 < _stores.size() ? record : std::move(record);
        _stores[i]->Record(std::move(copy), [p](bool ok) {
            // The failure is noted before the count drops, so whichever callback reaches zero sees
            // it: with two stores, one false makes the joint answer false.
            if (!ok) p->ok = false;
            if (--p->left == 0) p->done(p->ok);
        });
    }
}

void StoreSet::Note(ServedRecord record) {
    for (auto& s : _stores) s->Note(record);
}

std::string StoreSet::Describe() const {
    std::string out;
    for (const auto& s : _stores) out += (out.empty() ? "" : " and ") + s->Describe();
    return out;
}

}  // namespace tbserver
