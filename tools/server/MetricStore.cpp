/*
 * Moves records from calling threads to SQLite through one queue and one writer thread. Record and
 * Note push a Pending under the mutex and wake the writer; Run takes the whole queue, writes it in
 * one transaction and then fulfils each promise, which is what Record blocks on. Open must finish
 * the schema and the prepared statements before it starts the thread, because from then on the
 * writer uses the connection. The destructor reverses this: stop, join, finalize, checkpoint,
 * close.
 */
#include "tools/server/MetricStore.h"

#include <sqlite3.h>

#include <vector>

#include "tools/server/ServerLog.h"

namespace tbserver {
namespace {

// Parameters are keyed by position and not by name, so a query that repeats a name keeps both
// values and their order.
constexpr const char* kSchema = R"sql(
CREATE TABLE requests(
  id INTEGER PRIMARY KEY,
  received_ms INTEGER NOT NULL,
  path TEXT NOT NULL,
  metric TEXT NOT NULL,
  device_id TEXT NOT NULL,
  query TEXT NOT NULL
);
CREATE TABLE params(
  request_id INTEGER NOT NULL REFERENCES requests(id),
  pos INTEGER NOT NULL,
  name TEXT NOT NULL,
  value TEXT NOT NULL,
  PRIMARY KEY(request_id, pos)
) WITHOUT ROWID;
CREATE INDEX requests_by_metric ON requests(metric);
CREATE TABLE served(
  id INTEGER PRIMARY KEY,
  received_ms INTEGER NOT NULL,
  route TEXT NOT NULL,
  device_id TEXT NOT NULL,
  status INTEGER NOT NULL
);
)sql";

bool Exec(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    // The message is allocated by sqlite3_exec, so it is copied into error before being freed;
    // freeing null does nothing.
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

bool IntQuery(sqlite3* db, const char* sql, int& out, std::string& error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    int rc = sqlite3_step(st);
    // out is written only when a row arrives, so on failure the caller's value stands.
    if (rc == SQLITE_ROW) out = sqlite3_column_int(st, 0);
    if (rc != SQLITE_ROW) error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return rc == SQLITE_ROW;
}

void BindText(sqlite3_stmt* st, int i, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so the string need not outlive the call.
    // The explicit length keeps any zero byte inside the text.
    sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

}  // namespace

std::unique_ptr<MetricStore> MetricStore::Open(const std::string& path, std::string& error) {
    std::unique_ptr<MetricStore> store(new MetricStore());
    if (sqlite3_open_v2(path.c_str(), &store->_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It holds the reason, and the
        // store's destructor closes it.
        error = store->_db ? sqlite3_errmsg(store->_db) : "cannot open";
        return nullptr;
    }
    // Waits up to 5000 ms for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(store->_db, 5000);
    // Read before anything is written, so a file that is not ours stays untouched.
    int version = 0, tables = 0;
    if (!IntQuery(store->_db, "PRAGMA user_version", version, error) ||
        !IntQuery(store->_db, "SELECT count(*) FROM sqlite_master", tables, error))
        return nullptr;
    // A new or empty file has no tables and passes whatever its version; a file with tables must
    // carry this layout's number.
    if (tables > 0 && version != kSchemaVersion) {
        error = "not a tollbrook-server database (layout " + std::to_string(version) + ")";
        return nullptr;
    }
    if (!Exec(store->_db, "PRAGMA journal_mode=WAL", error) ||
        !Exec(store->_db, "PRAGMA synchronous=FULL", error))
        return nullptr;
    if (tables == 0) {
        // Tables and version are committed together. Otherwise an interruption between them could
        // leave tables with version 0, which the check above would refuse at the next start.
        std::string script = std::string("BEGIN;") + kSchema +
                             "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
        if (!Exec(store->_db, script.c_str(), error)) return nullptr;
    }
    if (!store->Prepare(error)) return nullptr;
    // Started last, so every failure above returns with no thread to stop.
    store->_writer = std::thread([s = store.get()] { s->Run(); });
    return store;
}

bool MetricStore::Prepare(std::string& error) {
    const char* sqls[] = {
        "INSERT INTO requests(received_ms, path, metric, device_id, query) VALUES(?,?,?,?,?)",
        "INSERT INTO params(request_id, pos, name, value) VALUES(?,?,?,?)",
        "INSERT INTO served(received_ms, route, device_id, status) VALUES(?,?,?,?)"};
    sqlite3_stmt** targets[] = {&_insertRequest, &_insertParam, &_insertServed};
    for (int i = 0; i < 3; ++i) {
        // The persistent flag tells SQLite that these statements will be kept and reused many
        // times.
        if (sqlite3_prepare_v3(_db, sqls[i], -1, SQLITE_PREPARE_PERSISTENT, targets[i], nullptr) !=
            SQLITE_OK) {
            error = sqlite3_errmsg(_db);
            return false;
        }
    }
    return true;
}

MetricStore::~MetricStore() {
    {
        std::lock_guard lock(_mutex);
        // Set under the mutex so the writer cannot miss it between testing its condition and going
        // to sleep.
        _stop = true;
    }
    _wake.notify_all();
    // The join lets the writer drain the queue first. It is not joinable when Open failed before
    // starting it.
    if (_writer.joinable()) _writer.join();
    // sqlite3_close refuses a connection that still has unfinalized statements, so they go first.
    // Finalizing null does nothing.
    for (sqlite3_stmt* st : {_insertRequest, _insertParam, _insertServed}) sqlite3_finalize(st);
    if (_db) {
        std::string error;
        if (!Exec(_db, "PRAGMA wal_checkpoint(TRUNCATE)", error))
            ServerLog::Warning("Database checkpoint failed: " + error);
        sqlite3_close(_db);
    }
}

bool MetricStore::Record(MetricRecord record) {
    auto p = std::make_unique<Pending>();
    p->metric = std::move(record);
    // The future is taken before the Pending moves into the queue, since p is empty afterwards.
    std::future<bool> done = p->done.get_future();
    {
        std::lock_guard lock(_mutex);
        // Once stopping, the writer may already have gone, and a record queued then could wait
        // forever.
        if (_stop) return false;
        _queue.push_back(std::move(p));
    }
    _wake.notify_one();
    return done.get();
}

void MetricStore::Note(ServedRecord record) {
    auto p = std::make_unique<Pending>();
    p->isMetric = false;
    p->served = std::move(record);
    {
        std::lock_guard lock(_mutex);
        if (_stop) return;
        _queue.push_back(std::move(p));
    }
    _wake.notify_one();
}

// Runs on the writer thread inside the transaction opened by Run. A false return makes Run roll
// back the whole batch, so a request is never stored without its parameters.
bool MetricStore::WriteOne(Pending& p) {
    if (!p.isMetric) {
        sqlite3_stmt* st = _insertServed;
        sqlite3_reset(st);
        sqlite3_bind_int64(st, 1, p.served.receivedMs);
        BindText(st, 2, p.served.route);
        BindText(st, 3, p.served.deviceId);
        sqlite3_bind_int(st, 4, p.served.status);
        return sqlite3_step(st) == SQLITE_DONE;
    }
    const MetricRecord& r = p.metric;
    sqlite3_stmt* st = _insertRequest;
    // A statement that has been stepped must be reset before new values can be bound to it.
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, r.receivedMs);
    BindText(st, 2, r.path);
    BindText(st, 3, r.metric);
    BindText(st, 4, r.deviceId);
    BindText(st, 5, r.query);
    if (sqlite3_step(st) != SQLITE_DONE) return false;
    // Taken right after the request's insert, as the key that ties its parameter rows to it.
    sqlite3_int64 id = sqlite3_last_insert_rowid(_db);
    for (std::size_t i = 0; i < r.params.size(); ++i) {
        sqlite3_stmt* ps = _insertParam;
        sqlite3_reset(ps);
        sqlite3_bind_int64(ps, 1, id);
        sqlite3_bind_int64(ps, 2, static_cast<sqlite3_int64>(i));
        BindText(ps, 3, r.params[i].name);
        BindText(ps, 4, r.params[i].value);
        if (sqlite3_step(ps) != SQLITE_DONE) return false;
    }
    return true;
}

void MetricStore::Run() {
    std::deque<std::unique_ptr<Pending>> batch;
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            // The condition also covers a stop, and a wait that wakes for no reason goes back to
            // sleep.
            _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
            if (_queue.empty()) return;  // stopping, and nothing left
            // Swapping empties the queue at once, so callers can add records while this batch is
            // on its way to disk. Those form the next batch.
            batch.swap(_queue);
        }
        std::string error;
        // IMMEDIATE takes the write lock at the start, so a competing writer shows up here and not
        // halfway through the inserts.
        bool ok = Exec(_db, "BEGIN IMMEDIATE", error);
        if (ok) {
            for (auto& p : batch) {
                if (!WriteOne(*p)) {
                    error = sqlite3_errmsg(_db);
                    ok = false;
                    break;
                }
            }
        }
        if (ok) ok = Exec(_db, "COMMIT", error);
        if (!ok) {
            std::string ignored;
            // Also run when BEGIN or COMMIT failed; its own error is dropped so the first one is
            // logged.
            Exec(_db, "ROLLBACK", ignored);
            ServerLog::Error("Could not store " + std::to_string(batch.size()) +
                             " request(s); they were answered with an error: " + error);
        }
        // Reached only after the commit or rollback, and every record of the batch gets the same
        // result: if one of three inserts fails, all three report false.
        for (auto& p : batch) p->done.set_value(ok);
        batch.clear();
    }
}

}  // namespace tbserver
