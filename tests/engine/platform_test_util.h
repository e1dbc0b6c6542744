/*
 * Ties a folder on disk and a log callback to the lifetime of objects in a test. The constructors
 * acquire and the destructors release, and copying is disabled so that nothing is released twice.
 * A recorder sees only the lines logged while it exists, so it must be created before the action
 * under test.
 */
#pragma once
// Shared by the engine service tests: a temporary folder that cleans up after itself, and a
// recorder of engine log lines.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/Log.h"

namespace tbtest {

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X characters in place, so it needs this writable string, which
        // then holds the real folder name.
        std::string pattern = (std::filesystem::temp_directory_path() / "tb-XXXXXX").string();
        path_ = mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, which a destructor
        // must not do.
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

class LogRecorder {
public:
    LogRecorder() {
        // The callback keeps this object's address, so the recorder must stay where it was built
        // until the destructor removes it.
        id_ = engine::Log::AddCallback(
            [this](const std::string& m, const std::string&, engine::LogType t) {
                lines.push_back({m, t});
            });
    }
    ~LogRecorder() { engine::Log::RemoveCallback(id_); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    struct Line {
        std::string text;
        engine::LogType type;
    };
    std::vector<Line> lines;

    bool Has(engine::LogType type, const std::string& part) const {
        for (const auto& l : lines)
            if (l.type == type && l.text.find(part) != std::string::npos) return true;
        return false;
    }
    size_t Count(engine::LogType type) const {
        size_t n = 0;
        for (const auto& l : lines) n += l.type == type;
        return n;
    }

private:
    int id_ = 0;
};

}  // namespace tbtest
