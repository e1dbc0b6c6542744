// Whole runs of the game binary, headless, with the bot: the limits of the command line and what
// a run with each style comes to, read from its log.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace {

struct Outcome {
    int exitCode = -1;
    std::string output;  // stdout and stderr
    std::string log;     // the log file
};

// env: assignments put before the command (VAR=value ...); levels: a level file the run finds
// cached from an earlier download.
Outcome RunGame(const std::string& args, const std::string& env = "",
                const std::string& levels = "") {
    tbtest::TempDir dir;
    if (!levels.empty()) {
        std::filesystem::create_directories(dir / "data");
        std::ofstream(dir / "data/levels.json") << levels;
    }
    const std::string logFile = dir / "run.log";
    const std::string command = env + " " + std::string(TB_BINARY_DIR) +
                                "/launcher/tollbrook --headless " + "--data-dir " + (dir / "data") +
                                " --log-file " + logFile + " " + args + " 2>&1";
    Outcome out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.output.append(buffer, n);
    const int status = pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(logFile);
    std::ostringstream text;
    text << in.rdbuf();
    out.log = text.str();
    return out;
}

// The numbers of the bot's summary line, by their label.
struct Summary {
    bool found = false;
    int won = 0, wins = 0, lost = 0, rateUs = 0, level = 0, seconds = 0;
};

Summary ReadSummary(const std::string& log) {
    static const std::regex line(
        R"(Autoplay [a-z-]+ \(seed \d+\): (\d+) stages won \((\d+) wins\), (\d+) lost, \d+ crashes, )"
        R"(\d+ cars )"
        R"(parked, \d+ coins earned \(\d+ from trains\), \d+ spent, \d+ cars bought, )"
        R"((\d+) rate-us answered, level )"
        R"((\d+) reached, (\d+) s of game time)");
    Summary s;
    std::smatch m;
    if (!std::regex_search(log, m, line)) return s;
    s.found = true;
    s.won = std::stoi(m[1]);
    s.wins = std::stoi(m[2]);
    s.lost = std::stoi(m[3]);
    s.rateUs = std::stoi(m[4]);
    s.level = std::stoi(m[5]);
    s.seconds = std::stoi(m[6]);
    return s;
}

TEST(AutoplayRunTest, LimitsThatWouldNeverEndAreRefused) {
    struct Row {
        const char* args;
        const char* message;
    };
    const Row rows[] = {
        {"--seconds 0", "--seconds: must be a positive number of seconds, not '0'"},
        {"--seconds -5", "not '-5'"},
        {"--seconds nan", "not 'nan'"},
        {"--seconds inf", "not 'inf'"},
        {"--frames 0", "--frames: must be a positive whole number of frames, not '0'"},
        {"--frames -1", "not '-1'"},
        {"--autoplay reckless", "reckless not in {careful,eager,first-time,impatient}"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.args);
        const Outcome out = RunGame(r.args);
        EXPECT_NE(out.exitCode, 0);
        EXPECT_NE(out.output.find(r.message), std::string::npos) << out.output;
    }
}

// Each level: a calm stage, then two trains chasing round one ring before sixteen spaces, which
// a racer cannot fill, then a calm one: its losses come after a stage won.
std::string EasyThenWallLevels() {
    const std::string calm =
        R"("levelType": 0, "numberOfParkings": 4, "trains": [{"normalDirection": false, )"
        R"("numberOfCarts": 1, "trackType": 0, "trainSpeed": 0.32, "initialDelay": 0, )"
        R"("pickupType": -1}]})";
    const std::string wall =
        R"("levelType": 0, "numberOfParkings": 16, "trains": [{"normalDirection": false, )"
        R"("numberOfCarts": 3, "trackType": 0, "trainSpeed": 0.36, "initialDelay": 0, )"
        R"("pickupType": -1}, {"normalDirection": false, "numberOfCarts": 3, "trackType": 0, )"
        R"("trainSpeed": 0.36, "initialDelay": 6.67, "pickupType": -1}]})";
    std::string records;
    for (int i = 0; i < 36; ++i)
        records += (i ? ", " : "") + std::string(R"({"numLevel": )") + std::to_string(i) + ", " +
                   (i % 3 == 1 ? wall : calm);
    return R"({"levels": [)" + records + "]}";
}

