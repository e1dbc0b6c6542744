#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "engine/log/Log.h"
#include "engine/net/CurlLibrary.h"
#include "engine/net/HttpClient.h"
#include "tests/engine/net/HttpTestServer.h"
#include "tests/support/ElfNeeded.h"

using engine::HttpBytesResponse;
using engine::HttpClient;
using engine::HttpResponse;
using nettest::Clock;

namespace {

// Far longer than any bound below: a wake-up that gets lost shows as a missed deadline, not as
// a one-second delay that the worker's idle wait would hide.
constexpr int kLongIdleMs = 120000;

// Points the clients constructed in its lifetime at another library file.
class WorkerSettingsScope {
public:
    explicit WorkerSettingsScope(std::string library) {
        engine::curl::WorkerSettings s = engine::curl::GetWorkerSettings();
        if (!library.empty()) s.library = std::move(library);
        s.idleWaitMs = kLongIdleMs;
        old_ = engine::curl::SetWorkerSettings(s);
    }
    ~WorkerSettingsScope() { engine::curl::SetWorkerSettings(old_); }

private:
    engine::curl::WorkerSettings old_;
};

using nettest::Frames;
using nettest::LoopbackServer;

TEST(HttpLibraryLoading, MissingOrIncompleteLibraryFailsEveryRequestWithItsCause) {
    struct Row {
        std::string library;
        std::string cause;  // part of every request's error, and of the one log line
    };
    // libc is loaded in every process and has none of libcurl's functions.
    for (const Row& row : std::vector<Row>{
             {"libtollbrook-no-such-curl.so.4", "cannot load libtollbrook-no-such-curl.so.4"},
             {"libc.so.6", "libc.so.6 lacks curl_global_init"},
         }) {
        SCOPED_TRACE(row.library);
        engine::Log::SetMainThread();
        int logLines = 0;
        const int listener = engine::Log::AddCallback(
            [&](const std::string& message, const std::string&, engine::LogType type) {
                if (type == engine::LogType::Error && message.find(row.cause) != std::string::npos)
                    ++logLines;
            });
        WorkerSettingsScope scope(row.library);
        for (int client = 0; client < 2; ++client) {
            HttpClient http;
            std::vector<std::string> errors;
            bool cancelledRan = false;
            // Queued while the worker is still finding out, then one after it knows.
            http.GetText("http://127.0.0.1:1/a",
                         [&](const HttpResponse& r) { errors.push_back(r.error); });
            http.GetBytes("http://127.0.0.1:1/b",
                          [&](const HttpBytesResponse& r) { errors.push_back(r.error); });
            http.Cancel(http.GetText("http://127.0.0.1:1/c",
                                     [&](const HttpResponse&) { cancelledRan = true; }));
            Frames(
                http, [&] { return errors.size() == 2; }, std::chrono::seconds(20));
            http.GetText("http://127.0.0.1:1/d",
                         [&](const HttpResponse& r) { errors.push_back(r.error); });
            EXPECT_EQ(http.Poll(), 1) << "known failure completes at the next Poll";
            ASSERT_EQ(errors.size(), 3u);
            for (const std::string& e : errors)
                EXPECT_NE(e.find(row.cause), std::string::npos) << e;
            EXPECT_FALSE(cancelledRan);
            EXPECT_EQ(http.Pending(), 0u);
        }
        engine::Log::DispatchPending();
        engine::Log::RemoveCallback(listener);
        EXPECT_EQ(logLines, 1) << "one log line per process, not per client or request";
    }
}

TEST(HttpLibraryLoading, DestroyedWhateverTheWorkerIsDoingReturnsAtOnce) {
    LoopbackServer server;
    for (const std::string library : {"", "libtollbrook-no-such-curl.so.4"}) {
        SCOPED_TRACE(library.empty() ? "libcurl" : library);
        WorkerSettingsScope scope(library);
        // The first round meets the worker loading the library, later ones creating its queue
        // or waiting in it, with a transfer under way or none (then only the destructor's
        // wake-up ends the wait); in no case may the destructor sleep out the idle wait.
        for (int round = 0; round < 20; ++round) {
            bool ran = false;
            const auto start = Clock::now();
            {
                HttpClient http;
                if (round % 4 < 2)
                    http.GetText(server.Url("/slow"), [&](const HttpResponse&) { ran = true; });
                if (round % 2) std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
            EXPECT_FALSE(ran);
            ASSERT_LT(Clock::now() - start, std::chrono::seconds(30)) << "round " << round;
        }
    }
}

TEST(HttpLibraryLoading, RequestsMadeWhileTheWorkerStartsAllArrive) {
    LoopbackServer server;
    WorkerSettingsScope scope("");
    // The first client of the process meets the library loading, the next ones the transfer
    // queue being created, and every other one a worker already asleep. None may wait for the
    // idle wait to notice its request.
    for (int round = 0; round < 10; ++round) {
        SCOPED_TRACE(round);
        HttpClient http;
        if (round % 2) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        std::vector<std::string> bodies;
        for (int n = 0; n < 3; ++n)
            http.GetText(server.Url("/text?n=" + std::to_string(n)), [&](const HttpResponse& r) {
                EXPECT_TRUE(r.Ok()) << r.error;
                bodies.push_back(r.body);
            });
        Frames(
            http, [&] { return bodies.size() == 3; }, std::chrono::seconds(20));
        ASSERT_EQ(bodies.size(), 3u);
        std::sort(bodies.begin(), bodies.end());
        EXPECT_EQ(bodies, (std::vector<std::string>{"hello 0", "hello 1", "hello 2"}));
    }
}

// Linking libcurl again would bring its two dozen libraries back into every program's global
// symbol scope. Every executable of the build is read: the game, tools, benchmarks and tests.
TEST(HttpLibraryLoading, NoProgramOfTheBuildLinksLibcurl) {
    namespace fs = std::filesystem;
    const fs::path game = fs::path(TB_BINARY_DIR) / "launcher" / "tollbrook";
    std::vector<std::string> gameNeeds;
    std::vector<std::string> linking;
    int programs = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(TB_BINARY_DIR, ec);
         it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_directory() && it->path().filename() == "CMakeFiles") {
            it.disable_recursion_pending();
            continue;
        }
        if (!it->is_regular_file() || it->is_symlink()) continue;
        if ((it->status().permissions() & fs::perms::owner_exec) == fs::perms::none) continue;
        std::string error;
        const std::vector<std::string> needs = tbtest::NeededLibraries(it->path(), error);
        if (!error.empty()) continue;  // a script
        ++programs;
        if (fs::equivalent(it->path(), game, ec)) gameNeeds = needs;
        for (const std::string& lib : needs)
            if (lib.rfind("libcurl", 0) == 0) linking.push_back(it->path().string() + ": " + lib);
    }
    // The reader must have seen the game and its real libraries, or the check proves nothing.
    EXPECT_TRUE(std::any_of(gameNeeds.begin(), gameNeeds.end(),
                            [](const std::string& l) { return l.rfind("libSDL2", 0) == 0; }))
        << game << " not found or not read";
    EXPECT_GT(programs, 1);
    EXPECT_EQ(linking, std::vector<std::string>{});
}

}  // namespace
