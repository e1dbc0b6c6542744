#include "engine/prefs/PrefStore.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <system_error>
#include <thread>

#include "engine/log/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Storage.h"
#include "engine/prefs/Checkpointer.h"

namespace engine {
namespace fs = std::filesystem;

namespace {

// SQLite's own automatic checkpoint would run inside the commit that crosses this many log
// pages; ours is asked for there and runs on its thread.
constexpr int kCheckpointFrames = 1000;
// A flood of commits with no pause between never lets the background copy catch up with the
// log; past this size the commit copies it itself rather than let the log grow without end.
constexpr int kLogFramesHardLimit = 2 * kCheckpointFrames;

std::string Stamp() {
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    localtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

// The lock is mostly held by the store's own checkpointer starting the log over, for well
// under a millisecond: waits in short steps first, then in longer ones for another process
// (the prefs command), 100 ms in all.
int WaitForLock(void*, int tries) {
    constexpr int kShortTries = 40;
    if (tries < kShortTries) {
        std::this_thread::sleep_for(std::chrono::microseconds(50));
        return 1;
    }
    if (tries >= kShortTries + 98) return 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 1;
}

std::string ErrorOf(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

// Only a file that SQLite can reach but not make sense of is moved aside. A locked, unreadable
// or full disk says nothing about the file, and moving it would hide the player's data.
bool Damaged(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK:  // the file read fine; something else stopped the open
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_CANTOPEN:
        case SQLITE_IOERR:
        case SQLITE_READONLY:
        case SQLITE_PERM:
        case SQLITE_NOMEM:
        case SQLITE_FULL:
        case SQLITE_AUTH:
            return false;
        default:
            return true;
    }
}

constexpr const char* kCreateTable =
    "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";

constexpr const char* kUpsert =
    "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value";

bool EmptyOrAbsent(const std::string& file) {
    std::error_code ec;
    const auto size = fs::file_size(file, ec);
    return ec || size == 0;
}

// Which of the store's log and index exist before an open, so that a failed open can take away
// what it made: on a full disk an open still makes an empty log and a stub of the index, and
// those would stand in the way of the next reader.
struct SideFiles {
    bool log = false, index = false;
    static SideFiles Of(const std::string& path) {
        std::error_code ec;
        return {fs::exists(path + "-wal", ec), fs::exists(path + "-shm", ec)};
    }
    void RemoveMadeSince(const std::string& path) const {
        std::error_code ec;
        if (!log && EmptyOrAbsent(path + "-wal")) fs::remove(path + "-wal", ec);
        if (!index) fs::remove(path + "-shm", ec);
    }
};

// SQLite reads a path given as a URI with its own escapes.
std::string FileUri(const std::string& path) {
    std::string out = "file:";
    for (char c : path) {
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
            out += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

const char* PrefTypeName(PrefType type) {
    switch (type) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    return "int";
}

std::string PrefStore::PathIn(const std::string& dataDir) {
    return (fs::path(dataDir) / kFileName).string();
}

PrefStore::PrefStore() {
    OpenMemory();
}

PrefStore::PrefStore(const std::string& path, PrefAccess access) {
    std::error_code ec;
    std::string error;
    if (access == PrefAccess::ReadOnly) {
        if (fs::exists(path, ec) && !OpenReadOnlyAt(path, error)) {
            Close();
            _problem = error.empty() ? std::string("cannot be read") : error;
        }
        if (_path.empty()) OpenMemory();
        _readOnly = true;
        return;
    }
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);

    if (!fs::exists(path, ec) && !CreateFresh(path, error)) {
        Log::Error("Preference store " + path + " cannot be made (" + error +
                   "); using a memory store for this run");
        OpenMemory();
        return;
    }
    const SideFiles before = SideFiles::Of(path);
    if (OpenAt(path, error)) return;
    bool damaged = Damaged(_db ? sqlite3_errcode(_db) : SQLITE_CANTOPEN) || !_verdictOk;
    Close();
    before.RemoveMadeSince(path);
    if (damaged && fs::exists(path, ec)) {
        const std::string what = _foreign ? " is not a preference store (" : " is unreadable (";
        _setAside = SetAside(path);
        if (_setAside.empty()) {
            Log::Error("Preference store " + path + what + error +
                       ") and could not be moved aside; using a memory store for this run");
            OpenMemory();
            return;
        }
        Log::Error("Preference store " + path + what + error + "); moved to " + _setAside +
                   " and starting a fresh store");
        if (CreateFresh(path, error) && OpenAt(path, error)) return;
        Close();
    } else if (fs::exists(path, ec)) {
        // Intact but not writable: the saved progress still plays.
        std::string why = error;
        if (OpenReadOnlyAt(path, error)) {
            Log::Error("Preference store " + path + " cannot be written (" + why +
                       "); playing from the saved progress, but progress will not be saved");
            return;
        }
        Close();
    }
    Log::Error("Preference store " + path + " cannot be opened (" + error +
               "); using a memory store for this run");
    OpenMemory();
}

// A new store is made whole under a temporary name and renamed into place, so that a file at the
// store's name always holds the table: a killed first start or a full disk leaves no empty store
// behind, and a file without the table is someone else's.
bool PrefStore::CreateFresh(const std::string& path, std::string& error) {
    const std::string temp = Files::TempPathFor(path);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(temp.c_str(), &db,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                              nullptr) == SQLITE_OK;
    char* message = nullptr;
    // No journal: a half-made file is thrown away.
    const std::string sql = std::string("PRAGMA journal_mode=OFF; ") + kCreateTable;
    ok = ok && sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message) == SQLITE_OK;
    if (!ok) error = message ? message : ErrorOf(db);
    sqlite3_free(message);
    if (sqlite3_close(db) != SQLITE_OK && ok) {
        error = ErrorOf(db);
        ok = false;
    }
    std::error_code ec;
    if (ok) fs::rename(temp, path, ec);
    if (ec) {
        error = ec.message();
        ok = false;
    }
    if (!ok) fs::remove(temp, ec);
    return ok;
}

PrefStore::~PrefStore() {
    Close();
}

bool PrefStore::OpenAt(const std::string& path, std::string& error) {
    if (!HasContent(path, error)) return false;
    int rc =
        sqlite3_open_v2(path.c_str(), &_db,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        error = ErrorOf(_db);
        return false;
    }
    sqlite3_busy_handler(_db, &WaitForLock, nullptr);
    sqlite3_extended_result_codes(_db, 1);
    if (!Check(error)) return false;
    if (sqlite3_db_readonly(_db, "main") == 1) {
        error = "the file is read-only";
        return false;
    }
    if (!SetupWritable(error)) return false;
    _path = path;
    StartCheckpointer(path);
    return true;
}

bool PrefStore::HasContent(const std::string& path, std::string& error) {
    _verdictOk = true;
    _foreign = false;
    std::error_code ec;
    if (fs::file_size(path, ec) != 0 || ec) return true;
    // SQLite would take it for a new database and write into it.
    _verdictOk = false;
    _foreign = true;
    error = "the file is empty";
    return false;
}

bool PrefStore::ReadFrom(const std::string& name, int flags, std::string& error) {
    if (sqlite3_open_v2(name.c_str(), &_db, flags | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        error = ErrorOf(_db);
        return false;
    }
    // A reader leaves the log as it found it.
    sqlite3_db_config(_db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_busy_timeout(_db, 100);
    sqlite3_extended_result_codes(_db, 1);
    if (Check(error) && Load(error)) return true;
    if (Damaged(sqlite3_errcode(_db))) _verdictOk = false;
    return false;
}

bool PrefStore::OpenReadOnlyAt(const std::string& path, std::string& error) {
    if (!HasContent(path, error)) return false;
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_URI;
    const std::string uri = FileUri(path);
    const SideFiles before = SideFiles::Of(path);
    bool ok = ReadFrom(uri, flags, error);
    // A store that another process holds locked is not out of reach, and is not copied mid-write.
    const int rc = _db ? sqlite3_errcode(_db) : SQLITE_CANTOPEN;
    if (!ok && _verdictOk && rc != SQLITE_BUSY && rc != SQLITE_LOCKED) {
        Close();
        before.RemoveMadeSince(path);
        // Reading a store in WAL mode takes an index beside it, which a folder we cannot write
        // (or a full disk) cannot hold. With no log, or an empty one, the file alone holds every
        // value; a log is read through a copy.
        ok = EmptyOrAbsent(path + "-wal") ? ReadFrom(uri + "?immutable=1", flags, error)
                                          : ReadThroughCopy(path, error);
    }
    if (!ok) return false;
    _readOnly = true;
    _path = path;
    return true;
}

// The store and its log, copied into a private temporary folder where SQLite can make the index,
// are read there; the copies go at once, and the store is left exactly as it was.
bool PrefStore::ReadThroughCopy(const std::string& path, std::string& error) {
    std::error_code ec;
    const fs::path tempRoot = fs::temp_directory_path(ec);
    std::string folder = (tempRoot / (Platform::Identity().fileName + "-prefs-XXXXXX")).string();
    if (ec || !::mkdtemp(folder.data())) {
        error = std::string("its log cannot be read: no temporary folder (") +
                (ec ? ec.message() : std::strerror(errno)) + ")";
        return false;
    }
    const std::string copy = (fs::path(folder) / kFileName).string();
    constexpr auto kOwner = fs::perms::owner_read | fs::perms::owner_write;
    bool ok = fs::copy_file(path, copy, ec) && fs::copy_file(path + "-wal", copy + "-wal", ec);
    if (ok) {
        fs::permissions(copy, kOwner, ec);
        fs::permissions(copy + "-wal", kOwner, ec);
        ok = ReadFrom(copy, SQLITE_OPEN_READWRITE, error);
    } else {
        error = "its log cannot be read: copying it failed (" + ec.message() + ")";
    }
    // The values are in the cache; the connection to the copy is not needed.
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
    fs::remove_all(folder, ec);
    return ok;
}

bool PrefStore::Check(std::string& error) {
    // Reading the header and running the check is what finds a damaged or foreign file.
    sqlite3_stmt* check = nullptr;
    int rc = sqlite3_prepare_v2(_db, "PRAGMA quick_check", -1, &check, nullptr);
    if (rc != SQLITE_OK) {
        error = ErrorOf(_db);
        return false;
    }
    rc = sqlite3_step(check);
    std::string verdict =
        rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(check, 0)) : "";
    if (rc != SQLITE_ROW) error = ErrorOf(_db);
    sqlite3_finalize(check);
    if (rc != SQLITE_ROW) return false;
    if (verdict != "ok") {
        _verdictOk = false;
        error = "integrity check: " + verdict;
        return false;
    }
    // Another program's database holds no table of ours, or one of another shape (the write
    // needs its columns and its key), and nothing is written into it. Preparing writes nothing.
    sqlite3_stmt* shape = nullptr;
    rc = sqlite3_prepare_v2(_db, kUpsert, -1, &shape, nullptr);
    sqlite3_finalize(shape);
    if (rc == SQLITE_OK) return true;
    error = ErrorOf(_db);
    if ((rc & 0xff) == SQLITE_ERROR) {
        _verdictOk = false;
        _foreign = true;
    }
    return false;
}

bool PrefStore::SetupWritable(std::string& error) {
#ifdef __EMSCRIPTEN__
    // In a browser the file lives in memory until the page's storage takes a copy of it (after
    // each commit, below): the rollback journal can stay in memory too, and the copy is of one
    // small file rather than of a growing log beside it.
    sqlite3_commit_hook(
        _db, [](void*) { return Storage::Persist(), 0; }, nullptr);
    const char* journal = "PRAGMA journal_mode=MEMORY";
#else
    const char* journal = "PRAGMA journal_mode=WAL";
#endif
    return Exec(journal, error) && Exec("PRAGMA synchronous=NORMAL", error) && Prepare(error) &&
           Load(error);
}

void PrefStore::StartCheckpointer(const std::string& path) {
#ifdef __EMSCRIPTEN__
    return;  // no log to move (see SetupWritable)
#endif
    _checkpointer = std::make_unique<Checkpointer>(path);
    // Replaces the automatic checkpoint, which would run inside the commit.
    sqlite3_wal_hook(_db, &PrefStore::OnCommit, this);
}

int PrefStore::OnCommit(void* self, sqlite3* db, const char*, int logFrames) {
    auto* store = static_cast<PrefStore*>(self);
    // FULL waits for a background pass in progress (a passive one would give up and leave the
    // log to grow).
    if (logFrames < store->_logFrames) store->_askedAt = 0;  // the log started over
    store->_logFrames = logFrames;
    if (logFrames >= kLogFramesHardLimit) {
        sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_FULL, nullptr, nullptr);
    } else if (logFrames >= kCheckpointFrames && store->_checkpointer &&
               (store->_askedAt == 0 || logFrames >= store->_askedAt + kCheckpointFrames / 4)) {
        // Once per stretch of the log: every pass syncs, and syncs without end would slow the
        // commits' own writes on the same disk.
        store->_checkpointer->Request();
        store->_askedAt = logFrames;
    }
    return SQLITE_OK;
}

void PrefStore::StopCheckpointer() {
    if (!_checkpointer) return;
    _checkpointer.reset();  // runs what was asked for
    if (!_db) return;
    sqlite3_wal_hook(_db, nullptr, nullptr);
    // The last of the log goes in now, at close, where no frame waits for it.
    int logFrames = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied) !=
        SQLITE_OK)
        Log::Warning("Preference store: checkpoint at close incomplete: " + ErrorOf(_db));
}

bool PrefStore::OpenMemory() {
    std::string error;
    _path.clear();
    if (sqlite3_open(":memory:", &_db) == SQLITE_OK && Exec(kCreateTable, error) && Prepare(error))
        return true;
    // Without SQLite at all the cache still answers reads; writes then fail and say so.
    Log::Error("Preference store: no memory database either: " + error);
    Close();
    return false;
}

void PrefStore::Close() {
    StopCheckpointer();
    sqlite3_finalize(_upsert);
    sqlite3_finalize(_delete);
    sqlite3_finalize(_deleteAll);
    _upsert = _delete = _deleteAll = nullptr;
    if (_db) sqlite3_close_v2(_db);
    _db = nullptr;
    _cache.clear();
}

bool PrefStore::Exec(const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &message) == SQLITE_OK) return true;
    error = message ? message : ErrorOf(_db);
    sqlite3_free(message);
    return false;
}

