// The game itself on a data folder it cannot write or on a full disk, two games on one folder,
// and the command line's refusals.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/FullDisk.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

const std::string kGame = std::string(TB_BINARY_DIR) + "/launcher/tollbrook";

// A file that cannot be opened gives an empty string, not an error. The wait for the first game's
// output relies on this, as it may read before that file exists.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the game with its output in outFile; asUser drops root first (root ignores modes).
pid_t Start(std::vector<std::string> args, const std::string& outFile, bool asUser = false) {
    // args is a copy, so the program's own path can be put in front as argv[0] without touching
    // the caller's list.
    args.insert(args.begin(), kGame);
    // The parent returns at once with the process id, so the caller must pass it to Wait, or the
    // ended child stays a zombie.
    pid_t pid = fork();
    if (pid == 0) {
        // The file is opened before root is dropped, so the game can still write its output where
        // the other user could not create a file. Each run truncates what the last one left.
        int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        dup2(fd, 1);
        dup2(fd, 2);
        // The group has to change first: once the user id is dropped, the process may no longer
        // change its group. A run that is not root skips this and keeps its user, for whom file
        // modes count anyway.
        if (asUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(97);
        // The pointers lead into the strings of args, which must not change before execv. The
        // closing null marks the end of the list.
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(kGame.c_str(), argv.data());
        // This is reached only when execv fails. _exit ends the copy of the test process without
        // running its exit handlers or flushing its buffers a second time.
        _exit(96);
    }
    return pid;
}

// An ordinary exit gives its own code and a death by signal 128 plus the signal's number, as in a
// shell: SIGKILL, 9, gives 137. A crash can therefore not pass for one of the small codes the
// tests expect.
int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunGame(std::vector<std::string> args, const std::string& outFile, bool asUser = false) {
    return Wait(Start(std::move(args), outFile, asUser));
}

TEST(DataFolderRunTest, ReadOnlyFolderPlaysTheSavedLevelAndWritesNothing) {
    tbtest::TempDir scratch;
    const std::string data = scratch / "data";
    const std::string out = scratch / "out.txt";
    // The first run creates the data folder and its files, which the later steps then make
    // read-only.
    ASSERT_EQ(RunGame({"--headless", "--frames", "30", "--data-dir", data}, out), 0) << Slurp(out);
    ASSERT_EQ(RunGame({"prefs", "set", "Level", "int", "48", "--data-dir", data}, out), 0);
    // The game runs as another user below, who needs to enter this folder and create the log file
    // in it.
    chmod(scratch.path().c_str(), 0777);
    // As a folder from before the lock: not even the lock file can be made.
    fs::remove(data + "/tollbrook.lock");
    for (const auto& e : fs::directory_iterator(data)) chmod(e.path().c_str(), 0444);
    // Without write permission on the folder no file can be created in it, whatever the modes of
    // the files are.
    chmod(data.c_str(), 0555);
    const std::string before = Slurp(data + "/prefs.db");

    // The log lies outside the data folder, which takes no new files during this run.
    const std::string log = scratch / "log.txt";
    EXPECT_EQ(RunGame({"--headless", "--frames", "240", "--data-dir", data, "--log-file", log}, out,
                      true),
              0)
        << Slurp(out);
    // Write permission is given back so that the files can be deleted with the scratch folder.
    chmod(data.c_str(), 0755);
    const std::string said = Slurp(log);
    EXPECT_NE(said.find("progress will not be saved"), std::string::npos) << said;
    // Why the lock file could not be made, not why a second try to open it found none.
    EXPECT_NE(said.find("cannot be written (Permission denied)"), std::string::npos) << said;
    EXPECT_EQ(said.find("No such file or directory"), std::string::npos) << said;
    EXPECT_NE(said.find("NUMBER OF LEVEL = 48"), std::string::npos) << said;
    // Falling back to a store in memory would lose the saved stage, so level 48 has to come from
    // the read-only file itself.
    EXPECT_EQ(said.find("memory store"), std::string::npos);
    EXPECT_EQ(Slurp(data + "/prefs.db"), before);
}

// Needs a real full file system, which only a mount gives the game's process; the engine's tests
// cover a full disk through SQLite where none can be mounted.
TEST(DataFolderRunTest, FullDiskPlaysTheSavedLevelAndTheInspectorListsIt) {
    tbtest::TempDir scratch;
    const std::string data = scratch / "data";
    fs::create_directories(data);
    // Both files lie beside the small file system, not on it, so the game's output still fits once
    // that is full.
    const std::string out = scratch / "out.txt", log = scratch / "log.txt";
    // The steps report through a string instead of test macros. A text starting with "skip: "
    // means that no mount was possible, and other text describes what failed.
    const std::string report = tbtest::InChild([&]() -> std::string {
        std::string why;
        if (!tbtest::MountSmallTmpfs(data, 512, why)) return "skip: " + why;
        // The level is stored while there is still room, since nothing can be written after the
        // filling.
        if (RunGame({"prefs", "set", "Level", "int", "21", "--data-dir", data}, out) != 0)
            return "seed: " + Slurp(out);
        if (!tbtest::FillToTheLastBlock(data)) return "the disk never filled";
        // Faults are collected rather than returned at once, so a failed run does not hide what
        // the inspector does.
        std::string failed;
        if (RunGame({"--headless", "--frames", "120", "--data-dir", data, "--log-file", log},
                    out) != 0)
            failed += "the run failed: " + Slurp(out);
        const std::string said = Slurp(log);
        if (said.find("progress will not be saved") == std::string::npos ||
            said.find("NUMBER OF LEVEL = 21") == std::string::npos ||
            said.find("memory store") != std::string::npos)
            failed += "the saved level did not play read-only: " + said;
        // The whole output is compared, so an added warning or a second entry fails too.
        if (RunGame({"prefs", "list", "--data-dir", data}, out) != 0 ||
            Slurp(out) != "Level\tint\t21\n")
            failed += "the inspector: " + Slurp(out);
        return failed;
    });
    // rfind with position 0 can match only at the very start, which makes it a prefix test.
    if (report.rfind("skip: ", 0) == 0)
        GTEST_SKIP() << "no tmpfs can be mounted here (" << report << ")";
    std::cout << "[ full disk  ] a 512 KiB tmpfs, filled to the last block\n";
    EXPECT_EQ(report, "");
}

TEST(DataFolderRunTest, SecondGameOnTheFolderIsRefusedNamingIt) {
    tbtest::TempDir scratch;
    const std::string data = scratch / "data";
    fs::create_directories(data);
    // No --frames is given, so the game keeps running and holds the folder until it is killed
    // below.
    pid_t first = Start({"--headless", "--data-dir", data}, scratch / "first.txt");
    // Its services start after it took the folder; a probe of our own could take it first.
    bool held = false;
    // 600 tries with 50 ms between them wait about 30 seconds at most, and the loop ends as soon
    // as the line appears.
    for (int i = 0; i < 600 && !held; ++i) {
        held = Slurp(scratch / "first.txt").find("Enable Utils") != std::string::npos;
        if (!held) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ASSERT_TRUE(held);
    const std::string out = scratch / "second.txt";
    EXPECT_EQ(RunGame({"--headless", "--frames", "10", "--data-dir", data}, out), 4);
    EXPECT_NE(Slurp(out).find("the data folder " + data + " is in use by another running game"),
              std::string::npos)
        << Slurp(out);
    // The inspector may look, but not change.
    EXPECT_EQ(RunGame({"prefs", "list", "--data-dir", data}, out), 0) << Slurp(out);
    // A write needs the folder for itself and is refused with the same code 4 as a second game,
    // while the listing above gets through.
    EXPECT_EQ(RunGame({"prefs", "set", "Level", "int", "3", "--data-dir", data}, out), 4);
    // SIGKILL leaves the game no chance to clean up, so the folder must become free without its
    // help.
    kill(first, SIGKILL);
    // Waiting here makes sure the process is gone before the next command tries to take the
    // folder.
    Wait(first);
    // Gone with its process: the folder is free again.
    EXPECT_EQ(RunGame({"prefs", "set", "Level", "int", "3", "--data-dir", data}, out), 0)
        << Slurp(out);
}

// A data folder given on the command line may be a home folder: the sweep takes only the
// temporaries of the files the game writes, and only from the folder itself.
TEST(DataFolderRunTest, StartRemovesLeftoversOfOurWritesAndNothingOfTheUsers) {
    tbtest::TempDir scratch;
    const std::string data = scratch / "home";
    fs::create_directories(data + "/Documents");
    struct Row {
        const char* name;
        bool goes;
    };
    // The rows to keep are near misses: report.tmp-2026-12 has a similar ending but not the name
    // of a game file, and Documents/levels.json.tmp-4242-0 has the right name in a subfolder. The
    // five rows marked true are the 5 in the message checked at the end, so a new one changes that
    // number.
    const Row rows[] = {
        {"levels.json.tmp-4242-0", true},
        {"prefs.db.tmp-4242-1", true},
        {"device_id.tmp-4242-2", true},
        {"p1enadinfo.json.tmp-4242-3", true},
        {"p1enDrift%20RaceINCUT.mp4.tmp-4242-4", true},
        {"report.tmp-2026-12", false},
        {"Documents/report.tmp-2026-12", false},
        {"Documents/levels.json.tmp-4242-0", false},
        {"holiday.mp4.tmp-2026-12", false},
        {"keep.tmp", false},
    };
    // The stream is a temporary that closes at the end of the statement, so each file is complete
    // on disk before the game starts.
    for (const Row& r : rows) std::ofstream(data + "/" + r.name) << std::string(4096, '{');
    const std::string out = scratch / "out.txt";
    EXPECT_EQ(RunGame({"--headless", "--frames", "5", "--data-dir", data}, out), 0) << Slurp(out);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fs::exists(data + "/" + r.name), !r.goes);
    }
    EXPECT_NE(Slurp(out).find("Removed 5 stale temporary files from " + data), std::string::npos)
        << Slurp(out);
}

