#pragma once
// Moves a store's write-ahead log into its database file on a thread of its own, over a
// connection of its own, so that no commit on the main thread ever waits for that copy and its
// syncs. A pass copies the bulk without waiting for readers or writers, then starts the log over
// with a one-page write of its own, so that the sync of the new log's header is not inside a
// game commit either (the last few pages may be copied with commits held off for a moment).
// Each commit is already in the log, so a killed process loses nothing either way.
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace engine {

class Checkpointer {
public:
    explicit Checkpointer(std::string path);
    // Runs the passes still asked for, then stops.
    ~Checkpointer();
    Checkpointer(const Checkpointer&) = delete;
    Checkpointer& operator=(const Checkpointer&) = delete;

    // Asks for a pass; returns at once.
    void Request();
    // Waits until every pass asked for so far has run (tests and shutdown).
    void Flush();
    // Passes run so far, and those that copied the whole log.
    uint64_t passes() const;
    uint64_t completePasses() const;
    // Times it started the log over (with a write of its own) after copying all of it.
    uint64_t restarts() const;

private:
    void Run();
    bool Pass(sqlite3*& db);
    bool RestartLog(sqlite3* db);

    std::string path_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    uint64_t requested_ = 0, ran_ = 0, complete_ = 0, restarts_ = 0;
    bool stop_ = false;
    int logAfterWrite_ = 0;  // the worker's own
    std::thread thread_;
};

}  // namespace engine
