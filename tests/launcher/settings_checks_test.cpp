// The game refuses at start a settings file with a bad value of a key some module owns: exit 2,
// one line naming the file and the key, nothing written into the data folder.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/TempDir.h"

namespace {

// Runs the built game headless as a child process, once per settings file, and judges it by its
// exit code, its stderr text and what it leaves in the data folder. The helper writes the file,
// runs the game through the shell and collects both results. One test feeds it bad values and
// expects a refusal, the other feeds it acceptable values of some of the same keys and expects a
// normal end.
struct GameRun {
    int exitCode = -1;
    std::string err;
};

// The settings file, the data folder and the captured stderr all live under the caller's temporary
// folder, so the caller can still look into the data folder after the run.
GameRun RunWithConfig(const tbtest::TempDir& dir, const std::string& config) {
    const std::string path = dir / "my.toml";
    // The unnamed stream closes at the end of this statement, so the file is complete on disk
    // before the game reads it.
    std::ofstream(path) << config;
    const std::string command = std::string(TB_BINARY_DIR) + "/launcher/tollbrook --headless " +
                                "--frames 5 --data-dir " + (dir / "data") + " --config " + path +
                                " 2>" + (dir / "err.txt");
    const int status = std::system(command.c_str());
    GameRun r;
    // A game killed by a signal has no exit code; the field then stays -1 and matches neither
    // expected value.
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.err = tbtest::ReadFile(dir / "err.txt");
    return r;
}

TEST(SettingsChecksTest, EachOwnersKeyIsCheckedBeforeAnythingIsWritten) {
    struct Row {
        std::string config, message;
    };
    // The timeouts 0 and 3601 lie just outside the accepted range of 1 to 3600.
    for (const Row& row : std::vector<Row>{
             {"[endpoints]\nlevels = \"127.0.0.1:8080\"\n",
              "Setting endpoints.levels must be a base address such as http://host:port"},
             {"[endpoints]\nmetrics = \"https://host/path\"\n",
              "Setting endpoints.metrics must be a base address"},
             {"[endpoints]\npromo = \"http://host:0\"\n",
              "Setting endpoints.promo must be a base address"},
             {"[endpoints]\ntransfer_timeout = 0\n",
              "Setting endpoints.transfer_timeout must be 1 to 3600 seconds, not 0"},
             {"[endpoints]\ntransfer_timeout = 3601\n",
              "Setting endpoints.transfer_timeout must be 1 to 3600 seconds, not 3601"},
             {"[endpoints]\nca_file = \"/no/such/ca.pem\"\n",
              "Setting endpoints.ca_file names a file that does not exist: /no/such/ca.pem"},
             {"[platform]\nkind = \"windows\"\n", "Setting platform.kind must be desktop"},
         }) {
        SCOPED_TRACE(row.config);
        // Each row gets a fresh folder, so a database left by one row cannot fail the next.
        tbtest::TempDir dir;
        const GameRun r = RunWithConfig(dir, row.config);
        EXPECT_EQ(r.exitCode, 2);
        // Searching backwards from position 0 can match at the start alone, so this is a prefix
        // test.
        EXPECT_EQ(r.err.rfind("tollbrook: Settings file " + (dir / "my.toml") + ": Setting ", 0),
                  0u)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir / "data/prefs.db"));
    }
}

// 3600 is the top of the timeout range, and empty strings pass for the address and for the
// certificate file.
TEST(SettingsChecksTest, GoodValuesOfTheSameKeysStart) {
    tbtest::TempDir dir;
    const GameRun r =
        RunWithConfig(dir, "[endpoints]\nlevels = \"\"\ntransfer_timeout = 3600\nca_file = \"\"\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
