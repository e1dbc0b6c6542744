// One writer per data folder, leftovers of killed writes, and settings files that are no files.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/platform/Files.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/Settings.h"
#include "platform_test_util.h"

namespace {

namespace fs = std::filesystem;
using engine::FolderLock;

TEST(FolderLockTest, OneHolderAtATimeAndAKilledHolderLetsGo) {
    tbtest::TempDir dir;
    std::string why;
    {
        // Two lock objects in one process compete just as two processes would, so the hold belongs
        // to the object. Release lets second in while first still exists, and the end of this
        // scope has to free second's hold, or the child below would answer 'n'.
        FolderLock first, second;
        EXPECT_EQ(first.Acquire(dir.path(), why), FolderLock::Result::Held);
        EXPECT_EQ(second.Acquire(dir.path(), why), FolderLock::Result::Busy);
        EXPECT_FALSE(second.held());
        first.Release();
        EXPECT_EQ(second.Acquire(dir.path(), why), FolderLock::Result::Held);
    }
    // The child reports through this pipe after its attempt, so the parent tries the folder only
    // once the child surely holds it.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    if (child == 0) {
        FolderLock held;
        std::string e;
        char byte = held.Acquire(dir.path(), e) == FolderLock::Result::Held ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        // The child must stay alive with the lock held and must not return into the test runner;
        // pause comes back after a handled signal, hence the loop.
        for (;;) pause();
    }
    // With the parent's own write end closed, a child that dies early gives read an end of file,
    // so the check fails instead of blocking.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(byte, 'y');
    FolderLock mine;
    EXPECT_EQ(mine.Acquire(dir.path(), why), FolderLock::Result::Busy);
    kill(child, SIGKILL);
    // SIGKILL takes effect at its own time. Waiting ensures the process is gone before the same
    // lock object, refused a moment ago, tries again.
    waitpid(child, nullptr, 0);
    EXPECT_EQ(mine.Acquire(dir.path(), why), FolderLock::Result::Held);
}

TEST(StaleTempsTest, OnlyLeftoversOfOurFilesInTheFolderItselfGo) {
    struct Row {
        const char* name;
        bool ours;  // a temporary of one of our files, where we write them
    };
    const Row rows[] = {{"levels.json.tmp-4242-0", true},
                        {"prefs.db.tmp-7-12", true},
                        {"levels.json", false},
                        {"prefs.db", false},
                        // Temporary names, but of files that are not ours or not where ours are.
                        {"report.tmp-2026-12", false},
                        {"notes/levels.json.tmp-7-12", false},
                        {"notes/report.tmp-2026-12", false},
                        // Not temporary names at all.
                        {"levels.json.tmp-abc-1", false},
                        {"levels.json.tmp-1-", false},
                        {".tmp-1-2", false},
                        {"shot.png.tmp", false}};
    tbtest::TempDir dir;
    fs::create_directories(dir / "notes");
    for (const Row& r : rows) std::ofstream(dir / r.name) << std::string(2048, 'x');
    // A link of our naming is none of our writes, and what it points at stays too.
    fs::create_symlink(dir / "levels.json", dir / "levels.json.tmp-1-1");
    // The filter is given the name without its temporary suffix: "levels.json.tmp-4242-0" is asked
    // about as "levels.json". The result 2 counts the two rows marked ours; the link is not among
    // them.
    auto ours = [](std::string_view target) {
        return target == "levels.json" || target == "prefs.db";
    };
    EXPECT_EQ(engine::Files::RemoveStaleTemps(dir.path(), ours), 2);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fs::exists(dir / r.name), !r.ours);
    }
    EXPECT_TRUE(fs::is_symlink(dir / "levels.json.tmp-1-1"));
    // IsTempName judges the form alone, two numbers after ".tmp-". So this name passes here, yet
    // its file stayed above because the filter turns down "report".
    EXPECT_TRUE(engine::Files::IsTempName("report.tmp-2026-12"));
    EXPECT_FALSE(engine::Files::IsTempName("levels.json.tmp-abc-1"));
}

TEST(FolderPathTest, OverlongNameIsALoggedFailureNotAThrow) {
    tbtest::TempDir dir;
    // 300 characters exceed the 255 bytes that common Linux file systems allow for one name. The
    // filter below accepts everything, so the 0 comes from the unusable folder.
    const std::string deep = dir / std::string(300, 'a');
    tbtest::LogRecorder log;
    EXPECT_FALSE(engine::Files::CreateFolder(deep));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Cannot create folder"));
    EXPECT_EQ(engine::Files::RemoveStaleTemps(deep, [](std::string_view) { return true; }), 0);
}

TEST(SettingsFileTest, AFolderGivenAsTheConfigIsRefusedNamingIt) {
    tbtest::TempDir dir;
    const std::string defaults = dir / "defaults.toml";
    std::ofstream(defaults) << "[endpoints]\ntransfer_timeout = 120\n";
    engine::Settings settings;
    std::string error;
    EXPECT_FALSE(settings.Load(defaults, dir.path(), error));
    EXPECT_NE(error.find(dir.path() + " is a folder"), std::string::npos) << error;
    // An empty config path means defaults only. The same Settings object loads here after its
    // refused Load, and 120 comes from the defaults file.
    EXPECT_TRUE(settings.Load(defaults, "", error)) << error;
    EXPECT_EQ(settings.GetInt("endpoints.transfer_timeout"), 120);
}

}  // namespace
