// The engine log: kinds, stack traces, the main-thread callback, other threads' messages, files.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/core/core_test_util.h"

using namespace engine;
using namespace coretest;

namespace {

class LogTest : public EngineTest {};

TEST_F(LogTest, EachKindReachesTheCallbacksWithTheTracesTheyAskedFor) {
    LogRecorder plain;
    LogRecorder errors({LogType::Error, LogType::Exception});
    Log::Info("info line");
    Log::Warning("warning line");
    Log::Error("error line");
    Log::Exception("exception line");
    Log::Assert("assert line");
    Log::Exception("given trace", "frame one\nframe two\n");
    Log::Write(LogType::Log, "given to a plain line", "frame three\n");

    struct Row {
        LogType type;
        const char* message;
        bool traced;  // for the recorder of errors
    };
    const Row expected[] = {
        {LogType::Log, "info line", false},
        {LogType::Warning, "warning line", false},
        {LogType::Error, "error line", true},
        {LogType::Exception, "exception line", true},
        {LogType::Assert, "assert line", false},
        {LogType::Exception, "given trace", true},
        {LogType::Log, "given to a plain line", false},
    };
    ASSERT_EQ(plain.lines.size(), std::size(expected));
    ASSERT_EQ(errors.lines.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].message);
        for (const LogRecorder* r : {&plain, &errors}) {
            EXPECT_EQ(r->lines[i].type, expected[i].type);
            EXPECT_EQ(r->lines[i].text, expected[i].message);
            EXPECT_EQ(r->lines[i].thread, std::this_thread::get_id());
        }
        EXPECT_EQ(plain.lines[i].stackTrace, "");
        EXPECT_EQ(errors.lines[i].stackTrace.empty(), !expected[i].traced);
    }
    EXPECT_EQ(errors.lines[5].stackTrace, "frame one\nframe two\n");
    EXPECT_STREQ(LogTypeName(LogType::Exception), "Exception");
}

TEST_F(LogTest, MessageFromAnotherThreadArrivesOnTheMainThreadNextFrame) {
    LogRecorder log({LogType::Warning});
    LogRecorder plain;
    std::thread worker([] { Log::Warning("from the worker"); });
    worker.join();
    EXPECT_TRUE(log.lines.empty());  // not raised on the worker, not yet on the main thread

    Frames(1);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].text, "from the worker");
    EXPECT_EQ(log.lines[0].type, LogType::Warning);
    EXPECT_EQ(log.lines[0].thread, std::this_thread::get_id());
    // Taken on the worker, where the message came from.
    EXPECT_FALSE(log.lines[0].stackTrace.empty());
    ASSERT_EQ(plain.lines.size(), 1u);
    EXPECT_EQ(plain.lines[0].stackTrace, "");
    Frames(1);
    EXPECT_EQ(log.lines.size(), 1u);  // delivered once
}

TEST_F(LogTest, CallbackThatLogsDoesNotRecurse) {
    LogRecorder log;
    int calls = 0;
    int id = Log::AddCallback([&](const std::string& m, const std::string&, LogType) {
        ++calls;
        if (m == "outer") Log::Info("inner");
    });
    Log::Info("outer");
    EXPECT_EQ(calls, 1);
    Frames(1);  // what the callback logged is delivered with the next frame
    EXPECT_EQ(calls, 2);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_EQ(log.lines[1].text, "inner");
    Log::RemoveCallback(id);
    Log::Info("after removal");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(log.lines.size(), 3u);
}

TEST_F(LogTest, FileSinkGetsOnePlainLinePerMessage) {
    // The process id keeps test processes running side by side from sharing one file.
    auto path =
        std::filesystem::temp_directory_path() / ("tb-log-" + std::to_string(::getpid()) + ".txt");
    ASSERT_TRUE(Log::SetFile(path.string()));
    Log::Info("first message");
    Log::Error("second message");
    ASSERT_TRUE(Log::SetFile(""));
    Log::Info("not in the file");

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(path);
    // The lines hold the bare message, with no kind, time or stack trace, even for an error.
    EXPECT_EQ(lines, (std::vector<std::string>{"first message", "second message"}));

    // A folder path through a plain file cannot be created.
    std::ofstream(path) << "x";
    // The path names a plain file by now, so it cannot serve as a folder, and the failure comes
    // back as false.
    EXPECT_FALSE(Log::SetFile((path / "log.txt").string()));
    std::filesystem::remove(path);
}

// Outside text (a promo name, a server's answer) can never start a line of its own: every sink
// and every callback get one line with the control characters escaped, UTF-8 text kept, from
// the main thread and from others alike. The stack trace is passed on as it is.
TEST_F(LogTest, ControlCharactersAreEscapedSoEachMessageStaysOneLine) {
    struct Case {
        std::string text, logged;
    };
    const Case cases[] = {
        {"CROSS PROM: INTER: CLICKED: Rail\nCROSS PROM: INTER: CLICKED: Forged\nGAME LEVEL: "
         "PASSLEVEL: 99",
         "CROSS PROM: INTER: CLICKED: Rail\\nCROSS PROM: INTER: CLICKED: Forged\\nGAME LEVEL: "
         "PASSLEVEL: 99"},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[31mred\x7f", "\\x1B[31mred\\x7F"},
        {"next\xc2\x85line", "next\\u0085line"},  // NEL, a C1 control in UTF-8
        {"Zo\xc3\xab \xc3\x9cnal \xe6\x97\xa5\xc2\xa0!",
         "Zo\xc3\xab \xc3\x9cnal \xe6\x97\xa5\xc2\xa0!"},
        {"C:\\games\\n", "C:\\games\\n"},
    };
    auto path =
        std::filesystem::temp_directory_path() / ("tb-log-" + std::to_string(::getpid()) + ".txt");
    ASSERT_TRUE(Log::SetFile(path.string()));
    LogRecorder log({LogType::Exception});
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        Log::Warning(c.text);
        std::thread([&c] { Log::Info(c.text); }).join();
        Frames(1);
        expected.insert(expected.end(), {c.logged, c.logged});
    }
    Log::Exception("thrown\n", "frame one\nframe two\n");
    expected.push_back("thrown\\n");
    ASSERT_TRUE(Log::SetFile(""));

    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::filesystem::remove(path);
    EXPECT_EQ(lines, expected);
    std::vector<std::string> delivered;
    for (const auto& e : log.lines) delivered.push_back(e.text);
    EXPECT_EQ(delivered, expected);
    EXPECT_EQ(log.lines.back().stackTrace, "frame one\nframe two\n");
}

}  // namespace
