#pragma once
// Shared by the engine service tests: a temporary folder that cleans up after itself, and a
// recorder of engine log lines.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/log/Log.h"
#include "support/TempDir.h"

namespace tbtest {

class LogRecorder {
public:
    LogRecorder() {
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
