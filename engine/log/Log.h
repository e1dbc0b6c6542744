#pragma once
// The engine log: one plain line per message, kinds as the game expects, a stack trace text for
// the callbacks that ask for one, and a message callback raised on the main thread (other
// threads' messages queue).
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

namespace engine {

enum class LogType { Log, Warning, Error, Exception, Assert };

const char* LogTypeName(LogType type);

// Text from outside (a server's status line, a file's name) made fit for one log line: every
// byte outside printable ASCII becomes '?', and what is beyond maxLength is cut and marked "...".
std::string Printable(std::string_view text, size_t maxLength = 160);

// What the log does to every message: control characters become escapes ("\n", "\r", "\t",
// "\x1B", and "\u0085" for the C1 controls of UTF-8), so a message is always one line. All else,
// UTF-8 text included, is kept as it is.
std::string EscapeControls(std::string_view text);

// Each message reaches the sinks and the callbacks with its control characters escaped
// (EscapeControls), wherever its text came from; the stack trace is passed on as it is.
class Log {
public:
    using Callback = std::function<void(const std::string& message, const std::string& stackTrace,
                                        LogType type)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);
    static void Exception(std::string_view message, std::string_view stackTrace = {});
    static void Assert(std::string_view message);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    // Callbacks run on the main thread; a message from another thread is delivered at the next
    // DispatchPending(), which the main loop calls each frame. A callback gets the stack trace
    // (the one given, or the caller's) of the kinds in withStackTrace and an empty one for the
    // others: taking a trace is what makes a message costly, so it is taken only when a
    // callback wants it for that kind.
    static int AddCallback(Callback callback, std::initializer_list<LogType> withStackTrace = {});
    static void RemoveCallback(int id);
    static void DispatchPending();

    // Marks the calling thread as the main thread (the engine does this when it starts).
    static void SetMainThread();
    static bool IsMainThread();

    // Adds a file sink beside the console; an empty path removes it.
    static bool SetFile(const std::string& path);
    // Console output on or off (tests keep it on; benchmarks turn it off).
    static void SetConsole(bool enabled);

    // The current thread's call stack as text, one frame a line.
    static std::string CaptureStackTrace(int skipFrames = 1);
};

}  // namespace engine
