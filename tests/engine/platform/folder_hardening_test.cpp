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

// A lock excludes other holders both within one process and across processes, so both cases are
// played out in turn against the same folder.
TEST(FolderLockTest, OneHolderAtATimeAndAKilledHolderLetsGo) {
    tbtest::TempDir dir;
    std::string why;
    {
        FolderLock first, second;
        EXPECT_EQ(first.Acquire(dir.path(), why), FolderLock::Result::Held);
        EXPECT_EQ(second.Acquire(dir.path(), why), FolderLock::Result::Busy);
        EXPECT_FALSE(second.held());
        first.Release();
        EXPECT_EQ(second.Acquire(dir.path(), why), FolderLock::Result::Held);
    }
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    // The scope above has ended, so the folder is free for the child. It sends 'y' or 'n' once its
    // attempt is over, then pauses until killed and never returns into the test runner.
    pid_t child = fork();
    if (child == 0) {
        FolderLock held;
        std::string e;
        char byte = held.Acquire(dir.path(), e) == FolderLock::Result::Held ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        for (;;) pause();
    }
    // With the parent's write end closed, a child that dies early makes the read return 0 instead
    // of blocking forever.
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    ASSERT_EQ(byte, 'y');
    FolderLock mine;
    EXPECT_EQ(mine.Acquire(dir.path(), why), FolderLock::Result::Busy);
    kill(child, SIGKILL);
    // kill only sends the signal. Waiting until the child is gone makes sure its hold on the
    // folder has ended before the next attempt.
    waitpid(child, nullptr, 0);
    EXPECT_EQ(mine.Acquire(dir.path(), why), FolderLock::Result::Held);
}

TEST(StaleTempsTest, OnlyOurLeftoversGo) {
    struct Row {
        const char* name;
        bool ours;
    };
    // A leftover is a name followed by ".tmp-", a number, "-" and a number. "x.tmp-1-" lacks the
    // last number, ".tmp-1-2" has no name in front, and "abc" is no number.
    const Row rows[] = {{"levels.json.tmp-4242-0", true},
                        {"promo/clip.mp4.tmp-7-12", true},
                        {"levels.json", false},
                        {"notes.tmp-abc-1", false},
                        {"x.tmp-1-", false},
                        {".tmp-1-2", false},
                        {"prefs.db", false},
                        {"shot.png.tmp", false}};
    tbtest::TempDir dir;
    fs::create_directories(dir / "promo");
    for (const Row& r : rows) std::ofstream(dir / r.name) << std::string(2048, 'x');
    // Two of the eight rows match, one of them inside promo, so the sweep must go into subfolders.
    EXPECT_EQ(engine::Files::RemoveStaleTemps(dir.path()), 2);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(engine::Files::IsTempName(fs::path(r.name).filename().string()), r.ours);
        EXPECT_EQ(fs::exists(dir / r.name), !r.ours);
    }
}

TEST(FolderPathTest, OverlongNameIsALoggedFailureNotAThrow) {
    tbtest::TempDir dir;
    // 300 characters exceed the 255-byte limit that common file systems put on one name.
    const std::string deep = dir / std::string(300, 'a');
    tbtest::LogRecorder log;
    EXPECT_FALSE(engine::Files::CreateFolder(deep));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Cannot create folder"));
    EXPECT_EQ(engine::Files::RemoveStaleTemps(deep), 0);
}

TEST(SettingsFileTest, AFolderGivenAsTheConfigIsRefusedNamingIt) {
    tbtest::TempDir dir;
    const std::string defaults = dir / "defaults.toml";
    std::ofstream(defaults) << "[endpoints]\ntransfer_timeout = 120\n";
    engine::Settings settings;
    std::string error;
    // The refused load leaves the object usable: the same settings load from the defaults right
    // after.
    EXPECT_FALSE(settings.Load(defaults, dir.path(), error));
    EXPECT_NE(error.find(dir.path() + " is a folder"), std::string::npos) << error;
    EXPECT_TRUE(settings.Load(defaults, "", error)) << error;
    EXPECT_EQ(settings.GetInt("endpoints.transfer_timeout"), 120);
}

}  // namespace
