/*
 * Writes each message as one escaped line to the spdlog sinks at once, then hands it to the
 * registered callbacks. The level helpers all go through Write, which calls the listeners directly
 * on the main thread and otherwise queues the message for DispatchPending. A message logged from
 * inside a callback is queued as well, so dispatch does not recurse. Sinks, listeners and queue
 * sit in one shared state behind a mutex, which is released before callbacks run.
 */
#include "engine/log/Log.h"

#include <cxxabi.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#else
#include <execinfo.h>
#endif
#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace {

// Owns its strings, because the views passed to Write may be gone by the time the queue is
// dispatched.
struct Pending {
    std::string message;
    std::string stack;
    LogType type;
};

struct Listener {
    int id;
    Log::Callback callback;
    uint32_t traceKinds;  // bit per LogType: the kinds it gets the stack trace of
};

// A type whose enum value is 2 gives the mask 4. Values must stay below 32 to fit.
uint32_t KindBit(LogType type) {
    return 1u << static_cast<unsigned>(type);
}

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::sink> console;
    std::shared_ptr<spdlog::sinks::sink> file;
    std::vector<Listener> callbacks;
    uint32_t traceKinds = 0;  // the union of the listeners' kinds
    std::vector<Pending> pending;
    int nextId = 1;
    // Starts as whichever thread first touches the log; SetMainThread replaces it.
    std::thread::id mainThread = std::this_thread::get_id();

    // Rebuilt from scratch because a removed listener's kinds may still be wanted by another:
    // dropping 0110 beside 0100 must leave 0100. The caller holds the mutex.
    void Recount() {
        traceKinds = 0;
        for (const Listener& l : callbacks) traceKinds |= l.traceKinds;
    }

    LogState() {
        console = std::make_shared<spdlog::sinks::stdout_sink_mt>();
        logger = std::make_shared<spdlog::logger>("engine", console);
        // Only the message text is printed, with no time or level. Flushing at trace level writes
        // out every message immediately.
        logger->set_pattern("%v");
        logger->set_level(spdlog::level::trace);
        logger->flush_on(spdlog::level::trace);
    }
};

// Set while this thread is running callbacks; it is what sends their own messages to the queue.
thread_local bool tDispatching = false;

LogState& State() {
    static LogState* state = new LogState();  // never destroyed: logging may happen at exit
    return *state;
}

// Errors, exceptions and asserts share one spdlog level; listeners still receive the exact type.
spdlog::level::level_enum LevelOf(LogType type) {
    switch (type) {
        case LogType::Log:
            return spdlog::level::info;
        case LogType::Warning:
            return spdlog::level::warn;
        default:
            return spdlog::level::err;
    }
}

#ifndef __EMSCRIPTEN__
// "app(_Z3foov+0x1f) [0x40]" becomes "foo()". The whole line comes back when it has no name, as in
// "app(+0x1f)", or when the name is not a mangled one, such as plain "main".
std::string Demangle(const char* symbol) {
    // backtrace_symbols gives "binary(mangled+0x1f) [0xaddr]".
    std::string s(symbol);
    auto open = s.find('(');
    // Searching from the bracket passes over a plus sign in the path, as in "libstdc++.so".
    auto plus = s.find('+', open == std::string::npos ? 0 : open);
    if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return s;
    std::string mangled = s.substr(open + 1, plus - open - 1);
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status);
    if (status != 0 || !demangled) return s;
    std::string out = demangled;
    // The demangler allocates its result with malloc when given no buffer, so it is released with
    // free.
    std::free(demangled);
    return out;
}
#endif

}  // namespace

// The limit counts input bytes and the dots come on top: "abcdef" with a limit of 4 gives
// "abcd...". Each byte of a multi-byte character turns into its own question mark.
std::string Printable(std::string_view text, size_t maxLength) {
    const bool cut = text.size() > maxLength;
    if (cut) text = text.substr(0, maxLength);
    std::string out;
    out.reserve(text.size() + 3);
    for (char c : text) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (cut) out += "...";
    return out;
}

const char* LogTypeName(LogType type) {
    switch (type) {
        case LogType::Log:
            return "Log";
        case LogType::Warning:
            return "Warning";
        case LogType::Error:
            return "Error";
        case LogType::Exception:
            return "Exception";
        case LogType::Assert:
            return "Assert";
    }
    // Reached only by a value outside the enumerators above.
    return "Log";
}

void Log::Info(std::string_view message) {
    Write(LogType::Log, message);
}
void Log::Warning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Log::Error(std::string_view message) {
    Write(LogType::Error, message);
}
void Log::Exception(std::string_view message, std::string_view stackTrace) {
    Write(LogType::Exception, message, stackTrace);
}
void Log::Assert(std::string_view message) {
    Write(LogType::Assert, message);
}

