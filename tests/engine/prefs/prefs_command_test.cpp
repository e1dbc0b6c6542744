/*
 * Runs the prefs inspector's commands and checks the exit code, the printed text and what ends up
 * stored. Every command in a test goes through Run to the same temporary folder, so a later
 * command sees what an earlier one wrote. The codes checked are 0 for success, 1 for an absent key
 * and 2 for bad arguments.
 */
#include <gtest/gtest.h>

#include <sstream>

#include "engine/prefs/PrefStore.h"
#include "tests/engine/platform/platform_test_util.h"
#include "tests/engine/prefs/PrefsCommandRun.h"

namespace {

class PrefsCommandTest : public ::testing::Test {
protected:
    tbtest::TempDir dir;

    prefstest::CommandResult Run(const std::vector<std::string>& args) {
        return prefstest::RunPrefsCommand(args, dir.path());
    }
};

TEST_F(PrefsCommandTest, SetThenGetPrintsTheValueAlone) {
    struct Row {
        std::string type, value, printed;
    };
    // All rows reuse the key K, so a set must replace the old type along with the value. The float
    // 0.1 has to print as typed, not as its nearest binary value 0.100000001, and 3 stays without
    // a decimal point.
    for (const Row& r : std::vector<Row>{{"int", "-12", "-12\n"},
                                         {"float", "0.1", "0.1\n"},
                                         {"float", "3", "3\n"},
                                         {"string", "two words", "two words\n"},
                                         {"string", "", "\n"}}) {
        SCOPED_TRACE(r.type + " " + r.value);
        EXPECT_EQ(Run({"set", "K", r.type, r.value}).code, 0);
        prefstest::CommandResult got = Run({"get", "K"});
        EXPECT_EQ(got.code, 0);
        EXPECT_EQ(got.out, r.printed);
    }
}

TEST_F(PrefsCommandTest, AbsentKeyPrintsNothingAndExitsOne) {
    prefstest::CommandResult got = Run({"get", "Nothing"});
    // The exit code is what tells a missing key from a stored empty string, which prints a newline
    // and exits 0.
    EXPECT_EQ(got.code, 1);
    EXPECT_EQ(got.out, "");
}

TEST_F(PrefsCommandTest, ListShowsSortedKeysWithTypes) {
    Run({"set", "b", "string", "x"});
    Run({"set", "a", "int", "1"});
    Run({"set", "c", "float", "2.5"});
    // The keys were set in the order b, a, c, so this order shows sorting by key. Tabs separate
    // key, type and value.
    EXPECT_EQ(Run({"list"}).out, "a\tint\t1\nb\tstring\tx\nc\tfloat\t2.5\n");
}

TEST_F(PrefsCommandTest, DeleteAndClearChangeTheStoreTheGameReads) {
    Run({"set", "Level", "int", "3"});
    Run({"set", "Money", "int", "50"});
    EXPECT_EQ(Run({"delete", "Level"}).code, 0);
    {
        // Reads the result through the store class instead of the inspector. The inner scope
        // closes the store before the next command changes the same file.
        engine::PrefStore store(engine::PrefStore::PathIn(dir.path()));
        EXPECT_FALSE(store.HasKey("Level"));
        EXPECT_EQ(store.GetInt("Money"), 50);
    }
    EXPECT_EQ(Run({"clear"}).code, 0);
    EXPECT_EQ(Run({"list"}).out, "");
}

TEST_F(PrefsCommandTest, BadArgumentsChangeNothingAndExitTwo) {
    Run({"set", "Level", "int", "3"});
    // The rows cover a missing or unknown command, too few or too many arguments, and bad values.
    // 12x has text after its digits, 99999999999 is above the int limit of 2147483647, nan is not
    // accepted as a float, and bool is not a stored type.
    for (const auto& args :
         std::vector<std::vector<std::string>>{{},
                                               {"frobnicate"},
                                               {"get"},
                                               {"set", "Level", "int"},
                                               {"set", "Level", "int", "12x"},
                                               {"set", "Level", "int", "99999999999"},
                                               {"set", "Level", "float", "nan"},
                                               {"set", "Level", "bool", "true"},
                                               {"list", "extra"}}) {
        prefstest::CommandResult got = Run(args);
        EXPECT_EQ(got.code, 2) << testing::PrintToString(args);
        EXPECT_NE(got.err, "");
    }
    // Several of the refused commands named Level, so its old value shows that none wrote before
    // failing.
    EXPECT_EQ(Run({"get", "Level"}).out, "3\n");
}

}  // namespace
