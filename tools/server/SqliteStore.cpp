/*
 * Keeps metrics in an SQLite file and reads them back in groups. Opening checks that the file is
 * ours, sets up write-ahead logging and the tables, prepares the inserts and only then starts two
 * threads: the writer, which commits batches, and a checkpointer with a connection of its own,
 * which moves the log into the database. Two layouts are supported: both keep the raw query, and
 * the first also has a row per parameter. The reader uses a read-only connection and decodes
 * parameters from the raw query, so it handles both layouts alike.
 */
#include "tools/server/SqliteStore.h"

#include <sqlite3.h>

#include <filesystem>

#include "tools/server/MetricRequest.h"
#include "tools/server/ServerLog.h"

namespace tbserver {
namespace {

// 256 * 1048576 = 268435456 bytes of log, above which Checkpoints asks for a restart.
constexpr std::uintmax_t kWalRestartBytes = 256u << 20;

// The layout given to a new file. Open recognizes a file by its version number, so a change to
// these tables needs a new number and a decision about files already written.
constexpr const char* kSchema = R"sql(
CREATE TABLE requests(
  id INTEGER PRIMARY KEY,
  received_ms INTEGER NOT NULL,
  path TEXT NOT NULL,
  metric TEXT NOT NULL,
  device_id TEXT NOT NULL,
  query TEXT NOT NULL
);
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
    // The message belongs to SQLite and must be freed after copying; freeing null does nothing.
    error = message ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

// Gives the first column of the first row. No row counts as a failure and leaves the output as it
// was.
bool IntQuery(sqlite3* db, const char* sql, int& out, std::string& error) {
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) != SQLITE_OK) {
        error = sqlite3_errmsg(db);
        return false;
    }
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) out = sqlite3_column_int(st, 0);
    // Read before the statement is finalized, while the connection still holds this step's error.
    if (rc != SQLITE_ROW) error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    return rc == SQLITE_ROW;
}

void BindText(sqlite3_stmt* st, int i, const std::string& s) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string may go away before the step. The
    // explicit length keeps zero bytes, which a decoded "%00" can bring. Parameter numbers start
    // at 1.
    sqlite3_bind_text(st, i, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

// Numbers come back as text too, so a day column holding 19723 gives "19723"; NULL gives an empty
// string. The text is fetched before its length because fetching may convert the value.
std::string Col(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<std::size_t>(sqlite3_column_bytes(st, i)))
             : std::string();
}

