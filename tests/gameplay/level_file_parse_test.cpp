// Parsing on a worker and committing on the main thread gives what applying at once gives, for
// texts that replace the list, that set only coin values, and that are refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <future>
#include <string>

#include "gameplay/LevelFile.h"
#include "gameplay_test_util.h"

namespace {

LevelFileData Shipped() {
    LevelFileData d;
    std::string error;
    EXPECT_TRUE(LevelFile::Apply(d, gptest::ShippedLevels(), error)) << error;
    d.Parking_Coin_Value = 7;  // a value the texts below may or may not replace
    return d;
}

bool Same(const LevelFileData& a, const LevelFileData& b) {
    return LevelFile::Write(a) == LevelFile::Write(b);
}

struct TextCase {
    const char* name;
    std::string text;
    bool ok;
};

class LevelFileParseTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(LevelFileParseTest, ParseThenCommitIsApply) {
    const TextCase& c = GetParam();
    LevelFileData applied = Shipped();
    std::string applyError;
    EXPECT_EQ(LevelFile::Apply(applied, c.text, applyError), c.ok) << applyError;

    LevelFileData committed = Shipped();
    const LevelFileData base = committed;
    LevelFile::Parsed parsed;
    std::string error;
    const std::string text = c.text;
    bool ok = std::async(std::launch::async, [&] {
                  return LevelFile::Parse(base, text, parsed, error);
              }).get();
    EXPECT_EQ(ok, c.ok);
    EXPECT_EQ(error, applyError);
    const size_t before = committed.levels.size();
    if (ok) LevelFile::Commit(committed, parsed);
    EXPECT_TRUE(Same(applied, committed));
    // The list that was replaced is handed back, to be freed elsewhere.
    if (ok && parsed.hasLevels) {
        EXPECT_EQ(parsed.values.levels.size(), before);
    }
}

void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

std::string Reversed() {
    LevelFileData d = Shipped();
    std::reverse(d.levels.begin(), d.levels.end());
    d.Train_Coin_Value = 99;
    return LevelFile::Write(d);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, LevelFileParseTest,
    ::testing::Values(TextCase{"NewListAndValues", Reversed(), true},
                      TextCase{"CoinValuesOnly", "{\"Train_Coin_Value\": 12}", true},
                      TextCase{"TooFewRecords", "{\"levels\": [], \"Train_Coin_Value\": 12}",
                               false},
                      TextCase{"NotJson", "{\"levels\": [", false},
                      TextCase{"WrongType", "{\"Parking_Coin_Value\": \"ten\"}", false}),
    [](const auto& tp) { return std::string(tp.param.name); });

}  // namespace
