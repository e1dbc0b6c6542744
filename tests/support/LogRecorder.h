#pragma once
// Records every engine-log line raised on the main thread while it lives: its text, stack trace,
// kind, the thread that heard it and (given a clock) the game time it came at.
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/log/Log.h"

namespace tbtest {

class LogRecorder {
public:
    struct Line {
        std::string text;
        std::string stackTrace;
        engine::LogType type;
        std::thread::id thread;
        double gameTime;
    };

    // gameTime, when given, stamps each line (engine::Time::timeAsDouble for the game's clock).
    // The log takes stack traces only for the kinds in withStackTrace.
    explicit LogRecorder(double (*gameTime)() = nullptr,
                         std::initializer_list<engine::LogType> withStackTrace = {})
        : gameTime_(gameTime) {
        id_ = engine::Log::AddCallback(
            [this](const std::string& m, const std::string& s, engine::LogType t) {
                lines.push_back({m, s, t, std::this_thread::get_id(), gameTime_ ? gameTime_() : 0});
            },
            withStackTrace);
    }
    explicit LogRecorder(std::initializer_list<engine::LogType> withStackTrace)
        : LogRecorder(nullptr, withStackTrace) {}
    ~LogRecorder() { engine::Log::RemoveCallback(id_); }
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    // Lines equal to text.
    size_t Count(const std::string& text) const {
        size_t n = 0;
        for (const Line& l : lines) n += l.text == text;
        return n;
    }
    size_t Count(engine::LogType type) const {
        size_t n = 0;
        for (const Line& l : lines) n += l.type == type;
        return n;
    }
    size_t CountContaining(const std::string& part) const {
        size_t n = 0;
        for (const Line& l : lines) n += l.text.find(part) != std::string::npos;
        return n;
    }
    size_t CountContaining(const std::string& part, engine::LogType type) const {
        size_t n = 0;
        for (const Line& l : lines) n += l.type == type && l.text.find(part) != std::string::npos;
        return n;
    }
    bool Has(const std::string& text) const { return Count(text) > 0; }
    // A line of the kind that contains part.
    bool Has(engine::LogType type, const std::string& part) const { return Find(type, part); }
    const Line* Find(engine::LogType type, std::string_view part) const {
        for (const Line& l : lines)
            if (l.type == type && l.text.find(part) != std::string::npos) return &l;
        return nullptr;
    }
    // Game time of the first line equal to text.
    std::optional<double> TimeOf(const std::string& text) const {
        for (const Line& l : lines)
            if (l.text == text) return l.gameTime;
        return std::nullopt;
    }
    // The lines that start with prefix, in order.
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const Line& l : lines)
            if (l.text.rfind(prefix, 0) == 0) out.push_back(l.text);
        return out;
    }
    std::vector<std::string> Texts() const { return Starting(""); }

    std::vector<Line> lines;

private:
    double (*gameTime_)() = nullptr;
    int id_ = 0;
};

}  // namespace tbtest