TEST(AutoplayRunTest, EagerTenMinutesLosesAndRestarts) {
    const Outcome out =
        RunGame("--autoplay eager --seconds 600 --seed 5", "", EasyThenWallLevels());
    ASSERT_EQ(out.exitCode, 0) << out.output;
    const Summary s = ReadSummary(out.log);
    ASSERT_TRUE(s.found) << out.log.substr(out.log.size() > 2000 ? out.log.size() - 2000 : 0);
    EXPECT_GE(s.lost, 1);
    EXPECT_NE(out.log.find("GAME LEVEL: RESTART"), std::string::npos);
    EXPECT_GE(s.won, 1);
    // A restart replays the displayed level's stages: they count as wins, not as new stages.
    EXPECT_GT(s.wins, s.won);
    EXPECT_EQ(s.seconds, 600);
}

TEST(AutoplayRunTest, FirstTimeOnAPhoneTwentyMinutesEndsOnTimeAfterTheRateUsPopup) {
    const Outcome out = RunGame("--autoplay first-time --platform android --seconds 1200 --seed 8");
    ASSERT_EQ(out.exitCode, 0) << out.output;
    const Summary s = ReadSummary(out.log);
    ASSERT_TRUE(s.found);
    // The popup comes at the second completed displayed level, and was answered.
    EXPECT_GE(s.level, 3);
    EXPECT_EQ(s.rateUs, 1);
    EXPECT_NE(out.log.find("RATE US: RATE_"), std::string::npos);
    // Game time ran on after it: the run ended on its limit, not stuck under the popup (whose
    // few seconds of stopped game time count as real time).
    EXPECT_GE(s.seconds, 1190);
    EXPECT_LE(s.seconds, 1200);
}

TEST(AutoplayRunTest, ImpatientTenMinutesNeverWatchesAVideoToItsReward) {
    const Outcome out = RunGame("--autoplay impatient --platform android --seconds 600 --seed 5");
    ASSERT_EQ(out.exitCode, 0) << out.output;
    const Summary s = ReadSummary(out.log);
    ASSERT_TRUE(s.found);
    EXPECT_GE(s.lost, 1);
    EXPECT_NE(out.log.find("Reward Butn Click"), std::string::npos);
    EXPECT_NE(out.log.find(": REWARDED : SHOW"), std::string::npos);
    EXPECT_EQ(out.log.find(": REWARDED : COMPLETED"), std::string::npos);
}

// A first-start promo in a bot's run is closed by its close control; and were a link opened,
// the desktop's opener would not be started: a program of that name on the path never runs.
TEST(AutoplayRunTest, ABotsRunStartsNoOtherProgram) {
    tbtest::TempDir dir;
    const std::string marker = dir / "opened";
    const std::string opener = dir / "xdg-open";
    {
        std::ofstream script(opener);
        script << "#!/bin/sh\ntouch '" << marker << "'\n";
    }
    ASSERT_EQ(chmod(opener.c_str(), 0755), 0);
    const std::string config = dir / "promo.toml";
    {
        std::ofstream file(config);
        file << "[ads]\nstrategy = \"splash_cross\"\n";
    }
    const Outcome out = RunGame("--autoplay first-time --seconds 60 --seed 2 --config " + config,
                                "PATH='" + dir.path() + "':\"$PATH\"");
    ASSERT_EQ(out.exitCode, 0) << out.output;
    EXPECT_NE(out.log.find("CROSS PROM: INTER"), std::string::npos) << "the promo came";
    EXPECT_EQ(out.log.find("CLICKED"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(AutoplayRunTest, CarefulIsTheDefaultAndFramesEndARun) {
    const Outcome out = RunGame("--autoplay --frames 600 --seed 1");
    ASSERT_EQ(out.exitCode, 0) << out.output;
    EXPECT_NE(out.log.find("Autoplay careful (seed 1): "), std::string::npos);
    EXPECT_NE(out.log.find(", 10 s of game time"), std::string::npos);
}

}  // namespace
