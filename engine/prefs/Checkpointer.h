#pragma once
// Moves a store's write-ahead log into its database file on a thread of its own, over a
// connection of its own, so that no commit on the main thread ever waits for that copy and its
// syncs. A pass copies what it can without waiting for readers or writers (a commit that lands
// meanwhile waits for the next pass); each commit is already in the log, so a killed process
// loses nothing either way.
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

private:
    void Run();
    bool Pass(sqlite3*& db);

    std::string path_;
    mutable std::mutex mutex_;
    std::condition_variable wake_, done_;
    uint64_t requested_ = 0, ran_ = 0, complete_ = 0;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace engine
