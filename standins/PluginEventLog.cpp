/*
 * Appends event lines to a file, leaving the disk work to a worker thread where the build has
 * threads. Append queues a line and wakes the worker; Run takes the whole queue as one batch and
 * writes it with the lock released, so callers can go on queuing. Flush waits until the queue and
 * the batch are both done. Without threads Append writes the line itself.
 */
#include "standins/PluginEventLog.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "engine/core/Background.h"
#include "engine/log/Log.h"

namespace standins {
namespace {

bool AppendLines(const std::string& path, const std::vector<std::string>& lines) {
    std::FILE* f = std::fopen(path.c_str(), "ab");
    if (!f) return false;
    bool ok = true;
    for (const std::string& line : lines) {
        ok = ok && std::fwrite(line.data(), 1, line.size(), f) == line.size();
        ok = ok && std::fputc('\n', f) != EOF;
    }
    // fclose comes first in the expression, so the file is closed even after a failed write. It
    // also flushes the buffer, so its own failure counts as a failed write.
    return (std::fclose(f) == 0) && ok;
}

}  // namespace

PluginEventLog::PluginEventLog(std::string path) : _path(std::move(path)) {
    if constexpr (engine::kThreads) _worker = std::thread([this] { Run(); });
}

PluginEventLog::~PluginEventLog() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
    }
    _wake.notify_all();
    if (_worker.joinable()) _worker.join();
}

void PluginEventLog::Append(std::string line) {
    if constexpr (!engine::kThreads) {
        // No threads: the line is written here.
        if (!AppendLines(_path, {line}) && !_reportedFailure) {
            _reportedFailure = true;
            engine::Log::Error("Plug-in stand-in cannot write its events to " + _path);
        }
        return;
    }
    {
        std::lock_guard lock(_mutex);
        _queue.push_back(std::move(line));
    }
    _wake.notify_one();
}

void PluginEventLog::Flush() {
    std::unique_lock lock(_mutex);
    _drained.wait(lock, [this] { return _queue.empty() && _inFlight == 0; });
}

void PluginEventLog::Run() {
    std::unique_lock lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _stop || !_queue.empty(); });
        // The worker stops only on an empty queue, so lines queued before destruction are still
        // written.
        if (_queue.empty() && _stop) break;
        std::vector<std::string> batch(std::make_move_iterator(_queue.begin()),
                                       std::make_move_iterator(_queue.end()));
        _queue.clear();
        // Set under the same lock that empties the queue; otherwise Flush could return while the
        // batch is still being written.
        _inFlight = batch.size();
        lock.unlock();

        const bool ok = AppendLines(_path, batch);

        lock.lock();
        if (!ok && !_reportedFailure) {
            _reportedFailure = true;
            engine::Log::Error("Plug-in stand-in cannot write its events to " + _path);
        }
        _inFlight = 0;
        _drained.notify_all();
    }
    _drained.notify_all();
}

}  // namespace standins
