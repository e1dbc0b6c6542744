#pragma once
// Where the server keeps what the game reported: an SQLite file in WAL mode with full syncs.
// Requests are written by one writer thread that commits whatever has queued up in one
// transaction, so each metric is answered only once it is on disk without paying a sync apiece.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tools/server/MetricRequest.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tbserver {

// A level file, catalogue or video the server handed out, for the page.
struct ServedRecord {
    std::int64_t receivedMs = 0;
    std::string route;  // "levels", "catalogue", "video"
    std::string deviceId;
    int status = 0;
};

// The layout version in PRAGMA user_version; a file with another one is not ours.
constexpr int kSchemaVersion = 1;

class MetricStore {
public:
    // Opens or creates the database. Null, with the reason, when the file is not a database of
    // this server's; the file is then left as it was.
    static std::unique_ptr<MetricStore> Open(const std::string& path, std::string& error);
    // Commits what is queued, checkpoints and closes.
    ~MetricStore();
    MetricStore(const MetricStore&) = delete;
    MetricStore& operator=(const MetricStore&) = delete;

    // Returns once the record is committed: true means it survives a kill of the process.
    bool Record(MetricRecord record);
    // Queued and not waited for.
    void Note(ServedRecord record);

private:
    struct Pending {
        bool isMetric = true;
        MetricRecord metric;
        ServedRecord served;
        std::promise<bool> done;
    };

    MetricStore() = default;
    bool Prepare(std::string& error);
    void Run();
    bool WriteOne(Pending& p);

    sqlite3* _db = nullptr;
    sqlite3_stmt* _insertRequest = nullptr;
    sqlite3_stmt* _insertParam = nullptr;
    sqlite3_stmt* _insertServed = nullptr;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::unique_ptr<Pending>> _queue;
    bool _stop = false;
    std::thread _writer;
};

}  // namespace tbserver