bool PrefStore::Prepare(std::string& error) {
    if (sqlite3_prepare_v3(_db, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &_upsert, nullptr) !=
            SQLITE_OK ||
        sqlite3_prepare_v3(_db, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT,
                           &_delete, nullptr) != SQLITE_OK ||
        sqlite3_prepare_v3(_db, "DELETE FROM prefs", -1, SQLITE_PREPARE_PERSISTENT, &_deleteAll,
                           nullptr) != SQLITE_OK) {
        error = ErrorOf(_db);
        return false;
    }
    return true;
}

bool PrefStore::Load(std::string& error) {
    sqlite3_stmt* select = nullptr;
    if (sqlite3_prepare_v2(_db, "SELECT key, type, value FROM prefs", -1, &select, nullptr) !=
        SQLITE_OK) {
        error = ErrorOf(_db);
        return false;
    }
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) LoadRow(select);
    if (rc != SQLITE_DONE) error = ErrorOf(_db);
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) _cache.clear();
    return rc == SQLITE_DONE;
}

// The file may have been written by anything: a value that does not fit its type is clamped or
// left out, with one line each, never wrapped.
void PrefStore::LoadRow(sqlite3_stmt* select) {
    const auto* k = reinterpret_cast<const char*>(sqlite3_column_text(select, 0));
    std::string key(k ? k : "", static_cast<size_t>(sqlite3_column_bytes(select, 0)));
    const int stored = sqlite3_column_type(select, 2);
    switch (sqlite3_column_int(select, 1)) {
        case static_cast<int>(PrefType::Int): {
            if (stored != SQLITE_INTEGER) {
                Log::Warning("Preference store: key " + key + " is not an integer, ignored");
                return;
            }
            const sqlite3_int64 v = sqlite3_column_int64(select, 2);
            constexpr sqlite3_int64 lo = std::numeric_limits<int>::min();
            constexpr sqlite3_int64 hi = std::numeric_limits<int>::max();
            const sqlite3_int64 clamped = std::clamp(v, lo, hi);
            if (clamped != v)
                Log::Warning("Preference store: key " + key + " holds " + std::to_string(v) +
                             ", beyond the 32-bit range; read as " + std::to_string(clamped));
            _cache[key] = static_cast<int>(clamped);
            return;
        }
        case static_cast<int>(PrefType::Float): {
            const double v = sqlite3_column_double(select, 2);
            if ((stored != SQLITE_FLOAT && stored != SQLITE_INTEGER) || std::isnan(v)) {
                Log::Warning("Preference store: key " + key + " is not a number, ignored");
                return;
            }
            constexpr double hi = std::numeric_limits<float>::max();
            const double clamped = std::clamp(v, -hi, hi);
            if (clamped != v)
                Log::Warning("Preference store: key " + key +
                             " is beyond the range of a float; read as the nearest one");
            _cache[key] = static_cast<float>(clamped);
            return;
        }
        case static_cast<int>(PrefType::String): {
            const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(select, 2));
            _cache[key] =
                std::string(v ? v : "", static_cast<size_t>(sqlite3_column_bytes(select, 2)));
            return;
        }
        default:
            Log::Warning("Preference store: key " + key + " has an unknown type, ignored");
    }
}

