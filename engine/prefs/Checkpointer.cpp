#include "engine/prefs/Checkpointer.h"

#include <sqlite3.h>

#include <chrono>
#include <string>
#include <thread>

#include "engine/log/Log.h"

namespace engine {
namespace {

// Passes without any lock that try to start the log over before one holds game commits off.
constexpr int kRestartAttempts = 3;

// A game commit holds the lock for some tens of microseconds: short waits, 10 ms in all.
int WaitForLock(void*, int tries) {
    if (tries >= 200) return 0;
    std::this_thread::sleep_for(std::chrono::microseconds(50));
    return 1;
}

}  // namespace

Checkpointer::Checkpointer(std::string path) : path_(std::move(path)) {
    thread_ = std::thread([this] { Run(); });
}

Checkpointer::~Checkpointer() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void Checkpointer::Request() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++requested_;
    }
    wake_.notify_one();
}

void Checkpointer::Flush() {
    std::unique_lock<std::mutex> lock(mutex_);
    const uint64_t target = requested_;
    done_.wait(lock, [&] { return ran_ >= target; });
}

uint64_t Checkpointer::passes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return ran_;
}

uint64_t Checkpointer::restarts() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return restarts_;
}

uint64_t Checkpointer::completePasses() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return complete_;
}

void Checkpointer::Run() {
    sqlite3* db = nullptr;
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || requested_ > ran_; });
        if (requested_ == ran_) break;  // stopping, nothing left
        // Requests that came while a pass ran are served by the next one.
        const uint64_t serving = requested_;
        lock.unlock();
        const bool complete = Pass(db);
        lock.lock();
        ran_ = serving;
        if (complete) ++complete_;
        done_.notify_all();
    }
    lock.unlock();
    if (db) sqlite3_close_v2(db);
}

bool Checkpointer::Pass(sqlite3*& db) {
    if (!db) {
        if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            Log::Warning("Preference checkpoint: cannot open " + path_ + ": " +
                         (db ? sqlite3_errmsg(db) : "out of memory"));
            sqlite3_close_v2(db);
            db = nullptr;
            return false;
        }
        sqlite3_extended_result_codes(db, 1);
        sqlite3_busy_handler(db, &WaitForLock, nullptr);
        // Tells how long the log is after our write; it also keeps SQLite's own automatic
        // checkpoint off this connection.
        sqlite3_wal_hook(
            db,
            [](void* self, sqlite3*, const char*, int frames) {
                static_cast<Checkpointer*>(self)->logAfterWrite_ = frames;
                return SQLITE_OK;
            },
            this);
        // Its one write (the log's restart below) needs no sync of its own: it changes nothing.
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr);
        // A connection learns that the file is in WAL mode from its first read.
        if (sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
            Log::Warning("Preference checkpoint: cannot read " + path_ + ": " + sqlite3_errmsg(db));
            sqlite3_close_v2(db);
            db = nullptr;
            return false;
        }
    }
    // The log starts over only at a write that finds it wholly copied: our write right after a
    // pass, if no game commit landed during the pass. Otherwise another pass copies what did (it
    // is little) and we try again; after a few tries that little is copied with game commits
    // held off for the moment. Either way the sync of the fresh log's header is in our write,
    // not inside a game commit, and game commits never wait for the bulk of a copy.
    bool complete = false;
    for (int attempt = 0; attempt <= kRestartAttempts; ++attempt) {
        const int mode =
            attempt < kRestartAttempts ? SQLITE_CHECKPOINT_PASSIVE : SQLITE_CHECKPOINT_FULL;
        int logFrames = 0, copied = 0;
        const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, mode, &logFrames, &copied);
        if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
            Log::Warning(std::string("Preference checkpoint incomplete: ") + sqlite3_errmsg(db));
            return false;
        }
        complete = rc == SQLITE_OK && copied == logFrames;
        if (logFrames == 0 || !complete || RestartLog(db)) break;
    }
    return complete;
}

bool Checkpointer::RestartLog(sqlite3* db) {
    // A rewrite of the user version (unused by the store) is the smallest write there is; if
    // a game commit came in since the copy, it lands after that one (one page more in the log).
    if (sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
    sqlite3_stmt* read = nullptr;
    int version = 0;
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &read, nullptr) == SQLITE_OK &&
        sqlite3_step(read) == SQLITE_ROW)
        version = sqlite3_column_int(read, 0);
    sqlite3_finalize(read);
    const std::string write = "PRAGMA user_version=" + std::to_string(version);
    if (sqlite3_exec(db, write.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    if (logAfterWrite_ != 1) return false;  // appended: the log was not wholly copied
    std::lock_guard<std::mutex> lock(mutex_);
    ++restarts_;
    return true;
}

}  // namespace engine