TEST(DataFolderRunTest, FileSystemFaultsEndInOneLineAndACode) {
    tbtest::TempDir scratch;
    // 300 characters exceed the 255 that common Linux file systems allow for one name, so the
    // system itself refuses the path.
    const std::string tooLong = scratch / std::string(300, 'a');
    const std::string aFile = scratch / "a-file";
    std::ofstream(aFile) << "x";
    const std::string out = scratch / "out.txt";
    struct Row {
        std::vector<std::string> args;
        int code;
        std::string line;
    };
    const std::string folder = scratch.path();
    for (const Row& r :
         {Row{{"--headless", "--frames", "5", "--data-dir", tooLong}, 3, "cannot be used"},
          Row{{"--headless", "--frames", "5", "--data-dir", aFile}, 3, "cannot be used"},
          Row{{"prefs", "list", "--data-dir", tooLong},
              3,
              "the data folder " + tooLong + " cannot be used (File name too long)"},
          Row{{"prefs", "list", "--data-dir", aFile},
              3,
              "the data folder " + aFile + " cannot be used (it is not a folder)"},
          Row{{"prefs", "set", "Level", "int", "1", "--data-dir", tooLong}, 3, "cannot be used"},
          Row{{"--headless", "--frames", "5", "--config", folder}, 2, "is a folder"}}) {
        // The last argument is cut to 20 characters to keep the 300-character name from filling
        // the trace.
        SCOPED_TRACE(r.args[0] + " " + r.args[r.args.size() - 1].substr(0, 20));
        EXPECT_EQ(RunGame(r.args, out), r.code) << Slurp(out);
        const std::string said = Slurp(out);
        // The C++ runtime prints these words when an exception is not caught, so finding them
        // would mean that the fault ended the game instead of being reported.
        EXPECT_EQ(said.find("terminate called"), std::string::npos) << said;
        EXPECT_NE(said.find(r.line), std::string::npos) << said;
    }
    // The file given in place of a folder must keep its content.
    EXPECT_EQ(Slurp(aFile), "x");
}

