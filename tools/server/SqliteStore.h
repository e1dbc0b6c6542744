#pragma once
// The embedded store: an SQLite file in WAL mode with full syncs, one transaction per batch.
#include <memory>
#include <string>

#include "tools/server/MetricStore.h"
#include "tools/server/StoreReader.h"

struct sqlite3;
struct sqlite3_stmt;

namespace tbserver {

// The layout version in PRAGMA user_version; a file with another one is not ours.
constexpr int kSchemaVersion = 1;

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

    std::string _path;
    sqlite3* _db = nullptr;
    sqlite3_stmt* _insertRequest = nullptr;
    sqlite3_stmt* _insertParam = nullptr;
    sqlite3_stmt* _insertServed = nullptr;
};

// Reads the file without writing to it and without creating it.
std::unique_ptr<StoreReader> OpenSqliteReader(const std::string& path, std::string& error);

}  // namespace tbserver
