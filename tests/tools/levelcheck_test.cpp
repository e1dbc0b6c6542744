// The level-file checker, run as the command it is.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/TempDir.h"

// POSIX leaves it to the program to declare environ; Check passes it on, so the tool runs in the
// test's own environment.
extern char** environ;

namespace {

// A code of -1 means there was no ordinary exit: the pipe or the spawn failed, or a signal ended
// the tool. A crash therefore cannot pass for the codes 0, 1 and 2 that the tests expect.
struct Result {
    int code = -1;
    std::string out;
};

// Runs the built tool with these arguments and waits for it to end. Only standard output is
// captured; standard error still goes where the test's own goes.
Result Check(std::vector<std::string> args) {
    args.insert(args.begin(), std::string(TB_BINARY_DIR) + "/tools/levelcheck");
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here until the tool has
    // been started. The null pointer after them ends the list, as posix_spawn requires.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipeFd[2];
    if (pipe(pipeFd) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The actions run in the child in this order: the pipe's write end becomes its standard
    // output, then the read end it has no use for is closed.
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    pid_t pid = 0;
    Result r;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        // The parent must give up its write end before it reads; while that stays open, read never
        // reports the end of the output and the loop below would hang.
        close(pipeFd[1]);
        char buf[4096];
        ssize_t n;
        // The output is read to its end before waitpid, since a tool that fills the pipe would
        // block and never exit if the test waited first.
        while ((n = read(pipeFd[0], buf, sizeof buf)) > 0)
            r.out.append(buf, static_cast<size_t>(n));
        int status = 0;
        waitpid(pid, &status, 0);
        r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    } else {
        close(pipeFd[1]);
    }
    close(pipeFd[0]);
    posix_spawn_file_actions_destroy(&actions);
    return r;
}

class LevelCheckTest : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        std::string path = dir_ + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Gives n levels numbered from 0, all with four parking spaces and the same trains, which are
    // pasted in as JSON text. "[]" gives stages without trains.
    static std::string Records(int n, const std::string& trains) {
        std::string s = "{\"levels\": [";
        for (int i = 0; i < n; ++i)
            s += std::string(i ? "," : "") + "{\"numLevel\": " + std::to_string(i) +
                 ", \"levelType\": 0, \"numberOfParkings\": 4, \"trains\": " + trains + "}";
        return s + "]}";
    }
    tbtest::TempDir temp_;
    // Must stay below temp_: members are initialized in the order they are declared, and this one
    // reads temp_.
    const std::string dir_ = temp_.path();
};

TEST_F(LevelCheckTest, ShippedListPassesStrictly) {
    Result r = Check({"--strict", std::string(TB_SOURCE_DIR) + "/assets/levels.json"});
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("40 stages"), std::string::npos) << r.out;
    // Not a single design note may be printed, whichever stage it is about.
    EXPECT_EQ(r.out.find("note:"), std::string::npos) << r.out;
}

TEST_F(LevelCheckTest, RefusedFileFailsWithTheGamesReason) {
    // 30 and 31 records lie on either side of the smallest number allowed. The refused file comes
    // first, which shows that the next one is still checked and that its success does not reset
    // the exit code.
    Result r = Check({Write("short.json", Records(30, "[]")), Write("ok.json", Records(31, "[]"))});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(
        r.out.find("short.json: Error load levels: levels must hold at least 31 records, not 30"),
        std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("ok.json: 31 stages, 0 trains"), std::string::npos) << r.out;
}

TEST_F(LevelCheckTest, DesignNotesFailOnlyWhenStrict) {
    // Two trains on the single ring at different speeds would run into each other.
    const std::string path =
        Write("meet.json",
              Records(31, "[{\"trainSpeed\": 0.4}, {\"trainSpeed\": 0.6, \"initialDelay\": 5}]"));
    Result plain = Check({path});
    EXPECT_EQ(plain.code, 0);
    EXPECT_NE(plain.out.find("note: levels[0].trains[0] and [1] share the single ring"),
              std::string::npos)
        << plain.out;
    // The same file and the same note; --strict alone turns exit code 0 into 1.
    EXPECT_EQ(Check({"--strict", path}).code, 1);
}

TEST_F(LevelCheckTest, CarBudgetOfTheSceneCountsAgainstTheSpaces) {
    // Four spaces a stage.
    const std::string path = Write("spaces.json", Records(31, "[]"));
    EXPECT_EQ(Check({"--strict", path}).code, 0);
    // A budget equal to the four spaces is enough; one car fewer is a note, which --strict makes a
    // failure.
    EXPECT_EQ(Check({"--strict", "--car-budget", "4", path}).code, 0);
    Result tight = Check({"--strict", "--car-budget", "3", path});
    EXPECT_EQ(tight.code, 1);
    EXPECT_NE(tight.out.find("levels[0] opens 4 spaces but an attempt has only 3 cars"),
              std::string::npos)
        << tight.out;
    // A budget of 0 is a usage error, code 2, and not a failed check, code 1.
    EXPECT_EQ(Check({"--car-budget", "0", path}).code, 2);
}

