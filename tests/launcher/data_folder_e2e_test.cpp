// The game itself on a data folder it cannot write, and two games on one folder.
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

#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Runs the real game binary in child processes and judges it from outside, by exit code, printed
// text and what is left in the data folder. Start forks and sends both output streams to a file,
// Wait turns the end of the process into one number, and RunGame joins the two for runs that end
// by themselves. The test with two games uses Start and Wait directly, because its first game has
// to stay alive while others try the same folder.
const std::string kGame = std::string(TB_BINARY_DIR) + "/launcher/tollbrook";

// A file that does not exist gives an empty string, so a caller can poll for output that has not
// been created yet.
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Starts the game with its output in outFile; asUser drops root first (root ignores modes).
pid_t Start(std::vector<std::string> args, const std::string& outFile, bool asUser = false) {
    args.insert(args.begin(), kGame);
    pid_t pid = fork();
    if (pid == 0) {
        // Opened before the user is changed, so the output file can be made even where the new
        // user could not create it.
        int fd = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        dup2(fd, 1);
        dup2(fd, 2);
        // The group has to go first, because a process that has given up root may no longer change
        // it. Codes 97 here and 96 below tell a failed start apart from the game's own codes.
        if (asUser && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(97);
        std::vector<char*> argv;
        // The pointers lead into args, which stays alive until execv replaces the process. execv
        // needs the null entry at the end.
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(kGame.c_str(), argv.data());
        // Reached only if execv failed. _exit ends the child without running the exit handlers and
        // buffers it shares with the test process.
        _exit(96);
    }
    return pid;
}

int Wait(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    // A process ended by a signal gives 128 plus its number, so SIGKILL (9) becomes 137 and does
    // not look like a normal exit.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

int RunGame(std::vector<std::string> args, const std::string& outFile, bool asUser = false) {
    return Wait(Start(std::move(args), outFile, asUser));
}

TEST(DataFolderRunTest, ReadOnlyFolderPlaysTheSavedLevelAndWritesNothing) {
    tbtest::TempDir scratch;
    const std::string data = scratch / "data";
    const std::string out = scratch / "out.txt";
    ASSERT_EQ(RunGame({"--headless", "--frames", "30", "--data-dir", data}, out), 0) << Slurp(out);
    ASSERT_EQ(RunGame({"prefs", "set", "Level", "int", "48", "--data-dir", data}, out), 0);
    // The game runs as another user when the test is root, and that user must be able to enter
    // this folder and create the log in it.
    chmod(scratch.path().c_str(), 0777);
    // As a folder from before the lock: not even the lock file can be made.
    fs::remove(data + "/tollbrook.lock");
    for (const auto& e : fs::directory_iterator(data)) chmod(e.path().c_str(), 0444);
    chmod(data.c_str(), 0555);
    const std::string before = Slurp(data + "/prefs.db");

    const std::string log = scratch / "log.txt";
    EXPECT_EQ(RunGame({"--headless", "--frames", "240", "--data-dir", data, "--log-file", log}, out,
                      true),
              0)
        << Slurp(out);
    // Makes the folder writable again, since a normal user cannot remove files from a folder
    // without that permission.
    chmod(data.c_str(), 0755);
    const std::string said = Slurp(log);
    EXPECT_NE(said.find("progress will not be saved"), std::string::npos) << said;
    EXPECT_NE(said.find("NUMBER OF LEVEL = 48"), std::string::npos) << said;
    EXPECT_EQ(said.find("memory store"), std::string::npos);
    EXPECT_EQ(Slurp(data + "/prefs.db"), before);
}

TEST(DataFolderRunTest, SecondGameOnTheFolderIsRefusedNamingIt) {
    tbtest::TempDir scratch;
    const std::string data = scratch / "data";
    fs::create_directories(data);
    // Has no frame limit, so this game runs until it is killed below.
    pid_t first = Start({"--headless", "--data-dir", data}, scratch / "first.txt");
    // Its services start after it took the folder; a probe of our own could take it first.
    bool held = false;
    // Waits at most 600 * 50 ms = 30 seconds for the first game to come up.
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
    EXPECT_EQ(RunGame({"prefs", "set", "Level", "int", "3", "--data-dir", data}, out), 4);
    // SIGKILL leaves the game no chance to clean up, so the folder must become free through the
    // end of the process alone. Waiting for it makes sure that the end has come before the next
    // command runs.
    kill(first, SIGKILL);
    Wait(first);
    // Gone with its process: the folder is free again.
    EXPECT_EQ(RunGame({"prefs", "set", "Level", "int", "3", "--data-dir", data}, out), 0)
        << Slurp(out);
}

TEST(DataFolderRunTest, LeftoverOfAKilledCacheWriteGoesAtStart) {
    tbtest::TempDir scratch;
    const std::string data = scratch / "data";
    fs::create_directories(data);
    const std::string leftover = data + "/levels.json.tmp-4242-0";
    // The unnamed stream closes at the end of the statement, so all 2 MiB are on disk before the
    // game starts.
    std::ofstream(leftover) << std::string(2 << 20, '{');
    // Resembles a temporary file but lacks the "tmp-" form with numbers, so the cleanup must leave
    // it and report one file only.
    std::ofstream(data + "/keep.tmp") << "not ours";
    const std::string out = scratch / "out.txt";
    EXPECT_EQ(RunGame({"--headless", "--frames", "5", "--data-dir", data}, out), 0) << Slurp(out);
    EXPECT_FALSE(fs::exists(leftover));
    EXPECT_TRUE(fs::exists(data + "/keep.tmp"));
    EXPECT_NE(Slurp(out).find("Removed 1 stale temporary file from " + data), std::string::npos);
}

TEST(DataFolderRunTest, FileSystemFaultsEndInOneLineAndACode) {
    tbtest::TempDir scratch;
    // Common Linux file systems allow 255 bytes in a name, so this folder can be neither created
    // nor opened.
    const std::string tooLong = scratch / std::string(300, 'a');
    const std::string out = scratch / "out.txt";
    struct Row {
        std::vector<std::string> args;
        int code;
        const char* line;
    };
    const std::string folder = scratch.path();
    // The same bad folder ends differently by command: running the game gives 3, listing gives 0
    // and setting a value gives 2. A folder passed as the config file also gives 2.
    for (const Row& r :
         {Row{{"--headless", "--frames", "5", "--data-dir", tooLong}, 3, "cannot be used"},
          Row{{"prefs", "list", "--data-dir", tooLong}, 0, ""},
          Row{{"prefs", "set", "Level", "int", "1", "--data-dir", tooLong}, 2, "cannot be written"},
          Row{{"--headless", "--frames", "5", "--config", folder}, 2, "is a folder"}}) {
        SCOPED_TRACE(r.args[0] + " " + r.args[r.args.size() - 1].substr(0, 20));
        EXPECT_EQ(RunGame(r.args, out), r.code) << Slurp(out);
        const std::string said = Slurp(out);
        // The C++ runtime prints these words when an exception is not caught, so their absence
        // shows that the fault was handled.
        EXPECT_EQ(said.find("terminate called"), std::string::npos) << said;
        EXPECT_NE(said.find(r.line), std::string::npos) << said;
    }
}

}  // namespace
