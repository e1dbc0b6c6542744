#pragma once
// Where the server keeps what the game reported. Requests queue for one writer thread that
// commits whatever has queued up as one batch (one SQLite transaction, one ClickHouse insert),
// so each metric is answered only once it is stored, without paying a commit apiece.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tools/server/MetricRequest.h"

namespace tbserver {

// A level file, catalogue or video the server handed out, for the page.
struct ServedRecord {
    std::int64_t receivedMs = 0;
    std::string route;  // "levels", "catalogue", "video"
    std::string deviceId;
    int status = 0;
};

class MetricStore {
public:
    // Called once, from the writer thread: true once the record is stored (it survives a kill
    // of the server), false when it could not be.
    using Done = std::function<void(bool stored)>;

    virtual ~MetricStore() = default;
    virtual void Record(MetricRecord record, Done done) = 0;
    // Queued and not waited for.
    virtual void Note(ServedRecord record) = 0;
    // "SQLite file F" or "ClickHouse H:P/DB", for the log.
    virtual std::string Describe() const = 0;

    // Record, waited for.
    bool RecordAndWait(MetricRecord record);
};

// The writer thread and its queue; a store says how one batch is committed.
class BatchingStore : public MetricStore {
public:
    void Record(MetricRecord record, Done done) override;
    void Note(ServedRecord record) override;

protected:
    struct Batch {
        std::vector<MetricRecord> metrics;
        std::vector<Done> done;
        std::vector<ServedRecord> served;
        bool Empty() const { return metrics.empty() && served.empty(); }
    };
    // gapMs: the least time between two commits (a column store wants few, large inserts);
    // maxRecords: the most metrics one commit takes.
    BatchingStore(int gapMs, std::size_t maxRecords) : _gapMs(gapMs), _maxRecords(maxRecords) {}
    // Starts the writer; the subclass calls it once it is ready to commit.
    void StartWriter();
    // Commits what is queued and ends the writer; the subclass's destructor calls it first.
    void StopWriter();
    // False, with the reason, when nothing of the batch was stored.
    virtual bool Commit(const Batch& batch, std::string& error) = 0;

private:
    void Run();

    const int _gapMs;
    const std::size_t _maxRecords;
    std::mutex _mutex;
    std::condition_variable _wake;
    Batch _queue;
    bool _stop = false;
    std::thread _writer;
};

// Each record goes to every store; it counts as stored once all of them hold it.
class StoreSet : public MetricStore {
public:
    explicit StoreSet(std::vector<std::unique_ptr<MetricStore>> stores);
    void Record(MetricRecord record, Done done) override;
    void Note(ServedRecord record) override;
    std::string Describe() const override;

private:
    std::vector<std::unique_ptr<MetricStore>> _stores;
};

}  // namespace tbserver