std::string PrefStore::SetAside(const std::string& path) {
    std::string base = path + ".corrupt-" + Stamp();
    std::string target = base;
    std::error_code ec;
    for (int n = 1; fs::exists(target, ec); ++n) target = base + "-" + std::to_string(n);
    fs::rename(path, target, ec);
    if (ec) return {};
    // The log and the index travel with it: the log may hold the latest writes.
    for (const char* suffix : {"-wal", "-shm"}) {
        if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, target + suffix, ec);
    }
    return target;
}

const PrefValue* PrefStore::Find(std::string_view key) const {
    auto it = _cache.find(key);
    return it == _cache.end() ? nullptr : &it->second;
}

int PrefStore::GetInt(std::string_view key, int fallback) const {
    const PrefValue* v = Find(key);
    const int* i = v ? std::get_if<int>(v) : nullptr;
    return i ? *i : fallback;
}

float PrefStore::GetFloat(std::string_view key, float fallback) const {
    const PrefValue* v = Find(key);
    const float* f = v ? std::get_if<float>(v) : nullptr;
    return f ? *f : fallback;
}

std::string PrefStore::GetString(std::string_view key, std::string_view fallback) const {
    const PrefValue* v = Find(key);
    const std::string* s = v ? std::get_if<std::string>(v) : nullptr;
    return s ? *s : std::string(fallback);
}

