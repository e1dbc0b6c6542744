/*
 * Builds each log line with a UTC stamp and writes it to stderr, the log file or both. The three
 * level methods all go through Write, and one mutex guards the file and the quiet flag, so lines
 * from different threads do not mix. Write adds the message as given, so callers escape foreign
 * text beforehand.
 */
#include "tools/server/ServerLog.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <iostream>
#include <mutex>

namespace tbserver {
namespace {

struct LogState {
    std::mutex mutex;
    std::ofstream file;
    bool quiet = false;
};

LogState& State() {
    // Created at first use, so logging works even while other statics are being initialised.
    static LogState s;
    return s;
}

std::string Stamp() {
    auto now = std::chrono::system_clock::now();
    std::time_t t = std::chrono::system_clock::to_time_t(now);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[96];  // room for any int in each field, so -O3 sees no truncation
    // tm_year counts from 1900 and tm_mon from 0, hence the additions.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900,
                  tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec,
                  static_cast<int>(ms.count()));
    return buf;
}

void Write(const char* kind, std::string_view message) {
    std::string line = Stamp() + " " + kind + ": " + std::string(message) + "\n";
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    if (!s.quiet) std::cerr << line << std::flush;
    // Flushed line by line, so the last messages are not left in a buffer if the process dies.
    if (s.file.is_open()) s.file << line << std::flush;
}

}  // namespace

std::string EscapeForLog(std::string_view text, std::size_t maxBytes) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    // The limit counts input bytes; the output can be up to four times longer.
    std::size_t n = std::min(text.size(), maxBytes);
    out.reserve(n + 16);
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned, so that bytes from 0x80 up do not become negative indexes into hex.
        auto c = static_cast<unsigned char>(text[i]);
        if (c == '\\') {
            out += "\\\\";
        } else if (c >= 0x20 && c < 0x7f) {
            out += static_cast<char>(c);
        } else {
            out += "\\x";
            // A newline, 0x0a, gives the digits 0 and a, so it is written as \x0a.
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    // With the default limit, a text of 300 bytes ends in "...(60 more bytes)".
    if (text.size() > n) out += "...(" + std::to_string(text.size() - n) + " more bytes)";
    return out;
}

bool ServerLog::SetFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Append mode keeps the lines of earlier runs.
    s.file.open(path, std::ios::app);
    return s.file.is_open();
}

void ServerLog::SetQuiet(bool quiet) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.quiet = quiet;
}

void ServerLog::Info(std::string_view message) {
    Write("info", message);
}
void ServerLog::Warning(std::string_view message) {
    Write("warning", message);
}
void ServerLog::Error(std::string_view message) {
    Write("error", message);
}

}  // namespace tbserver
