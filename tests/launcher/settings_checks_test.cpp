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

// exitCode stays at -1 when the command did not exit normally, so such a run matches none of the
// expected codes.
struct GameRun {
    int exitCode = -1;
    std::string err;
};

GameRun RunWithConfig(const tbtest::TempDir& dir, const std::string& config) {
    const std::string path = dir / "my.toml";
    // The temporary stream closes at the end of the statement, so the settings are on disk before
    // the game reads them.
    std::ofstream(path) << config;
    // Only the error stream goes into err.txt. Ordinary output stays out of it, so the one-line
    // check sees error text alone.
    const std::string command = std::string(TB_BINARY_DIR) + "/launcher/tollbrook --headless " +
                                "--frames 5 --data-dir " + (dir / "data") + " --config " + path +
                                " 2>" + (dir / "err.txt");
    // std::system returns a wait status rather than the exit code, so it is unpacked with the same
    // macros as after waitpid.
    const int status = std::system(command.c_str());
    GameRun r;
    if (WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    r.err = tbtest::ReadFile(dir / "err.txt");
    return r;
}

TEST(SettingsChecksTest, EachOwnersKeyIsCheckedBeforeAnythingIsWritten) {
    struct Row {
        std::string config, message;
    };
    // The address rows fail for a missing scheme, an added path and port 0. The timeouts 0 and
    // 3601 lie just outside the allowed range of 1 to 3600.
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
        // Each row gets a new folder, so a prefs.db found below can only come from that row's run.
        tbtest::TempDir dir;
        const GameRun r = RunWithConfig(dir, row.config);
        EXPECT_EQ(r.exitCode, 2);
        // Matching at position 0 means that nothing is printed ahead of the program's name and the
        // settings file's path.
        EXPECT_EQ(r.err.rfind("tollbrook: Settings file " + (dir / "my.toml") + ": Setting ", 0),
                  0u)
            << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(row.message), std::string::npos) << r.err;
        // The missing store shows that the settings were refused before the game opened it.
        EXPECT_FALSE(std::filesystem::exists(dir / "data/prefs.db"));
    }
}

// libcurl reads the extra certificates and the system's as one bundle and refuses all of it over
// one bad block: a file that holds no certificate is refused at start, by its name.
TEST(SettingsChecksTest, ACaFileIsRefusedUnlessItHoldsCertificatesOnly) {
    tbtest::TempDir dir;
    const std::string made = dir / "made.pem";
    const std::string key = dir / "key.pem";
    // This makes a key and a matching self-signed certificate with the openssl command, which must
    // be installed. The rows below are built from both files, so a failure ends the test here.
    ASSERT_EQ(std::system(("openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 "
                           "-keyout " +
                           key + " -out " + made + " 2>/dev/null")
                              .c_str()),
              0);
    const std::string cert = tbtest::ReadFile(made);
    // The four characters between the lines are well-formed base64 but give just three bytes, far
    // too few for a certificate. This reaches the decoding step by another way than the row whose
    // text is not base64.
    const std::string garbled = "-----BEGIN CERTIFICATE-----\nQUJD\n-----END CERTIFICATE-----\n";
    struct Row {
        std::string name, text, message;  // message empty: the game starts
    };
    // Blocks are counted from 1, so a bad block behind a good one is number 2. Half of a
    // certificate file still has its BEGIN line but has lost its END line. Words around the blocks
    // are allowed as long as at least one certificate is found.
    for (const Row& row : std::vector<Row>{
             {"empty", "", "holds no PEM certificate"},
             {"prose", "trust me\n", "holds no PEM certificate"},
             {"a key alone", tbtest::ReadFile(key), "holds no PEM certificate"},
             {"not base64", "-----BEGIN CERTIFICATE-----\nnot base64!\n-----END CERTIFICATE-----\n",
              "holds a certificate that does not decode (block 1)"},
             {"a good one and a garbled one", cert + garbled,
              "holds a certificate that does not decode (block 2)"},
             {"cut off", cert.substr(0, cert.size() / 2),
              "holds a certificate without its END line"},
             {"a certificate", cert, ""},
             {"two, with words around", "Issuer: ours\n" + cert + "\n" + cert + "the end\n", ""},
         }) {
        SCOPED_TRACE(row.name);
        const std::string ca = dir / "ca.pem";
        // Every row writes the same path, and opening the stream truncates the file, so nothing of
        // the previous row's text remains.
        std::ofstream(ca, std::ios::binary) << row.text;
        const GameRun r = RunWithConfig(dir, "[endpoints]\nca_file = \"" + ca + "\"\n");
        if (row.message.empty()) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            continue;
        }
        EXPECT_EQ(r.exitCode, 2);
        // The reason comes before the path in the message, so both are checked as one piece.
        EXPECT_NE(r.err.find("Setting endpoints.ca_file " + row.message + ": " + ca),
                  std::string::npos)
            << r.err;
    }
}

TEST(SettingsChecksTest, GoodValuesOfTheSameKeysStart) {
    tbtest::TempDir dir;
    // 3600 is the upper limit itself and must be accepted, as the counterpart to the refused 3601.
    const GameRun r =
        RunWithConfig(dir, "[endpoints]\nlevels = \"\"\ntransfer_timeout = 3600\nca_file = \"\"\n");
    EXPECT_EQ(r.exitCode, 0) << r.err;
}

}  // namespace
