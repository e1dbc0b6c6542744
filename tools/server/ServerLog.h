#pragma once
// The server's own log: one line per message on stderr and, when set, appended to a file. Text
// that came with a request goes through EscapeForLog first, so no request can forge a log line or
// send a terminal escape.
#include <cstddef>
#include <string>
#include <string_view>

namespace tbserver {

// Printable ASCII stays (a backslash is doubled); every other byte becomes \xNN. Text beyond
// maxBytes is left out and the line says how much.
std::string EscapeForLog(std::string_view text, std::size_t maxBytes = 240);

class ServerLog {
public:
    static bool SetFile(const std::string& path);
    // Nothing on stderr (the benchmark); the file still gets every line.
    static void SetQuiet(bool quiet);
    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
};

}  // namespace tbserver