bool PrefStore::HasKey(std::string_view key) const {
    return _cache.find(key) != _cache.end();
}

bool PrefStore::SetInt(std::string_view key, int value) {
    return Set(key, PrefValue(value));
}
bool PrefStore::SetFloat(std::string_view key, float value) {
    return Set(key, PrefValue(value));
}
bool PrefStore::SetString(std::string_view key, std::string_view value) {
    return Set(key, PrefValue(std::string(value)));
}

bool PrefStore::Set(std::string_view key, PrefValue value) {
    auto it = _cache.find(key);
    if (it != _cache.end() && it->second == value) return true;  // already stored as is
    if (_readOnly) {
        // Said once at open: the run goes on with the value, the disk never sees it.
        if (it != _cache.end())
            it->second = std::move(value);
        else
            _cache.emplace(std::string(key), std::move(value));
        return false;
    }
    if (!_upsert) {
        Log::Error("Preference store unavailable: " + std::string(key) + " not set");
        return false;
    }
    sqlite3_bind_text(_upsert, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(_upsert, 2, static_cast<int>(value.index()));
    if (const int* i = std::get_if<int>(&value)) {
        sqlite3_bind_int(_upsert, 3, *i);
    } else if (const float* f = std::get_if<float>(&value)) {
        sqlite3_bind_double(_upsert, 3, *f);
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_text(_upsert, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
    }
    int rc = sqlite3_step(_upsert);
    sqlite3_reset(_upsert);
    sqlite3_clear_bindings(_upsert);
    if (rc != SQLITE_DONE) {
        Log::Error("Preference write of " + std::string(key) + " failed: " + ErrorOf(_db));
        return false;
    }
    if (it != _cache.end())
        it->second = std::move(value);
    else
        _cache.emplace(std::string(key), std::move(value));
    return true;
}

bool PrefStore::DeleteKey(std::string_view key) {
    auto it = _cache.find(key);
    if (it == _cache.end()) return true;
    if (_readOnly) {
        _cache.erase(it);
        return false;
    }
    if (!_delete) return false;
    sqlite3_bind_text(_delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    int rc = sqlite3_step(_delete);
    sqlite3_reset(_delete);
    sqlite3_clear_bindings(_delete);
    if (rc != SQLITE_DONE) {
        Log::Error("Preference delete of " + std::string(key) + " failed: " + ErrorOf(_db));
        return false;
    }
    _cache.erase(it);
    return true;
}

bool PrefStore::DeleteAll() {
    if (_readOnly) {
        _cache.clear();
        return false;
    }
    if (!_deleteAll) return false;
    int rc = sqlite3_step(_deleteAll);
    sqlite3_reset(_deleteAll);
    if (rc != SQLITE_DONE) {
        Log::Error(std::string("Preference delete-all failed: ") + ErrorOf(_db));
        return false;
    }
    _cache.clear();
    return true;
}

bool PrefStore::Save() {
    if (_readOnly) return false;
    if (!_db || InMemory()) return _db != nullptr;
    if (_checkpointer) {
        _checkpointer->Request();
        return true;
    }
    // TRUNCATE syncs the log, copies it into the database, syncs that, and empties the log.
    int logFrames = 0, copied = 0;
    int rc =
        sqlite3_wal_checkpoint_v2(_db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, &logFrames, &copied);
    if (rc != SQLITE_OK) {
        Log::Warning("Preference save: checkpoint incomplete: " + ErrorOf(_db));
        return false;
    }
    return true;
}

void PrefStore::FlushSaves() {
    if (_checkpointer) _checkpointer->Flush();
}

uint64_t PrefStore::LogRestartsInBackground() const {
    return _checkpointer ? _checkpointer->restarts() : 0;
}

std::vector<PrefEntry> PrefStore::Entries() const {
    std::vector<PrefEntry> out;
    out.reserve(_cache.size());
    for (const auto& [k, v] : _cache) out.push_back({k, v});
    std::sort(out.begin(), out.end(),
              [](const PrefEntry& a, const PrefEntry& b) { return a.key < b.key; });
    return out;
}

}  // namespace engine
