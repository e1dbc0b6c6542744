// The store in a folder it cannot write, values from outside the store's own range, and the
// inspector on a damaged store or one that a running game holds.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/platform/FolderLock.h"
#include "engine/prefs/PrefStore.h"
#include "tests/engine/platform/platform_test_util.h"
#include "tests/engine/prefs/PrefsCommandRun.h"

namespace {

using engine::LogType;
using engine::PrefAccess;
using engine::PrefStore;
namespace fs = std::filesystem;

// Reads a file byte for byte, for comparing it before and after. A file that cannot be opened
// gives an empty string.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs body in a child that cannot write what root could (root ignores file modes), and gives
// its exit code: 0 when every check in it passed.
int Unprivileged(const std::function<int()>& body) {
    // The child works on a copy of the parent's memory, so only its exit code comes back. A failed
    // gtest check in there would go unseen by the parent, which is why body returns a number.
    pid_t child = fork();
    if (child == 0) {
        // The group is dropped first, since a process that has given up root may no longer change
        // it. 99 means the drop failed and 98 that the child did not exit normally, both apart
        // from the small codes body uses.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        // _exit runs no destructors, so the child's copy of the fixture does not delete the folder
        // the parent still uses.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

class PrefsHardeningTest : public ::testing::Test {
protected:
    tbtest::TempDir dir;
    // Members are initialised in the order they are declared, so dir must stay above path.
    std::string path = PrefStore::PathIn(dir.path());

    void Seed(int level) {
        PrefStore store(path);
        ASSERT_TRUE(store.SetInt("Level", level));
        ASSERT_TRUE(store.SetString("Name", "kept"));
        store.Save();
    }
    void MakeReadOnly() {
        // 0555 still allows listing and entering the folder, so the loop after it can reach the
        // files.
        chmod(dir.path().c_str(), 0555);
        for (const auto& e : fs::directory_iterator(dir.path())) chmod(e.path().c_str(), 0444);
    }
    // Only the folder's mode is restored, because deleting a file needs write permission on its
    // folder, not on the file.
    void Restore() { chmod(dir.path().c_str(), 0755); }
};

TEST_F(PrefsHardeningTest, ReadOnlyFolderPlaysFromTheSavedProgress) {
    Seed(48);
    MakeReadOnly();
    const std::string before = Slurp(path);
    // Each step returns its own number, so the code the parent sees tells which one failed.
    int code = Unprivileged([&] {
        tbtest::LogRecorder log;
        PrefStore store(path);
        if (store.InMemory() || !store.ReadOnly()) return 1;
        if (store.GetInt("Level") != 48 || store.GetString("Name") != "kept") return 2;
        // The run goes on with what it sets; the disk never sees it.
        if (store.SetInt("Level", 51) || store.GetInt("Level") != 51) return 3;
        // False means not saved, yet the change holds in memory: Name is gone from this run, just
        // as Level read 51 after its refused set.
        if (store.DeleteKey("Name") || store.HasKey("Name")) return 4;
        size_t said = 0;
        for (const auto& l : log.lines)
            said += l.text.find("progress will not be saved") != std::string::npos;
        // Two changes failed to reach the disk, but the player's log gets one error in total, not
        // one for each.
        return said == 1 && log.Count(LogType::Error) == 1 ? 0 : 5;
    });
    Restore();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Slurp(path), before);
    EXPECT_TRUE(fs::directory_iterator(dir.path()) != fs::directory_iterator());
    PrefStore again(path);
    EXPECT_EQ(again.GetInt("Level"), 48);
    // A store that cannot be written is not a damaged one, so nothing may have been set aside.
    EXPECT_TRUE(again.SetAsidePath().empty());
}

TEST_F(PrefsHardeningTest, StoredValuesBeyondTheirTypeAreClampedOrLeftOut) {
    { PrefStore create(path); }
    // The rows go in through SQLite directly because SetInt takes an int and could not pass such
    // numbers. The store was opened and closed just before so that the prefs table exists. The
    // second column is the type: 0 for an integer, 1 for a float.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('Money', 0, 99999999999999),"
                           "('Debt', 0, -99999999999999), ('Coins', 0, 2147483647),"
                           "('Word', 0, 'abc'), ('Far', 1, 1e300), ('Odd', 1, 'x')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // The recorder starts before the store opens, so warnings given while the rows are read are
    // caught.
    tbtest::LogRecorder log;
    PrefStore store(path);
    struct Row {
        const char* key;
        bool present;
        const char* line;  // the one warning it gets, if any
    };
    // Numbers out of range are kept and clamped, while text under a numeric type counts as absent.
    // Coins holds exactly 2147483647, the largest int, so it is in range and gets no warning.
    for (const Row& r :
         {Row{"Money", true, "Money holds 99999999999999"},
          Row{"Debt", true, "Debt holds -99999999999999"}, Row{"Coins", true, nullptr},
          Row{"Word", false, "Word is not an integer"}, Row{"Far", true, "Far is beyond the range"},
          Row{"Odd", false, "Odd is not a number"}}) {
        SCOPED_TRACE(r.key);
        EXPECT_EQ(store.HasKey(r.key), r.present);
        if (r.line) {
            EXPECT_TRUE(log.Has(LogType::Warning, r.line));
        }
    }
    EXPECT_EQ(store.GetInt("Money"), INT_MAX);
    EXPECT_EQ(store.GetInt("Debt"), INT_MIN);
    EXPECT_EQ(store.GetInt("Coins"), INT_MAX);
    EXPECT_EQ(store.GetFloat("Far"), FLT_MAX);
    // Six rows give five warnings, since Coins has none. Counting after the getters also shows
    // that reading a clamped value does not warn again.
    EXPECT_EQ(log.Count(LogType::Warning), 5u);  // one each
}

// Seed writes through the store class and Run inspects the same folder, so a test can compare the
// two views.
class InspectorTest : public PrefsHardeningTest {
protected:
    prefstest::CommandResult Run(const std::vector<std::string>& args) {
        return prefstest::RunPrefsCommand(args, dir.path());
    }
};

TEST_F(InspectorTest, DamagedStoreIsReportedAndLeftAsItIs) {
    Seed(9);
    {
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        // Overwrites the 16 bytes that identify an SQLite file. Opening for both input and output
        // keeps the rest of the file instead of truncating it.
        f.write("this is no db!!!", 16);
    }
    const std::string damaged = Slurp(path);
    // Commands that read and commands that change must all stop with code 3; even clear may not
    // replace a damaged store.
    for (auto args : std::vector<std::vector<std::string>>{
             {"list"}, {"get", "Level"}, {"set", "Level", "int", "1"}, {"clear"}}) {
        SCOPED_TRACE(args[0]);
        prefstest::CommandResult got = Run(args);
        EXPECT_EQ(got.code, 3);
        EXPECT_EQ(got.out, "");
        EXPECT_NE(got.err.find("damaged"), std::string::npos) << got.err;
    }
    EXPECT_EQ(Slurp(path), damaged);
    size_t files = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) {
        EXPECT_EQ(e.path().filename().string().find("corrupt"), std::string::npos);
        ++files;
    }
    // One file means no side files and no copy set aside, unlike when the store class itself opens
    // a damaged file.
    EXPECT_EQ(files, 1u);
}

TEST_F(InspectorTest, ListingKeepsOneEntryPerLine) {
    // A raw tab or line feed would break the listing's columns and lines, so list writes them as
    // \t and \n. It doubles backslashes so that a literal \n in a value stays distinguishable, and
    // shows the bell character as \x07.
    ASSERT_EQ(Run({"set", "two\tparts", "string", "line one\nline two\\end"}).code, 0);
    ASSERT_EQ(Run({"set", "bell", "string", std::string("\a", 1)}).code, 0);
    EXPECT_EQ(Run({"list"}).out,
              "bell\tstring\t\\x07\n"
              "two\\tparts\tstring\tline one\\nline two\\\\end\n");
    // get prints the value itself.
    EXPECT_EQ(Run({"get", "two\tparts"}).out, "line one\nline two\\end\n");
}

TEST_F(InspectorTest, ChangesWaitForTheRunningGameButLooksDoNot) {
    Seed(4);
    engine::FolderLock game;
    std::string why;
    // The test holds the folder lock itself, in the place of a running game.
    ASSERT_EQ(game.Acquire(dir.path(), why), engine::FolderLock::Result::Held);
    prefstest::CommandResult set = Run({"set", "Level", "int", "7"});
    EXPECT_EQ(set.code, 4);
    EXPECT_NE(set.err.find(dir.path()), std::string::npos);
    // A read does not need the lock, and the 4 shows that the refused set wrote nothing.
    EXPECT_EQ(Run({"get", "Level"}).out, "4\n");
    game.Release();
    // The same command now succeeds, so the lock was all that held it back.
    EXPECT_EQ(Run({"set", "Level", "int", "7"}).code, 0);
    EXPECT_EQ(Run({"get", "Level"}).out, "7\n");
}

TEST_F(InspectorTest, MissingStoreListsEmptyAndCreatesNothing) {
    prefstest::CommandResult got = Run({"list"});
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.out, "");
    // Opening a PrefStore here would create the database, so listing must notice that the file is
    // missing and leave the folder empty.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
