#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/prefs/PrefStore.h"
#include "tests/engine/platform/platform_test_util.h"

using engine::LogType;
using engine::PrefStore;
namespace fs = std::filesystem;

namespace {

std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class PrefStoreTest : public ::testing::Test {
protected:
    tbtest::TempDir dir;
    std::string path = PrefStore::PathIn(dir.path());
};

TEST_F(PrefStoreTest, ValuesSurviveReopenWithTheirTypes) {
    {
        PrefStore store(path);
        ASSERT_FALSE(store.InMemory());
        EXPECT_TRUE(store.SetInt("Money", 120));
        EXPECT_TRUE(store.SetInt("Neg", -2147483647 - 1));
        EXPECT_TRUE(store.SetFloat("Volume", 0.1f));
        EXPECT_TRUE(store.SetString("MainAd", "ADMOB"));
        // Bound parameters: quotes and SQL in keys and values are just text.
        EXPECT_TRUE(store.SetString("x'); DROP TABLE prefs;--", std::string("a\0b\xc3\xa9", 4)));
    }
    PrefStore store(path);
    EXPECT_EQ(store.GetInt("Money"), 120);
    EXPECT_EQ(store.GetInt("Neg"), -2147483647 - 1);
    EXPECT_EQ(store.GetFloat("Volume"), 0.1f);
    EXPECT_EQ(store.GetString("MainAd"), "ADMOB");
    EXPECT_EQ(store.GetString("x'); DROP TABLE prefs;--"), std::string("a\0b\xc3\xa9", 4));
    EXPECT_EQ(store.Count(), 5u);
}

TEST_F(PrefStoreTest, KeyHoldsOneTypeAndOtherGettersGiveTheirFallback) {
    PrefStore store(path);
    store.SetInt("Level", 7);
    store.SetString("Level", "seven");  // replaces the int
    EXPECT_EQ(store.GetInt("Level", -1), -1);
    EXPECT_EQ(store.GetFloat("Level", 2.5f), 2.5f);
    EXPECT_EQ(store.GetString("Level"), "seven");
    EXPECT_EQ(store.GetString("Absent", "dflt"), "dflt");
    EXPECT_FALSE(store.HasKey("Absent"));

    PrefStore again(path);
    ASSERT_EQ(again.Entries().size(), 1u);
    EXPECT_EQ(again.Entries()[0].Type(), engine::PrefType::String);
    EXPECT_EQ(again.GetString("Level"), "seven");
}

TEST_F(PrefStoreTest, DeleteAndDeleteAllAreStored) {
    {
        PrefStore store(path);
        store.SetInt("a", 1);
        store.SetInt("b", 2);
        store.SetInt("c", 3);
        EXPECT_TRUE(store.DeleteKey("b"));
        EXPECT_TRUE(store.DeleteKey("never-there"));
    }
    {
        PrefStore store(path);
        EXPECT_TRUE(store.HasKey("a"));
        EXPECT_FALSE(store.HasKey("b"));
        EXPECT_TRUE(store.DeleteAll());
        EXPECT_EQ(store.Count(), 0u);
    }
    PrefStore store(path);
    EXPECT_EQ(store.Count(), 0u);
}

// The point of committing each set: a process killed right after a set keeps the value.
TEST_F(PrefStoreTest, KilledProcessKeepsWhatItSet) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrefStore store(path);
        bool ok = store.SetInt("Level", 42) && store.SetString("Id", "after-level");
        char byte = ok ? 'y' : 'n';
        (void)!write(ready[1], &byte, 1);
        for (;;) pause();  // never closes or saves: the kill is the end
    }
    close(ready[1]);
    char byte = 0;
    ASSERT_EQ(read(ready[0], &byte, 1), 1);
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    ASSERT_EQ(byte, 'y');

    PrefStore store(path);
    EXPECT_EQ(store.GetInt("Level"), 42);
    EXPECT_EQ(store.GetString("Id"), "after-level");
}

TEST_F(PrefStoreTest, SaveMovesTheLogIntoTheDatabase) {
    PrefStore store(path);
    store.SetInt("Money", 5);
    ASSERT_GT(fs::file_size(path + "-wal"), 0u);
    EXPECT_TRUE(store.Save());  // asks; the move runs off the calling thread
    store.FlushSaves();
    // Only the main file is needed now.
    fs::copy_file(path, dir / "copy.db");
    PrefStore copy(dir / "copy.db");
    EXPECT_EQ(copy.GetInt("Money"), 5);
}

