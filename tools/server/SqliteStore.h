#pragma once
// The embedded store: an SQLite file in WAL mode with full syncs, one transaction per batch.
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "tools/server/MetricStore.h"
#include "tools/server/StoreReader.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tbserver {

// The layout version in PRAGMA user_version; a file with another one is not ours. Layout 2 keeps
// one row per request (its parameters are read back from the query as sent); a file of layout 1
// also has them a row each in "params", and is still written that way.
constexpr int kSchemaVersion = 2;
constexpr int kFirstSchemaVersion = 1;

class SqliteStore : public BatchingStore {
public:
    // Opens or creates the database. Null, with the reason, when the file is not a database of
    // this server's; the file is then left as it was.
    static std::unique_ptr<SqliteStore> Open(const std::string& path, std::string& error);
    // Commits what is queued, checkpoints and closes.
    ~SqliteStore() override;
    std::string Describe() const override { return "SQLite file " + _path; }

private:
    SqliteStore() : BatchingStore(0, 20000) {}
    bool Prepare(std::string& error);
    bool Commit(const Batch& batch, std::string& error) override;
    bool WriteMetric(const MetricRecord& r);
    bool WriteServed(const ServedRecord& r);
    // Moves the log into the database file on a connection of its own, so commits never wait
    // for it.
    void Checkpoints();

    std::string _path;
    int _layout = kSchemaVersion;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _insertRequest = nullptr;
    sqlite3_stmt* _insertParam = nullptr;
    sqlite3_stmt* _insertServed = nullptr;
    std::mutex _checkpointMutex;
    std::condition_variable _checkpointWake;
    bool _checkpointStop = false;
    std::thread _checkpointer;
};

// Reads the file without writing to it and without creating it.
std::unique_ptr<StoreReader> OpenSqliteReader(const std::string& path, std::string& error);

}  // namespace tbserver
