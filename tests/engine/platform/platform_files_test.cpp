/*
 * Drives the file helpers against real temporary folders: round trips of text and bytes, a write
 * the folder refuses, a writer killed midway, and the joining of names that come from outside. The
 * tests build their own folders, so none depends on what another left. The failure cases check
 * what is on disk as well as what was returned, because callers rely on old content outliving a
 * failed write.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/platform/Files.h"
#include "platform_test_util.h"

using engine::Files;
namespace fs = std::filesystem;

namespace {

TEST(Files, WriteReadAndReplace) {
    tbtest::TempDir dir;
    std::string path = dir / "levels.json";
    EXPECT_FALSE(Files::Exists(path));
    EXPECT_FALSE(Files::ReadText(path).has_value());
    ASSERT_TRUE(Files::WriteText(path, "old"));
    ASSERT_TRUE(Files::WriteText(path, "new text"));
    EXPECT_EQ(Files::ReadText(path).value_or(""), "new text");

    // The zeros at both ends and the 255 would expose a read or write that stops at a NUL or
    // handles the data as text.
    std::vector<std::uint8_t> bytes{0, 1, 2, 255, 0};
    ASSERT_TRUE(Files::WriteBytes(dir / "video.mp4", bytes));
    EXPECT_EQ(Files::ReadBytes(dir / "video.mp4").value_or(std::vector<std::uint8_t>{}), bytes);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
}

TEST(Files, FailedWriteLeavesTheOldFileAndSaysWhy) {
    tbtest::TempDir dir;
    ASSERT_TRUE(Files::CreateFolder(dir / "a/b"));
    EXPECT_TRUE(Files::IsFolder(dir / "a/b"));
    std::string path = dir / "a/b/x.txt";
    ASSERT_TRUE(Files::WriteText(path, "kept"));
    // The file itself stays writable. The refusal has to come from the folder, where without write
    // permission no entry can be created or renamed.
    fs::permissions(dir / "a/b", fs::perms::owner_read | fs::perms::owner_exec);
    tbtest::LogRecorder log;
    bool wrote = Files::WriteText(path, "lost");
    // Write permission returns before the checks, because TempDir cannot delete x.txt from a
    // folder it may not write.
    fs::permissions(dir / "a/b", fs::perms::owner_all);
    if (geteuid() != 0) {  // root writes anyway
        EXPECT_FALSE(wrote);
        EXPECT_TRUE(log.Has(engine::LogType::Error, path));
        EXPECT_EQ(Files::ReadText(path).value_or(""), "kept");
    }
    EXPECT_FALSE(Files::WriteText(dir / "missing/x.txt", "y"));
}

// A writer killed at any moment leaves the whole old content or the whole new one.
TEST(Files, KilledWriterNeverLeavesHalfAFile) {
    tbtest::TempDir dir;
    std::string path = dir / "cache.bin";
    // 4u << 20 is 4194304 bytes, so a write lasts long enough for a kill to land inside it.
    const size_t size = 4u << 20;
    ASSERT_TRUE(Files::WriteText(path, std::string(size, 'a')));
    for (int round = 0; round < 4; ++round) {
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string a(size, 'a'), b(size, 'b');
            // The child never leaves this loop, so it cannot return into the test runner. Round 0
            // writes b, round 1 writes a, and so on.
            for (int i = 0;; ++i) Files::WriteText(path, i % 2 ? a : b);
        }
        // The waits are 15, 25, 35 and 45 ms, so the kills fall at different points of the child's
        // writes.
        std::this_thread::sleep_for(std::chrono::milliseconds(15 + 10 * round));
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        std::string got = Files::ReadText(path).value_or("");
        // A wrong size ends the test here, which also keeps got[0] below from reading an empty
        // string.
        ASSERT_EQ(got.size(), size) << "round " << round;
        EXPECT_TRUE(got.find_first_not_of(got[0]) == std::string::npos) << "round " << round;
    }
}

TEST(Files, SafeJoinKeepsOutsideNamesInside) {
    struct Row {
        std::string relative, joined;
    };
    // An empty joined means the name was refused. In a/../../b the first .. only cancels a, and
    // the second climbs above /data. The last row passes its length, 3, because a plain literal
    // would end at the NUL and test just "a".
    for (const Row& r : std::vector<Row>{{"adinfo.json", "/data/adinfo.json"},
                                         {"LocalAd/LocalInfo", "/data/LocalAd/LocalInfo"},
                                         {"../etc/passwd", ""},
                                         {"a/../../b", ""},
                                         {"/etc/passwd", ""},
                                         {"", ""},
                                         {std::string("a\0b", 3), ""}}) {
        EXPECT_EQ(Files::SafeJoin("/data", r.relative), r.joined) << r.relative;
    }
}

}  // namespace