TEST(CommandLineTest, RefusedArgumentsExitTwoAndForceChangesAStoredType) {
    tbtest::TempDir scratch;
    const std::string data = scratch / "data";
    const std::string out = scratch / "out.txt";
    // The stored int is the starting point for the rows below, which try to replace it with a
    // string.
    ASSERT_EQ(RunGame({"prefs", "set", "Money", "int", "380", "--data-dir", data}, out), 0)
        << Slurp(out);
    struct Row {
        std::vector<std::string> args;
        int code;
        const char* said;
    };
    // The rows share one folder and depend on their order: the get after the refused set shows
    // that 380 is still there, and the list after the forced set shows the new type. For the seed,
    // 18446744073709551615 is 2^64 - 1, the largest 64-bit value, so it is accepted and one more
    // is refused.
    const Row rows[] = {
        {{"--headless", "--frames", "5", "--data-dir", data, "--seed", "-1"},
         2,
         "--seed: must be a whole number from 0 to 18446744073709551615, not '-1'"},
        {{"--headless", "--frames", "5", "--data-dir", data, "--seed", "18446744073709551616"},
         2,
         "not '18446744073709551616'"},
        {{"prefs", "set", "Money", "string", "abc", "--data-dir", data}, 2, "add --force"},
        {{"prefs", "get", "Money", "--data-dir", data}, 0, "380\n"},
        {{"prefs", "set", "Money", "string", "abc", "--force", "--data-dir", data}, 0, ""},
        {{"prefs", "list", "--data-dir", data}, 0, "Money\tstring\tabc\n"},
        {{"--headless", "--frames", "5", "--data-dir", data, "--seed", "18446744073709551615"},
         0,
         ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args[r.args.size() - 1] + " " + r.args[1]);
        EXPECT_EQ(RunGame(r.args, out), r.code) << Slurp(out);
        EXPECT_NE(Slurp(out).find(r.said), std::string::npos) << Slurp(out);
    }
}

}  // namespace