// Code 2 stands for a command that cannot be carried out: no file, an absent file, two files for
// --play, an unknown style, or a first stage of 40 where the levels run from 0 to 30.
TEST_F(LevelCheckTest, UsageErrors) {
    EXPECT_EQ(Check({}).code, 2);
    EXPECT_EQ(Check({dir_ + "/absent.json"}).code, 2);
    const std::string ok = Write("ok.json", Records(31, "[]"));
    EXPECT_EQ(Check({"--play", ok, ok}).code, 2);
    EXPECT_EQ(Check({"--play", "--styles", "reckless", ok}).code, 2);
    EXPECT_EQ(Check({"--play", "--first", "40", ok}).code, 2);
}

// Stages of a small file played by the bots: one short, slow train lets every style win, the
// careful one without a loss; a ring crowded with long, fast trains stops the bot that races them.
TEST_F(LevelCheckTest, PlayMeasuresEachStageForEachStyle) {
    nlohmann::json file =
        nlohmann::json::parse(Records(31, R"([{"numberOfCarts": 2, "trainSpeed": 0.32}])"));
    // Stage 1 gets 15 spaces and a train of six carts, while stage 0 keeps the short, slow one.
    file["levels"][1]["numberOfParkings"] = 15;
    file["levels"][1]["trains"] = nlohmann::json::parse(
        R"([{"numberOfCarts": 6, "trainSpeed": 0.45, "normalDirection": true}])");
    const std::string text = file.dump();
    const std::string path = Write("play.json", text), chart = dir_ + "/chart.svg";
    // --last 1 ends after the second stage, so stages 0 and 1 are played, twice for each of the
    // two styles.
    Result r = Check({"--play", "--json", "--styles", "careful,eager", "--runs", "2", "--last", "1",
                      "--limit", "200", "--chart", chart, path});
    // Lost runs are measurements and not errors: the exit code is 0 although eager loses both runs
    // of stage 1.
    ASSERT_EQ(r.code, 0) << r.out;
    // Parsing without exceptions turns bad output into a discarded value, so the next check can
    // print what the tool wrote.
    const nlohmann::json out = nlohmann::json::parse(r.out, nullptr, false);
    ASSERT_FALSE(out.is_discarded()) << r.out;
    // An ASSERT, since the lines below index both stages.
    ASSERT_EQ(out["stages"].size(), 2u) << r.out;

    const nlohmann::json& open = out["stages"][0]["styles"];
    for (const char* style : {"careful", "eager"}) {
        SCOPED_TRACE(style);
        EXPECT_EQ(open[style]["runs"], 2);
        EXPECT_EQ(open[style]["won"], 2);
        EXPECT_GT(open[style]["secondsToWin"], 1.0);
        EXPECT_GT(open[style]["coinsPerMinuteWon"], 0.0);
    }
    EXPECT_EQ(open["careful"]["carsLost"], 0.0);
    const nlohmann::json& eager = out["stages"][1]["styles"]["eager"];
    EXPECT_EQ(eager["won"], 0) << r.out;
    EXPECT_EQ(eager["lost"], 2);
    // Every car of the budget went under a train.
    EXPECT_EQ(eager["carsLost"], 40.0);
    // The loss cost a replay of the level's first stage, which pays its space coins: what losing
    // comes to a minute counts them, and stays below what winning that stage paid.
    EXPECT_GT(eager["coinsPerMinuteLost"], 0.0);
    EXPECT_LT(eager["coinsPerMinuteLost"], open["eager"]["coinsPerMinuteWon"]);
    // And over the file, a line a style.
    EXPECT_EQ(out["styles"]["eager"]["runs"], 4);
    // Both losses come from stage 1; the other two of the four runs are the wins on stage 0.
    EXPECT_EQ(out["styles"]["eager"]["lost"], 2);

    std::ifstream in(chart);
    const std::string svg((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(svg.rfind("<svg", 0), 0u);
    size_t lines = 0;
    // Starting each search one past the last match counts every polyline once.
    for (size_t p = svg.find("<polyline"); p != std::string::npos; p = svg.find("<polyline", p + 1))
        ++lines;
    EXPECT_EQ(lines, 4u) << "two panels of two styles";
}

TEST_F(LevelCheckTest, PlayRefusesAFileTheGameRefuses) {
    Result r = Check({"--play", Write("short.json", Records(30, "[]"))});
    // A file the game refuses gives code 1 under --play as well, not the usage code 2.
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.out.find("Error load levels"), std::string::npos) << r.out;
}

}  // namespace
