#pragma once
// Appends JSON lines to a file from a worker thread, so the caller never waits on the disk.
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

namespace standins {

class PluginEventLog {
public:
    explicit PluginEventLog(std::string path);
    // Writes what is still queued, then stops the worker.
    ~PluginEventLog();
    PluginEventLog(const PluginEventLog&) = delete;
    PluginEventLog& operator=(const PluginEventLog&) = delete;

    // line without its line break.
    void Append(std::string line);
    // Returns once every line appended so far is in the file.
    void Flush();

    const std::string& Path() const { return _path; }

private:
    void Run();

    std::string _path;
    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _drained;
    std::deque<std::string> _queue;
    size_t _inFlight = 0;
    bool _stop = false;
    bool _reportedFailure = false;
    std::thread _worker;
};

}  // namespace standins