std::string EscapeControls(std::string_view text) {
    auto isC1 = [&](size_t i) {  // U+0080 to U+009F, as UTF-8
        return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
               static_cast<unsigned char>(text[i + 1]) <= 0x9F;
    };
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        char code[8];
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(code, sizeof code, "\\x%02X", c);
            out += code;
        } else if (isC1(i)) {
            std::snprintf(code, sizeof code, "\\u%04X", static_cast<unsigned char>(text[++i]));
            out += code;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

void Log::Write(LogType type, std::string_view text, std::string_view stackTrace) {
    // Every message is one line whatever its text holds: names from a catalogue or a server
    // cannot start lines of their own.
    const std::string message = EscapeControls(text);
    LogState& st = State();
    bool wantStack;
    {
        std::lock_guard lock(st.mutex);
        st.logger->log(LevelOf(type), "{}", message);
        // With no listeners nothing is queued, so a callback added later does not see this
        // message.
        if (st.callbacks.empty()) return;
        wantStack = (st.traceKinds & KindBit(type)) != 0;
    }
    std::string stack;
    // Taken here because a queued message is dispatched from another call stack, and outside the
    // lock so that other threads can keep logging. The 2 skips the frames of CaptureStackTrace and
    // Write.
    if (wantStack) stack = stackTrace.empty() ? CaptureStackTrace(2) : std::string(stackTrace);
    std::vector<Listener> toCall;
    {
        std::lock_guard lock(st.mutex);
        if (std::this_thread::get_id() != st.mainThread || tDispatching) {
            st.pending.push_back({message, std::move(stack), type});
            return;
        }
        // A copy lets callbacks add or remove listeners. One removed meanwhile still gets this
        // message.
        toCall = st.callbacks;
    }
    // Callbacks run outside the lock so that they may log themselves; what they log is queued.
    tDispatching = true;
    const std::string none;
    // A listener that did not ask for this kind's trace gets an empty one, even if it was captured
    // for another.
    for (auto& l : toCall) l.callback(message, (l.traceKinds & KindBit(type)) ? stack : none, type);
    tDispatching = false;
}

int Log::AddCallback(Callback callback, std::initializer_list<LogType> withStackTrace) {
    uint32_t kinds = 0;
    for (LogType t : withStackTrace) kinds |= KindBit(t);
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    // Ids count up from 1 and are not reused, so an old id cannot remove a newer listener.
    int id = st.nextId++;
    st.callbacks.push_back({id, std::move(callback), kinds});
    st.Recount();
    return id;
}

void Log::RemoveCallback(int id) {
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    std::erase_if(st.callbacks, [id](const Listener& l) { return l.id == id; });
    st.Recount();
}

void Log::DispatchPending() {
    LogState& st = State();
    if (std::this_thread::get_id() != st.mainThread || tDispatching) return;
    std::vector<Pending> pending;
    std::vector<Listener> toCall;
    {
        std::lock_guard lock(st.mutex);
        if (st.pending.empty()) return;
        // Messages logged by the callbacks below land in the emptied queue and wait for the next
        // call, so a callback that always logs cannot keep this loop going.
        pending.swap(st.pending);
        toCall = st.callbacks;
    }
    tDispatching = true;
    const std::string none;
    for (auto& p : pending)
        for (auto& l : toCall)
            l.callback(p.message, (l.traceKinds & KindBit(p.type)) ? p.stack : none, p.type);
    tDispatching = false;
}

void Log::SetMainThread() {
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    st.mainThread = std::this_thread::get_id();
}

bool Log::IsMainThread() {
    return std::this_thread::get_id() == State().mainThread;
}

// The old file is dropped first, so a failed open leaves no file sink. An empty path just stops
// file logging and counts as success. An existing file is appended to.
bool Log::SetFile(const std::string& path) {
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    auto& sinks = st.logger->sinks();
    if (st.file) {
        std::erase(sinks, st.file);
        st.file.reset();
    }
    if (path.empty()) return true;
    try {
        st.file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        // A sink added later does not take the logger's pattern: keep the file plain too.
        st.file->set_pattern("%v");
    } catch (const spdlog::spdlog_ex& e) {
        // Goes straight to the logger because Write would lock the mutex already held here.
        st.logger->error("Cannot open log file {}: {}", path, e.what());
        return false;
    }
    sinks.push_back(st.file);
    return true;
}

void Log::SetConsole(bool enabled) {
    LogState& st = State();
    std::lock_guard lock(st.mutex);
    auto& sinks = st.logger->sinks();
    // Removing it first keeps a repeated enable from adding the console twice.
    std::erase(sinks, st.console);
    if (enabled) sinks.insert(sinks.begin(), st.console);
}

std::string Log::CaptureStackTrace(int skipFrames) {
#ifdef __EMSCRIPTEN__
    // The browser's own trace, whose wasm frames carry the function names the build keeps.
    char text[8192];
    const int n = emscripten_get_callstack(EM_LOG_JS_STACK, text, sizeof text);
    // The count includes the terminator, so 101 gives 100 characters; zero or less gives an empty
    // string.
    std::string out(text, n > 0 ? std::min<size_t>(size_t(n) - 1, sizeof text - 1) : 0);
    for (int i = 0; i < skipFrames && !out.empty(); ++i) out.erase(0, out.find('\n') + 1);
    return out;
#else
    // Deeper stacks are cut at 48 frames, counting the skipped ones.
    void* frames[48];
    int n = backtrace(frames, 48);
    char** symbols = backtrace_symbols(frames, n);
    std::string out;
    if (!symbols) return out;
    for (int i = skipFrames; i < n; ++i) {
        out += Demangle(symbols[i]);
        out += '\n';
    }
    // The strings live in the same block as the array, so this one call releases them all.
    std::free(symbols);
    return out;
#endif
}

}  // namespace engine
