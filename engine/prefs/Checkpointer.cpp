#include "engine/prefs/Checkpointer.h"

#include <sqlite3.h>

#include "engine/log/Log.h"

namespace engine {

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
        // A connection learns that the file is in WAL mode from its first read.
        if (sqlite3_exec(db, "PRAGMA schema_version", nullptr, nullptr, nullptr) != SQLITE_OK) {
            Log::Warning("Preference checkpoint: cannot read " + path_ + ": " +
                         sqlite3_errmsg(db));
            sqlite3_close_v2(db);
            db = nullptr;
            return false;
        }
    }
    int logFrames = 0, copied = 0;
    const int rc = sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames,
                                             &copied);
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) {
        Log::Warning(std::string("Preference checkpoint incomplete: ") + sqlite3_errmsg(db));
        return false;
    }
    return rc == SQLITE_OK && copied == logFrames;
}

}  // namespace engine
