// adchaos proves it sees: each known-faulty adapter it swaps in is caught by the rule that
// adapter breaks, a seed replays its schedule, and the command line says what broke and how to
// replay it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tools/adchaos/ChaosRun.h"

namespace {

using adchaos::Fault;
using adchaos::Rule;

class AdChaosTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { environment_ = new adchaos::Environment(); }
    static void TearDownTestSuite() {
        delete environment_;
        environment_ = nullptr;
    }
    static adchaos::Environment* environment_;
};

adchaos::Environment* AdChaosTest::environment_ = nullptr;

bool Broke(const std::vector<adchaos::Violation>& found, Rule rule) {
    for (const adchaos::Violation& v : found)
        if (v.rule == rule) return true;
    return false;
}

TEST_F(AdChaosTest, EachInjectedFaultIsCaughtByTheRuleItBreaks) {
    struct Case {
        Fault fault;
        Rule rule;
    };
    const Case cases[] = {
        {Fault::DoubleOutcome, Rule::OneOutcome}, {Fault::DoubleOutcome, Rule::Reward},
        {Fault::LostOutcome, Rule::OneOutcome},   {Fault::LostOutcome, Rule::Unpaused},
        {Fault::RewardOnSkip, Rule::Reward},      {Fault::TwoBanners, Rule::OneOnScreen},
        {Fault::TwoBanners, Rule::BannerHidden},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(adchaos::FaultName(c.fault)) + " " + adchaos::RuleId(c.rule));
        int schedules = 0;
        bool caught = false;
        for (uint64_t seed = 1; seed <= 60 && !caught; ++seed, ++schedules)
            caught = Broke(adchaos::RunSchedule(seed, c.fault), c.rule);
        EXPECT_TRUE(caught) << "in " << schedules << " schedules";
    }
}

// The real adapters break none of the rules the faulty ones are caught by, in the same seeds.
TEST_F(AdChaosTest, TheRealAdaptersPassTheSchedulesTheFaultyOnesFail) {
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        const auto found = adchaos::RunSchedule(seed, Fault::None);
        for (const adchaos::Violation& v : found)
            ADD_FAILURE() << "seed " << seed << ": " << adchaos::RuleId(v.rule) << ": " << v.detail;
    }
}

TEST_F(AdChaosTest, ASeedReplaysItsSchedule) {
    for (Fault fault : {Fault::RewardOnSkip, Fault::TwoBanners}) {
        SCOPED_TRACE(adchaos::FaultName(fault));
        for (uint64_t seed : {3u, 17u}) {
            const auto first = adchaos::RunSchedule(seed, fault);
            const auto again = adchaos::RunSchedule(seed, fault);
            ASSERT_EQ(first.size(), again.size());
            for (size_t i = 0; i < first.size(); ++i) {
                EXPECT_EQ(first[i].rule, again[i].rule);
                EXPECT_EQ(first[i].detail, again[i].detail);
                EXPECT_EQ(first[i].count, again[i].count);
            }
        }
    }
}

struct Outcome {
    int exitCode = -1;
    std::vector<std::string> lines;
};

Outcome Command(const std::string& args) {
    Outcome out;
    const std::string command = std::string(TB_BINARY_DIR) + "/tools/adchaos " + args + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    std::string text;
    char buffer[4096];
    size_t n = 0;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    const int status = pclose(pipe);
    out.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.lines.push_back(line);
    return out;
}

// One line per broken rule, naming the seed and the command that replays it; the count last.
TEST(AdChaosCommand, EachBrokenRuleIsALineThatReplaysIt) {
    const Outcome out = Command("--seed 5 --schedules 4 --inject lost-outcome");
    EXPECT_EQ(out.exitCode, 1);
    ASSERT_GE(out.lines.size(), 2u);
    const std::regex line(R"(seed ([5-8]): ([a-z-]+): .+ \[replay: adchaos --seed \1 )"
                          R"(--schedules 1 --inject lost-outcome\])");
    for (size_t i = 0; i + 1 < out.lines.size(); ++i)
        EXPECT_TRUE(std::regex_match(out.lines[i], line)) << out.lines[i];
    const std::regex last(R"(4 schedules, ([0-9]+) violations)");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(out.lines.back(), m, last)) << out.lines.back();
    EXPECT_EQ(std::stoul(m[1]), out.lines.size() - 1);

    const Outcome clean = Command("--seed 5 --schedules 4");
    EXPECT_EQ(clean.exitCode, 0);
    ASSERT_EQ(clean.lines.size(), 1u);
    EXPECT_EQ(clean.lines[0], "4 schedules, 0 violations");
}

TEST(AdChaosCommand, RefusedArgumentsExitTwoAndHelpAndVersionAnswer) {
    for (const char* args : {"--schedules 0", "--schedules many", "--inject sometimes", "--seed -1",
                             "--colour blue", "extra"}) {
        SCOPED_TRACE(args);
        EXPECT_EQ(Command(args).exitCode, 2);
    }
    const Outcome help = Command("--help");
    EXPECT_EQ(help.exitCode, 0);
    ASSERT_FALSE(help.lines.empty());
    const Outcome version = Command("--version");
    EXPECT_EQ(version.exitCode, 0);
    ASSERT_EQ(version.lines.size(), 1u);
    EXPECT_EQ(version.lines[0].rfind("adchaos ", 0), 0u);
}

}  // namespace