// tb_param(query, name): the first value of the named parameter of a stored query, decoded as
// the server decoded it when it took the request; "" when it has none.
void ParamFunction(sqlite3_context* ctx, int, sqlite3_value** argv) {
    auto text = [](sqlite3_value* v) {
        const unsigned char* t = sqlite3_value_text(v);
        return std::string_view(t ? reinterpret_cast<const char*>(t) : "",
                                static_cast<std::size_t>(sqlite3_value_bytes(v)));
    };
    std::string value;
    // For the query "metric=A&x=b+c" and the name "x" this gives "b c".
    FirstParam(text(argv[0]), text(argv[1]), value);
    sqlite3_result_text(ctx, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
}

// Owns the connection it is given and closes it. Its queries append to the caller's vector without
// clearing it, and rows read before a failure stay there.
class SqliteReader : public StoreReader {
public:
    explicit SqliteReader(sqlite3* db) : _db(db) {}
    ~SqliteReader() override { sqlite3_close(_db); }

    bool Grouped(const std::string& metric, const std::vector<Column>& columns,
                 std::vector<GroupedRow>& out, std::string& error) override {
        // Builds one statement from the columns. For a Param column "x", a Day column and the
        // metric "M" it is: SELECT tb_param(r.query, ?1), r.received_ms / 86400000, count(*) FROM
        // requests r WHERE r.metric = ?2 GROUP BY 1, 2. Names and values are bound rather than
        // pasted in, so no quoting is needed.
        std::string sql = "SELECT ";
        std::vector<std::string> binds;
        for (const Column& c : columns) {
            switch (c.kind) {
                case Column::Kind::Param:
                    // Pushed before the number is written, so the list's size is the 1-based
                    // parameter number.
                    binds.push_back(c.param);
                    sql += "tb_param(r.query, ?" + std::to_string(binds.size()) + "), ";
                    break;
                case Column::Kind::Device:
                    sql += "r.device_id, ";
                    break;
                case Column::Kind::Day:
                    // Integer division gives whole days: 90000000 ms is day 1, and by the hour
                    // divisor below it is hour 25.
                    sql += "r.received_ms / 86400000, ";
                    break;
                case Column::Kind::Hour:
                    sql += "r.received_ms / 3600000, ";
                    break;
            }
        }
        sql += "count(*) FROM requests r";
        if (!metric.empty()) {
            binds.push_back(metric);
            sql += " WHERE r.metric = ?" + std::to_string(binds.size());
        }
        // The numbers in GROUP BY are positions in the select list, which is why the count comes
        // last there.
        if (!columns.empty()) {
            sql += " GROUP BY ";
            for (std::size_t i = 0; i < columns.size(); ++i)
                sql += (i ? ", " : "") + std::to_string(i + 1);
        }
        return Select(
            sql, binds,
            [&](sqlite3_stmt* st) {
                GroupedRow row;
                for (std::size_t i = 0; i < columns.size(); ++i)
                    row.values.push_back(Col(st, static_cast<int>(i)));
                // The count follows the columns, so its 0-based index equals their number.
                row.count = sqlite3_column_int64(st, static_cast<int>(columns.size()));
                // Without columns there is no GROUP BY, and SQLite returns one row even from an
                // empty table; its zero count is dropped here.
                if (row.count > 0) out.push_back(std::move(row));
            },
            error);
    }

    bool Metrics(std::vector<GroupedRow>& out, std::string& error) override {
        return Pairs("SELECT metric, count(*) FROM requests GROUP BY metric", out, error);
    }

    bool Served(std::vector<GroupedRow>& out, std::string& error) override {
        return Pairs("SELECT route, count(*) FROM served GROUP BY route", out, error);
    }

    bool Recent(int n, std::vector<RecentRow>& out, std::string& error) override {
        // Device and query break ties between equal times, so repeated reads list the rows in the
        // same order.
        return Select(
            "SELECT received_ms, metric, device_id, query FROM requests ORDER BY "
            "received_ms DESC, device_id DESC, query DESC LIMIT " +
                std::to_string(n),
            {},
            [&](sqlite3_stmt* st) {
                out.push_back({sqlite3_column_int64(st, 0), Col(st, 1), Col(st, 2), Col(st, 3)});
            },
            error);
    }

private:
    template <class F>
    bool Select(const std::string& sql, const std::vector<std::string>& binds, F&& each,
                std::string& error) {
        // Runs a statement to its end and hands over each row while it is current. The callback
        // must copy what it needs, as Col does, since the next step invalidates the column data.
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(_db);
            return false;
        }
        for (std::size_t i = 0; i < binds.size(); ++i)
            BindText(st, static_cast<int>(i + 1), binds[i]);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) each(st);
        if (rc != SQLITE_DONE) error = sqlite3_errmsg(_db);
        sqlite3_finalize(st);
        // Only SQLITE_DONE means that every row was read; any other end is an error.
        return rc == SQLITE_DONE;
    }

    bool Pairs(const char* sql, std::vector<GroupedRow>& out, std::string& error) {
        return Select(
            sql, {},
            [&](sqlite3_stmt* st) {
                out.push_back({{Col(st, 0)}, sqlite3_column_int64(st, 1)});
            },
            error);
    }

    sqlite3* _db;
};

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path, std::string& error) {
    // Every early return below destroys this half-built store, so the destructor has to cope with
    // threads not started and statements not prepared.
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    store->_path = path;
    if (sqlite3_open_v2(path.c_str(), &store->_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        error = store->_db ? sqlite3_errmsg(store->_db) : "cannot open";
        return nullptr;
    }
    // Other connections, the checkpointer's among them, can hold a lock; SQLite retries for up to
    // 5 seconds before it reports the database busy.
    sqlite3_busy_timeout(store->_db, 5000);
    // Read before anything is written, so a file that is not ours stays untouched.
    int version = 0, tables = 0;
    if (!IntQuery(store->_db, "PRAGMA user_version", version, error) ||
        !IntQuery(store->_db, "SELECT count(*) FROM sqlite_master", tables, error))
        return nullptr;
    // A file without tables counts as new whatever its version number says.
    if (tables > 0 && version != kSchemaVersion && version != kFirstSchemaVersion) {
        error = "not a tollbrook-server database (layout " + std::to_string(version) + ")";
        return nullptr;
    }
    // An existing file keeps its layout; nothing is migrated, and later writes follow the version
    // found.
    if (tables > 0) store->_layout = version;
    // WAL lets readers work during a commit, and FULL syncs the log at each commit, which is what
    // lets a stored record survive a kill. Automatic checkpoints are off so that commits do not
    // pay for them; Checkpoints does that work.
    if (!Exec(store->_db, "PRAGMA journal_mode=WAL", error) ||
        !Exec(store->_db, "PRAGMA synchronous=FULL", error) ||
        !Exec(store->_db, "PRAGMA wal_autocheckpoint=0", error))
        return nullptr;
    if (tables == 0) {
        // Tables and version go in as one transaction. A crash between them would otherwise leave
        // tables without our version, and the next open would refuse the file.
        std::string script = std::string("BEGIN;") + kSchema +
                             "PRAGMA user_version=" + std::to_string(kSchemaVersion) + ";COMMIT;";
        if (!Exec(store->_db, script.c_str(), error)) return nullptr;
    }
    // Needs the tables, so it follows their creation, and the writer needs the prepared
    // statements, so it starts last.
    if (!store->Prepare(error)) return nullptr;
    // The thread keeps a plain pointer: the store stays at its heap address when the unique_ptr is
    // returned, and the destructor joins the thread.
    store->_checkpointer = std::thread([s = store.get()] { s->Checkpoints(); });
    store->StartWriter();
    return store;
}

void SqliteStore::Checkpoints() {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(_path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        ServerLog::Warning("The database cannot be checkpointed: " +
                           std::string(db ? sqlite3_errmsg(db) : "cannot open"));
        sqlite3_close(db);
        return;
    }
    sqlite3_busy_timeout(db, 5000);
    std::unique_lock lock(_checkpointMutex);
    // Returns false on a timeout, which means another round, and true once the stop flag is set.
    while (!_checkpointWake.wait_for(lock, std::chrono::milliseconds(500),
                                     [this] { return _checkpointStop; })) {
        // Released during the checkpoint so that the destructor can set the stop flag without
        // waiting for it.
        lock.unlock();
        std::string error;
        // Under steady load a passive checkpoint never catches the log up, so now and then
        // one waits for the writer and starts the log over.
        std::error_code ec;
        // On failure file_size returns the largest possible value, so ec has to be tested before
        // the size is compared.
        auto walBytes = std::filesystem::file_size(_path + "-wal", ec);
        Exec(db,
             !ec && walBytes > kWalRestartBytes ? "PRAGMA wal_checkpoint(RESTART)"
                                                : "PRAGMA wal_checkpoint(PASSIVE)",
             error);
        lock.lock();
    }
    sqlite3_close(db);
}

bool SqliteStore::Prepare(std::string& error) {
    const char* sqls[] = {
        "INSERT INTO requests(received_ms, path, metric, device_id, query) VALUES(?,?,?,?,?)",
        "INSERT INTO params(request_id, pos, name, value) VALUES(?,?,?,?)",
        "INSERT INTO served(received_ms, route, device_id, status) VALUES(?,?,?,?)"};
    sqlite3_stmt** targets[] = {&_insertRequest, &_insertServed, &_insertParam};
    // Puts the params insert last, matching the targets. The newer layout has no params table and
    // preparing that insert would fail, so the loop stops after two.
    const char* ordered[] = {sqls[0], sqls[2], sqls[1]};
    for (int i = 0; i < (_layout == kFirstSchemaVersion ? 3 : 2); ++i) {
        if (sqlite3_prepare_v3(_db, ordered[i], -1, SQLITE_PREPARE_PERSISTENT, targets[i],
                               nullptr) != SQLITE_OK) {
            error = sqlite3_errmsg(_db);
            return false;
        }
    }
    return true;
}

SqliteStore::~SqliteStore() {
    // Comes first because the writer still uses the statements and the connection for what is
    // queued.
    StopWriter();
    {
        // Setting the flag under the mutex keeps the wake-up from falling between the
        // checkpointer's test and its wait.
        std::lock_guard lock(_checkpointMutex);
        _checkpointStop = true;
    }
    _checkpointWake.notify_all();
    if (_checkpointer.joinable()) _checkpointer.join();
    // sqlite3_close refuses to close while statements remain, so they go first; finalizing null
    // does nothing.
    for (sqlite3_stmt* st : {_insertRequest, _insertParam, _insertServed}) sqlite3_finalize(st);
    if (_db) {
        std::string error;
        // The pointer is set only once Prepare got that far, so a file that Open refused is not
        // checkpointed. TRUNCATE moves the rest of the log into the database and cuts the log file
        // to zero bytes.
        if (_insertRequest && !Exec(_db, "PRAGMA wal_checkpoint(TRUNCATE)", error))
            ServerLog::Warning("Database checkpoint failed: " + error);
        sqlite3_close(_db);
    }
}

bool SqliteStore::WriteServed(const ServedRecord& r) {
    sqlite3_stmt* st = _insertServed;
    // A statement that was stepped must be reset before it takes new values. All its parameters
    // are bound again, so nothing of the previous record remains.
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, r.receivedMs);
    BindText(st, 2, r.route);
    BindText(st, 3, r.deviceId);
    sqlite3_bind_int(st, 4, r.status);
    return sqlite3_step(st) == SQLITE_DONE;
}