// Past the log's limit the commits go on without copying the log themselves; the copy is made
// in the background, so the log is reused rather than growing, and the database file alone holds
// what came before.
TEST_F(PrefStoreTest, LongRunsOfCommitsAreCheckpointedInTheBackground) {
    PrefStore store(path);
    for (int i = 0; i < 6000; ++i) {
        ASSERT_TRUE(store.SetInt("Key" + std::to_string(i), i));
        // Frames go by between bursts of sets, as in the game.
        if (i % 500 == 499) store.FlushSaves();
    }
    // Without the copy the log would hold every commit: 6000 pages, over 24 MB.
    EXPECT_LT(fs::file_size(path + "-wal"), 12u << 20);
    // The passes moved the rows into the database file itself (an empty store is two pages).
    EXPECT_GT(fs::file_size(path), 64u << 10);
    // While the store is open the file alone is no snapshot: what a kill leaves is the file
    // with its log, and that holds every committed set.
    fs::copy_file(path, dir / "copy.db");
    fs::copy_file(path + "-wal", dir / "copy.db-wal");
    PrefStore copy(dir / "copy.db");
    for (int i : {0, 500, 999, 5999}) EXPECT_EQ(copy.GetInt("Key" + std::to_string(i), -1), i) << i;
}

TEST_F(PrefStoreTest, TheLogStartsOverInTheBackgroundAndAKillStillKeepsEverySet) {
    PrefStore store(path);
    for (int i = 0; i < 3000; ++i) {
        ASSERT_TRUE(store.SetInt("Money", i));
        ASSERT_TRUE(store.SetString("Last", std::to_string(i)));
        if (i % 100 == 99) store.FlushSaves();  // frames between bursts
    }
    store.FlushSaves();
    // The log started over from the background copy's own writes, not inside these sets.
    EXPECT_GE(store.LogRestartsInBackground(), 2u);
    ASSERT_TRUE(store.SetInt("Money", 3000));
    fs::copy_file(path, dir / "copy.db");
    fs::copy_file(path + "-wal", dir / "copy.db-wal");
    PrefStore copy(dir / "copy.db");
    EXPECT_EQ(copy.GetInt("Money", -1), 3000);
    EXPECT_EQ(copy.GetString("Last", ""), "2999");
    EXPECT_EQ(copy.Count(), 2u);
}

TEST_F(PrefStoreTest, ClosingLeavesEverythingInTheDatabaseFile) {
    {
        PrefStore store(path);
        for (int i = 0; i < 50; ++i) store.SetInt("Key" + std::to_string(i), i);
        store.Save();
    }
    EXPECT_FALSE(fs::exists(path + "-wal") && fs::file_size(path + "-wal") > 0);
    fs::copy_file(path, dir / "copy.db");
    PrefStore copy(dir / "copy.db");
    EXPECT_EQ(copy.GetInt("Key49", -1), 49);
}

TEST_F(PrefStoreTest, DamagedStoreIsSetAsideWithItsBytesAndAFreshOneIsUsed) {
    {
        PrefStore store(path);
        store.SetInt("Level", 9);
        store.Save();
    }
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0);
        f.write("this is no db!!!", 16);  // the header
    }
    std::string damaged = Slurp(path);

    tbtest::LogRecorder log;
    PrefStore store(path);
    ASSERT_FALSE(store.InMemory());
    ASSERT_FALSE(store.SetAsidePath().empty());
    EXPECT_EQ(Slurp(store.SetAsidePath()), damaged);
    EXPECT_TRUE(log.Has(LogType::Error, store.SetAsidePath()));
    EXPECT_EQ(store.Count(), 0u);

    EXPECT_TRUE(store.SetInt("Level", 1));
    PrefStore again(path);
    EXPECT_EQ(again.GetInt("Level"), 1);
    EXPECT_TRUE(again.SetAsidePath().empty());
}

TEST_F(PrefStoreTest, ForeignFileIsSetAsideNotOverwritten) {
    {
        std::ofstream f(path, std::ios::binary);
        f << "{\"Level\": 3}";
    }
    PrefStore store(path);
    ASSERT_FALSE(store.SetAsidePath().empty());
    EXPECT_EQ(Slurp(store.SetAsidePath()), "{\"Level\": 3}");
    EXPECT_TRUE(store.SetInt("Level", 4));
}

TEST_F(PrefStoreTest, UnreachableFolderFallsBackToMemory) {
    std::ofstream(dir / "file") << "x";  // a file where a folder should be
    tbtest::LogRecorder log;
    PrefStore store(dir / "file/prefs.db");
    EXPECT_TRUE(store.InMemory());
    EXPECT_TRUE(log.Has(LogType::Error, "memory store"));
    EXPECT_TRUE(store.SetInt("Level", 2));
    EXPECT_EQ(store.GetInt("Level"), 2);
    EXPECT_EQ(Slurp(dir / "file"), "x");
}

}  // namespace
