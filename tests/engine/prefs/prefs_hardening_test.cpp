// The store in a folder it cannot write or on a full disk, files that are not the store, values
// from outside the store's own range, and the inspector on the same, or on a store that a running
// game holds.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <sstream>

#include "engine/platform/FolderLock.h"
#include "engine/prefs/PrefStore.h"
#include "tests/engine/platform/platform_test_util.h"
#include "tests/engine/prefs/PrefsCommandRun.h"
#include "tests/support/FullDisk.h"

namespace {

using engine::LogType;
using engine::PrefAccess;
using engine::PrefStore;
namespace fs = std::filesystem;

// Reads the raw bytes past SQLite, so a test can tell whether a file changed at all. A file that
// cannot be opened gives an empty text, the same as an empty file.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Runs body in a child that cannot write what root could (root ignores file modes), and gives
// its exit code: 0 when every check in it passed.
int Unprivileged(const std::function<int()>& body) {
    pid_t child = fork();
    if (child == 0) {
        // The group goes first, because after giving up the root user the process may no longer
        // change it. Code 99 says that the switch failed, apart from the small codes body returns.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        // _exit ends the child without running destructors of the test's objects, so its copy of
        // the temporary folder object does not delete the parent's folder.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    // 98 stands for a child that ended by a signal and so has no exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

// Where no file system can be mounted, a full one is played by SQLite's own default VFS with
// every write refused as a full disk refuses it (ENOSPC is SQLITE_FULL) and no shared index grown
// past its size; creating an empty file and reading work, as they do on a full disk.
namespace fullvfs {

// These live for the whole process because SQLite keeps pointers to the registered VFS and to the
// method table. Install sets them, and Open fills the table on first use.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

// What SQLite sees as one open file. base has to be the first member, since SQLite passes a
// pointer to it that is cast back to File. The real VFS's own file object lies in the same
// allocation, right behind this struct.
struct File {
    sqlite3_file base;
    sqlite3_file* real;
    char index[4096];  // a main database's "-shm" file
};

sqlite3_file* Real(sqlite3_file* f) {
    return reinterpret_cast<File*>(f)->real;
}
const sqlite3_io_methods& M(sqlite3_file* f) {
    return *Real(f)->pMethods;
}

// Refuses without touching the real file. It serves every file opened through this VFS, so the log
// and journals are refused as well as the database.
int Write(sqlite3_file*, const void*, int, sqlite3_int64) {
    return SQLITE_FULL;
}
int ShmMap(sqlite3_file* f, int page, int pageSize, int extend, void volatile** out) {
    // Mapped without growing: the index file is made as on a disk, but never filled.
    const int rc = M(f).xShmMap(Real(f), page, pageSize, 0, out);
    // Without growing, the real VFS answers OK with a null page when the index is too short. If
    // SQLite had asked for growth, that becomes an error, as it would be without space; if it had
    // not, the null page is passed on, since SQLite expects it then.
    if (rc == SQLITE_OK && !*out && extend) return SQLITE_IOERR_SHMSIZE;
    return rc;
}

// Builds the table SQLite calls. The real methods cannot stay in it, because they would take the
// wrapper for their own file object, so each replacement first steps to the real file with Real. M
// looks up that file's own methods at every call, so files with different real tables can share
// this one.
void FillMethods(const sqlite3_io_methods& real) {
    g_methods = real;
    // Version 3 is the last whose methods are wrapped here, ending with xFetch and xUnfetch.
    // Announcing a higher one would let SQLite call a copied method with the wrong kind of file.
    g_methods.iVersion = std::min(real.iVersion, 3);
    g_methods.xClose = [](sqlite3_file* f) { return M(f).xClose(Real(f)); };
    g_methods.xRead = [](sqlite3_file* f, void* p, int n, sqlite3_int64 at) {
        return M(f).xRead(Real(f), p, n, at);
    };
    g_methods.xWrite = Write;
    g_methods.xTruncate = [](sqlite3_file* f, sqlite3_int64 n) {
        return M(f).xTruncate(Real(f), n);
    };
    g_methods.xSync = [](sqlite3_file* f, int flags) { return M(f).xSync(Real(f), flags); };
    g_methods.xFileSize = [](sqlite3_file* f, sqlite3_int64* n) {
        return M(f).xFileSize(Real(f), n);
    };
    g_methods.xLock = [](sqlite3_file* f, int l) { return M(f).xLock(Real(f), l); };
    g_methods.xUnlock = [](sqlite3_file* f, int l) { return M(f).xUnlock(Real(f), l); };
    g_methods.xCheckReservedLock = [](sqlite3_file* f, int* out) {
        return M(f).xCheckReservedLock(Real(f), out);
    };
    g_methods.xFileControl = [](sqlite3_file* f, int op, void* arg) {
        return M(f).xFileControl(Real(f), op, arg);
    };
    g_methods.xSectorSize = [](sqlite3_file* f) { return M(f).xSectorSize(Real(f)); };
    g_methods.xDeviceCharacteristics = [](sqlite3_file* f) {
        return M(f).xDeviceCharacteristics(Real(f));
    };
    g_methods.xShmMap = ShmMap;
    g_methods.xShmLock = [](sqlite3_file* f, int at, int n, int flags) {
        return M(f).xShmLock(Real(f), at, n, flags);
    };
    g_methods.xShmBarrier = [](sqlite3_file* f) { M(f).xShmBarrier(Real(f)); };
    g_methods.xShmUnmap = [](sqlite3_file* f, int del) { return M(f).xShmUnmap(Real(f), del); };
    g_methods.xFetch = [](sqlite3_file* f, sqlite3_int64 at, int n, void** p) {
        return M(f).xFetch(Real(f), at, n, p);
    };
    g_methods.xUnfetch = [](sqlite3_file* f, sqlite3_int64 at, void* p) {
        return M(f).xUnfetch(Real(f), at, p);
    };
}

// Opens the real file in the space behind the wrapper, then puts the wrapper's methods in front of
// it. The real VFS is passed as itself, since its xOpen expects its own object.
int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
    auto* file = reinterpret_cast<File*>(f);
    file->real = reinterpret_cast<sqlite3_file*>(file + 1);
    file->index[0] = '\0';
    if (name && (flags & SQLITE_OPEN_MAIN_DB))
        std::snprintf(file->index, sizeof file->index, "%s-shm", name);
    const int rc = g_real->xOpen(g_real, name, file->real, flags, outFlags);
    // The first file that opens supplies the table; a version other than 0 marks it as filled.
    if (file->real->pMethods && g_methods.iVersion == 0) FillMethods(*file->real->pMethods);
    // SQLite closes a file after a failed open only when its methods are set. Mirroring the real
    // file's null keeps it from calling xClose on something that was not opened.
    file->base.pMethods = file->real->pMethods ? &g_methods : nullptr;
    return rc;
}

// In a child process only: every connection opened from now on sees a full disk.
void Install() {
    // The default VFS has to be looked up before the registration below replaces it, or g_real
    // would lead back to the wrapper.
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = *g_real;
    g_vfs.zName = "full-disk";
    // SQLite allocates this many bytes for each file, so it must cover the wrapper and the real
    // object that Open places behind it.
    g_vfs.szOsFile = static_cast<int>(sizeof(File)) + g_real->szOsFile;
    g_vfs.xOpen = Open;
    // The 1 makes this the default VFS, so the store under test gets it without naming it.
    // Connections that are already open keep the old one.
    sqlite3_vfs_register(&g_vfs, 1);
}

}  // namespace fullvfs

// Runs seed, then check, in children whose folder dir is a full file system: a small tmpfs
// where a child may mount one, and always the stand-in above too, so that it keeps up with what a
// real full disk does. Gives, for each, which it was and what check found wrong.
std::vector<std::pair<std::string, std::string>> OnAFullDisk(
    const std::string& dir, const std::function<void()>& seed,
    const std::function<std::string()>& check) {
    std::vector<std::pair<std::string, std::string>> runs;
    // One text carries two kinds of answer out of the child. Without a line break it is the reason
    // why nothing could be mounted; with one, the run took place and what follows is what check
    // found, so "\n" alone means that all was well.
    std::string why = tbtest::InChild([&] {
        std::string cannot;
        if (!tbtest::MountSmallTmpfs(dir, 256, cannot)) return cannot;
        seed();
        return tbtest::FillToTheLastBlock(dir) ? "\n" + check() : std::string("\nnever filled");
    });
    if (why.find('\n') == std::string::npos) {
        std::cout << "[ full disk  ] no tmpfs here (" << why << ")\n";
    } else {
        runs.emplace_back("a 256 KiB tmpfs, filled to the last block",
                          why.substr(why.find('\n') + 1));
    }
    runs.emplace_back("SQLite's VFS answering as a full disk", tbtest::InChild([&] {
                          // Seeding has to come before Install, because its writes must still
                          // succeed.
                          seed();
                          fullvfs::Install();
                          return check();
                      }));
    for (const auto& [how, failures] : runs) std::cout << "[ full disk  ] " << how << "\n";
    return runs;
}

// Names in the folder other than those allowed, as one text.
std::string Unexpected(const std::string& dir, std::initializer_list<std::string> allowed) {
    // Stays empty when nothing unexpected is there, so callers can compare it with an empty text.
    // Otherwise it holds the names in folder order, each followed by a space.
    std::string extra;
    for (const auto& e : fs::directory_iterator(dir)) {
        const std::string name = e.path().filename().string();
        if (std::find(allowed.begin(), allowed.end(), name) == allowed.end()) extra += name + " ";
    }
    return extra;
}

class PrefsHardeningTest : public ::testing::Test {
protected:
    tbtest::TempDir dir;
    // Made from dir, which therefore has to be declared before it.
    std::string path = PrefStore::PathIn(dir.path());

    // The store closes when this returns, so a test that follows works on a finished file. A
    // failed ASSERT leaves only this helper, not the test that called it.
    void Seed(int level) {
        PrefStore store(path);
        ASSERT_TRUE(store.SetInt("Level", level));
        ASSERT_TRUE(store.SetString("Name", "kept"));
        store.Save();
    }
    void MakeReadOnly() {
        // Read and search rights remain, so the folder can still be listed and its files opened,
        // but no file can be created, renamed or removed in it.
        chmod(dir.path().c_str(), 0555);
        for (const auto& e : fs::directory_iterator(dir.path())) chmod(e.path().c_str(), 0444);
    }
    // Only the folder needs its rights back: removing a file depends on the folder's mode, not on
    // the file's.
    void Restore() { chmod(dir.path().c_str(), 0755); }
};

TEST_F(PrefsHardeningTest, ReadOnlyFolderPlaysFromTheSavedProgress) {
    Seed(48);
    MakeReadOnly();
    const std::string before = Slurp(path);
    // The child cannot report through the test framework of the parent, so each group of checks
    // has its own exit code: 3, for instance, means that setting Level went wrong.
    int code = Unprivileged([&] {
        tbtest::LogRecorder log;
        PrefStore store(path);
        if (store.InMemory() || !store.ReadOnly()) return 1;
        if (store.GetInt("Level") != 48 || store.GetString("Name") != "kept") return 2;
        // The run goes on with what it sets; the disk never sees it.
        if (store.SetInt("Level", 51) || store.GetInt("Level") != 51) return 3;
        if (store.DeleteKey("Name") || store.HasKey("Name")) return 4;
        size_t said = 0;
        for (const auto& l : log.lines)
            said += l.text.find("progress will not be saved") != std::string::npos;
        // Two changes were tried, but the player is told once, and that line is the only error.
        return said == 1 && log.Count(LogType::Error) == 1 ? 0 : 5;
    });
    // Comes before the checks, so the store can be opened normally below and the temporary folder
    // can be removed whatever the result.
    Restore();
    EXPECT_EQ(code, 0);
    EXPECT_EQ(Slurp(path), before);
    EXPECT_TRUE(fs::directory_iterator(dir.path()) != fs::directory_iterator());
    PrefStore again(path);
    EXPECT_EQ(again.GetInt("Level"), 48);
    // Nothing was set aside, so the store was not mistaken for a damaged one while it could not be
    // written.
    EXPECT_TRUE(again.SetAsidePath().empty());
}

TEST_F(PrefsHardeningTest, StoredValuesBeyondTheirTypeAreClampedOrLeftOut) {
    { PrefStore create(path); }
    // The store above was opened and closed only to create its table. The rows are then inserted
    // through SQLite itself, because the store's own setters take an int or a float and could not
    // write such values.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db,
                           "INSERT INTO prefs VALUES ('Money', 0, 99999999999999),"
                           "('Debt', 0, -99999999999999), ('Coins', 0, 2147483647),"
                           "('Word', 0, 'abc'), ('Far', 1, 1e300), ('Odd', 1, 'x')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);

    // Listens from before the store opens, so that warnings given while it loads are caught.
    tbtest::LogRecorder log;
    PrefStore store(path);
    struct Row {
        const char* key;
        bool present;
        const char* line;  // the one warning it gets, if any
    };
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
    // 99999999999999 is above 2147483647 and becomes that limit. Coins holds exactly the limit,
    // which is in range and so gets no warning.
    EXPECT_EQ(store.GetInt("Money"), INT_MAX);
    EXPECT_EQ(store.GetInt("Debt"), INT_MIN);
    EXPECT_EQ(store.GetInt("Coins"), INT_MAX);
    // 1e300 fits the database's double but not a float, whose largest value is about 3.4e38.
    EXPECT_EQ(store.GetFloat("Far"), FLT_MAX);
    // Six rows less Coins, the one in range.
    EXPECT_EQ(log.Count(LogType::Warning), 5u);  // one each
}

class InspectorTest : public PrefsHardeningTest {
protected:
    prefstest::CommandResult Run(const std::vector<std::string>& args) {
        return prefstest::RunPrefsCommand(args, dir.path());
    }
};

TEST_F(InspectorTest, DamagedStoreIsReportedAndLeftAsItIs) {
    Seed(9);
    {
        // Opening for both reading and writing keeps the rest of the file. The 16 bytes written
        // cover exactly the header text by which SQLite knows its files, so the pages behind it
        // are still those of the store.
        std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
        f.write("this is no db!!!", 16);
    }
    const std::string damaged = Slurp(path);
    // Looking and changing are both refused. Clear is included because emptying a damaged store
    // would destroy what might still be recovered from it.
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
    // The store is alone in the folder: no copy was set aside, and no log or index was left by the
    // attempts to read it.
    EXPECT_EQ(files, 1u);
}

TEST_F(InspectorTest, ListingKeepsOneEntryPerLine) {
    ASSERT_EQ(Run({"set", "two\tparts", "string", "line one\nline two\\end"}).code, 0);
    ASSERT_EQ(Run({"set", "bell", "string", std::string("\a", 1)}).code, 0);
    // Tabs separate the columns and line ends the entries, so inside a key or value they are
    // written as \t and \n. A backslash is doubled to keep that readable both ways, and the bell
    // character, byte 7, becomes \x07.
    EXPECT_EQ(Run({"list"}).out,
              "bell\tstring\t\\x07\n"
              "two\\tparts\tstring\tline one\\nline two\\\\end\n");
    // get prints the value itself.
    EXPECT_EQ(Run({"get", "two\tparts"}).out, "line one\nline two\\end\n");
}

TEST_F(InspectorTest, ChangesWaitForTheRunningGameButLooksDoNot) {
    Seed(4);
    // Plays the running game by holding the folder's lock. Changing needs that lock and ends with
    // code 4, while get reads without it; after the release the same set command goes through.
    engine::FolderLock game;
    std::string why;
    ASSERT_EQ(game.Acquire(dir.path(), why), engine::FolderLock::Result::Held);
    prefstest::CommandResult set = Run({"set", "Level", "int", "7"});
    EXPECT_EQ(set.code, 4);
    EXPECT_NE(set.err.find(dir.path()), std::string::npos);
    EXPECT_EQ(Run({"get", "Level"}).out, "4\n");
    game.Release();
    EXPECT_EQ(Run({"set", "Level", "int", "7"}).code, 0);
    EXPECT_EQ(Run({"get", "Level"}).out, "7\n");
}

TEST_F(InspectorTest, DataFolderThatCannotBeUsedIsReportedNamingIt) {
    std::ofstream(dir / "a-file") << "x";
    struct Row {
        std::string folder;
        const char* why;
    };
    // Three ways a path can fail: it is a file, one name in it is too long, or it leads through a
    // file. The last two reasons are the system's own error texts.
    const Row rows[] = {{dir / "a-file", "it is not a folder"},
                        {dir / std::string(300, 'a'), "File name too long"},
                        {dir / "a-file/data", "Not a directory"}};
    for (const Row& r : rows) {
        for (const auto& args : std::vector<std::vector<std::string>>{
                 {"list"}, {"get", "Level"}, {"set", "Level", "int", "1"}}) {
            SCOPED_TRACE(r.folder.substr(dir.path().size()) + " " + args[0]);
            const prefstest::CommandResult got = prefstest::RunPrefsCommand(args, r.folder);
            EXPECT_EQ(got.code, 3);
            EXPECT_EQ(got.out, "");
            // The whole text is compared, so the message with the folder and the reason is all
            // that is printed.
            EXPECT_EQ(got.err,
                      "prefs: the data folder " + r.folder + " cannot be used (" + r.why + ")\n");
        }
    }
    EXPECT_EQ(Slurp(dir / "a-file"), "x");
}

TEST_F(InspectorTest, MissingStoreListsEmptyAndCreatesNothing) {
    prefstest::CommandResult got = Run({"list"});
    EXPECT_EQ(got.code, 0);
    EXPECT_EQ(got.out, "");
    // Opening a database normally would create the file, so a mere listing has to notice that
    // there is none and leave the folder empty.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST_F(PrefsHardeningTest, IntactStoreOnAFullDiskPlaysReadOnlyAndTheInspectorReadsIt) {
    const std::string folder = dir.path();
    // The first function seeds the store while there is still space, the second looks at it once
    // the disk is full. Both run in child processes, so failures come back as text for the parent
    // to check.
    const auto runs = OnAFullDisk(
        folder,
        [&] {
            PrefStore store(path);
            store.SetInt("Level", 21);
            store.SetInt("Money", 380);
        },
        [&] {
            std::string failed;
            {
                // This scope closes the game's store before the inspector runs and before the
                // folder is searched for leftovers.
                tbtest::LogRecorder log;
                PrefStore store(path);
                if (store.InMemory() || !store.ReadOnly()) failed += "not played from the file; ";
                if (store.GetInt("Level") != 21 || store.GetInt("Money") != 380)
                    failed += "saved progress hidden; ";
                if (!log.Has(LogType::Error, "progress will not be saved") ||
                    log.Count(LogType::Error) != 1)
                    failed += "not said once that progress will not be saved; ";
            }
            const prefstest::CommandResult listed = prefstest::RunPrefsCommand({"list"}, folder);
            if (listed.code != 0 || listed.out != "Level\tint\t21\nMoney\tint\t380\n")
                failed += "the inspector listed " + listed.out + listed.err + "; ";
            // An empty log or a stub of the index left behind would hide the store next time.
            if (const std::string extra = Unexpected(folder, {"prefs.db", "fill"}); !extra.empty())
                failed += "left behind: " + extra;
            return failed;
        });
    for (const auto& [how, failures] : runs) EXPECT_EQ(failures, "") << how;
}

TEST_F(PrefsHardeningTest, NewStoreOnAFullDiskLeavesNoFileThatWouldBeTakenForAStore) {
    const std::string folder = dir.path();
    // There is nothing to seed: the store is opened for the first time when the disk is already
    // full.
    const auto runs = OnAFullDisk(
        folder, [] {},
        [&] {
            std::string failed;
            tbtest::LogRecorder log;
            PrefStore store(path);
            if (!store.InMemory() || !log.Has(LogType::Error, "memory store"))
                failed += "not a memory store with its line; ";
            // Even an empty prefs.db would do harm, since an empty file does not count as a store
            // and the next start would set it aside.
            if (const std::string extra = Unexpected(folder, {"fill"}); !extra.empty())
                failed += "left behind: " + extra;
            return failed;
        });
    for (const auto& [how, failures] : runs) EXPECT_EQ(failures, "") << how;
}

// A store copied or restored without its index: its latest values are only in the log.
TEST_F(PrefsHardeningTest, ReadOnlyFolderWithTheLogButNoIndexReadsTheLog) {
    tbtest::TempDir restored;
    const std::string copy = PrefStore::PathIn(restored.path());
    {
        PrefStore store(path);
        store.SetInt("Level", 21);
        store.Save();
        store.FlushSaves();
        store.SetInt("Level", 24);
        store.SetString("Name", "kept");
        // Copied while the store is still open, because closing the last connection moves the log
        // into the database and removes it. The level 24 and the name were set after the flush, so
        // they are still in the log.
        fs::copy_file(path, copy);
        fs::copy_file(path + "-wal", copy + "-wal");
    }
    // Makes sure that the copy really has a log with content; without one the test would prove
    // nothing.
    ASSERT_GT(fs::file_size(copy + "-wal"), 0u);
    const std::string db = Slurp(copy), log = Slurp(copy + "-wal");
    chmod((copy + "-wal").c_str(), 0444);
    chmod(copy.c_str(), 0444);
    // Without write permission on the folder the reader cannot create the missing index beside the
    // log, so it has to get at the log in another way.
    chmod(restored.path().c_str(), 0555);
    tbtest::TempDir scratch;  // the reader's temporary folder
    // The reader runs as a different user, who needs write permission here.
    chmod(scratch.path().c_str(), 0777);

    const std::string failures = tbtest::InChild([&] {
        // A failed switch of user is returned as a failure text, since root would ignore the modes
        // set above.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return std::string("uid");
        setenv("TMPDIR", scratch.path().c_str(), 1);
        std::string failed;
        // The game's way of opening and the plain reading one are tried in turn; each store is
        // closed before the next opens.
        for (PrefAccess access : {PrefAccess::ReadWrite, PrefAccess::ReadOnly}) {
            PrefStore store(copy, access);
            if (store.InMemory() || store.GetInt("Level") != 24 ||
                store.GetString("Name") != "kept")
                failed += std::string(access == PrefAccess::ReadOnly ? "read-only" : "game") +
                          ": the log's values are missing; ";
        }
        const prefstest::CommandResult listed =
            prefstest::RunPrefsCommand({"list"}, restored.path());
        if (listed.code != 0 || listed.out != "Level\tint\t24\nName\tstring\tkept\n")
            failed += "the inspector listed " + listed.out + listed.err;
        return failed;
    });
    // Needed before the folder can be removed, and done ahead of the checks.
    chmod(restored.path().c_str(), 0755);
    EXPECT_EQ(failures, "");
    EXPECT_EQ(Unexpected(restored.path(), {"prefs.db", "prefs.db-wal"}), "");
    EXPECT_EQ(Slurp(copy), db);
    EXPECT_EQ(Slurp(copy + "-wal"), log);
    // Whatever the reader put in its temporary folder has to be gone again when it ends.
    EXPECT_TRUE(fs::is_empty(scratch.path()));
}

// What the game sets aside, the inspector refuses to read, and what the game reads, the
// inspector lists; the inspector changes no byte either way.
TEST_F(PrefsHardeningTest, GameAndInspectorAgreeOnWhatIsTheStore) {
    // Creates the file when it does not exist yet, which is how the databases that are not ours
    // come about.
    auto sql = [](const std::string& file, const char* statements) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    };
    auto store = [](const std::string& file) {
        PrefStore s(file);
        s.SetInt("Level", 5);
    };
    struct Row {
        const char* name;
        std::function<void(const std::string&)> make;
        bool ours;
    };
    // ours decides both expectations, the inspector's and the game's. An empty file is a valid
    // empty database to SQLite but still not a store, and a prefs table with the right column
    // names is refused when its key is not declared as one.
    const Row rows[] = {
        {"the store", store, true},
        {"the store with a table of another program beside",
         [&](const std::string& f) {
             store(f);
             sql(f, "CREATE TABLE notes (text)");
         },
         true},
        {"an empty file", [](const std::string& f) { std::ofstream{f}; }, false},
        {"another program's database",
         [&](const std::string& f) {
             sql(f, "CREATE TABLE notes (text); INSERT INTO notes VALUES ('x')");
         },
         false},
        {"a prefs table of another shape",
         [&](const std::string& f) { sql(f, "CREATE TABLE prefs (name, data)"); }, false},
        {"a prefs table whose key is no key",
         [&](const std::string& f) { sql(f, "CREATE TABLE prefs (key, type, value)"); }, false},
        {"a database with no table",
         [&](const std::string& f) { sql(f, "PRAGMA user_version = 3"); }, false},
        {"a damaged store",
         [&](const std::string& f) {
             store(f);
             std::fstream file(f, std::ios::in | std::ios::out | std::ios::binary);
             file.write("this is no db!!!", 16);
         },
         false},
        {"a text file", [](const std::string& f) { std::ofstream(f) << "{\"Level\": 3}"; }, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        tbtest::TempDir folder;
        const std::string file = PrefStore::PathIn(folder.path());
        r.make(file);
        // The inspector has to come first, because the game moves a file it does not accept, and
        // the bytes are taken before either opens it.
        const std::string bytes = Slurp(file);

        const prefstest::CommandResult listed = prefstest::RunPrefsCommand({"list"}, folder.path());
        EXPECT_EQ(Slurp(file), bytes);
        EXPECT_EQ(listed.code, r.ours ? 0 : 3) << listed.err;
        if (r.ours) {
            EXPECT_EQ(listed.out, "Level\tint\t5\n");
        } else {
            EXPECT_NE(listed.err.find("not a preference store"), std::string::npos) << listed.err;
        }

        // Created after the inspector has run, so that only the game's lines are counted.
        tbtest::LogRecorder log;
        PrefStore game(file);
        EXPECT_EQ(game.SetAsidePath().empty(), r.ours);
        if (r.ours) {
            EXPECT_EQ(game.GetInt("Level"), 5);
            EXPECT_EQ(log.Count(LogType::Error), 0u);
        } else {
            // The file set aside has the same bytes, so nothing of a foreign or damaged file is
            // lost, and the game goes on with a new store that accepts values.
            EXPECT_EQ(Slurp(game.SetAsidePath()), bytes);
            EXPECT_EQ(log.Count(LogType::Error), 1u);
            EXPECT_TRUE(game.SetInt("Level", 1));
        }
    }
}
}  // namespace