bool SqliteStore::WriteMetric(const MetricRecord& r) {
    sqlite3_stmt* st = _insertRequest;
    sqlite3_reset(st);
    sqlite3_bind_int64(st, 1, r.receivedMs);
    BindText(st, 2, r.path);
    BindText(st, 3, r.metric);
    BindText(st, 4, r.deviceId);
    BindText(st, 5, r.query);
    if (sqlite3_step(st) != SQLITE_DONE) return false;
    if (_layout != kFirstSchemaVersion) return true;
    // Read before the parameter inserts, each of which would replace the last row id.
    sqlite3_int64 id = sqlite3_last_insert_rowid(_db);
    for (std::size_t i = 0; i < r.params.size(); ++i) {
        sqlite3_stmt* ps = _insertParam;
        sqlite3_reset(ps);
        sqlite3_bind_int64(ps, 1, id);
        // The position keeps the order sent: "metric=A&x=b" stores metric at 0 and x at 1.
        sqlite3_bind_int64(ps, 2, static_cast<sqlite3_int64>(i));
        BindText(ps, 3, r.params[i].name);
        BindText(ps, 4, r.params[i].value);
        if (sqlite3_step(ps) != SQLITE_DONE) return false;
    }
    return true;
}

// Stores the whole batch or nothing, which lets Run give every callback the same answer.
bool SqliteStore::Commit(const Batch& batch, std::string& error) {
    // IMMEDIATE takes the write lock here, so waiting for another writer happens before any row is
    // inserted.
    bool ok = Exec(_db, "BEGIN IMMEDIATE", error);
    for (std::size_t i = 0; ok && i < batch.metrics.size(); ++i) ok = WriteMetric(batch.metrics[i]);
    for (std::size_t i = 0; ok && i < batch.served.size(); ++i) ok = WriteServed(batch.served[i]);
    // The two write methods return no text, so it is taken from the connection before the rollback
    // can replace it. Error must come in empty for this to work.
    if (!ok && error.empty()) error = sqlite3_errmsg(_db);
    if (ok) ok = Exec(_db, "COMMIT", error);
    if (!ok) {
        // If BEGIN itself failed there is nothing to roll back; that error goes here and the first
        // reason is kept.
        std::string ignored;
        Exec(_db, "ROLLBACK", ignored);
    }
    return ok;
}

std::unique_ptr<StoreReader> OpenSqliteReader(const std::string& path, std::string& error) {
    sqlite3* db = nullptr;
    // Without the CREATE flag a missing file is an error instead of a new, empty database.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "no database");
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* st = nullptr;
    // Stays -1 when the version cannot be read. SQLite does not look at the content on opening, so
    // a file of another kind shows itself only at this first query.
    int version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    sqlite3_finalize(st);
    if (version != kSchemaVersion && version != kFirstSchemaVersion) {
        error = version == -1 ? path + " is not a database: " + sqlite3_errmsg(db)
                              : path + " is not a tollbrook-server database";
        sqlite3_close(db);
        return nullptr;
    }
    // SQL functions belong to a connection, so this one is registered before the reader takes it
    // over. The fixed count of 2 lets ParamFunction read both arguments unchecked, and
    // DETERMINISTIC holds because the result depends on them alone.
    sqlite3_create_function(db, "tb_param", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                            ParamFunction, nullptr, nullptr);
    return std::make_unique<SqliteReader>(db);
}

}  // namespace tbserver
