/*
 * Drives the prefs inspector through its command function on a temporary folder and checks its
 * exit code, its output and what the store holds afterwards. The inspector gets nothing but the
 * arguments, the folder and the force flag, so what one command sets reaches the next through the
 * stored file. Exit code 0 means done, 1 an absent key and 2 arguments that were refused. Refusals
 * are followed by another read, to show that the stored value stayed.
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
    // Numbers print in their short form: 0.1 has no trailing digits from its float storage, and 3
    // has no decimal point. An empty string prints a bare line end with code 0, which sets it
    // apart from an absent key.
    for (const Row& r : std::vector<Row>{{"int", "-12", "-12\n"},
                                         {"float", "0.1", "0.1\n"},
                                         {"float", "3", "3\n"},
                                         {"string", "two words", "two words\n"},
                                         {"string", "", "\n"}}) {
        SCOPED_TRACE(r.type + " " + r.value);
        // One key per type: a stored key keeps its type.
        EXPECT_EQ(Run({"set", r.type, r.type, r.value}).code, 0);
        prefstest::CommandResult got = Run({"get", r.type});
        EXPECT_EQ(got.code, 0);
        EXPECT_EQ(got.out, r.printed);
    }
}

TEST_F(PrefsCommandTest, AbsentKeyPrintsNothingAndExitsOne) {
    prefstest::CommandResult got = Run({"get", "Nothing"});
    EXPECT_EQ(got.code, 1);
    EXPECT_EQ(got.out, "");
}

TEST_F(PrefsCommandTest, ListShowsSortedKeysWithTypes) {
    // The keys are set out of order, b, a, c, so the sorted listing cannot be mere insertion
    // order.
    Run({"set", "b", "string", "x"});
    Run({"set", "a", "int", "1"});
    Run({"set", "c", "float", "2.5"});
    EXPECT_EQ(Run({"list"}).out, "a\tint\t1\nb\tstring\tx\nc\tfloat\t2.5\n");
}

TEST_F(PrefsCommandTest, DeleteAndClearChangeTheStoreTheGameReads) {
    Run({"set", "Level", "int", "3"});
    Run({"set", "Money", "int", "50"});
    EXPECT_EQ(Run({"delete", "Level"}).code, 0);
    {
        // Opens the store directly, as a program using PrefStore would, and closes it at the end
        // of the scope before the inspector clears it.
        engine::PrefStore store(engine::PrefStore::PathIn(dir.path()));
        EXPECT_FALSE(store.HasKey("Level"));
        EXPECT_EQ(store.GetInt("Money"), 50);
    }
    EXPECT_EQ(Run({"clear"}).code, 0);
    EXPECT_EQ(Run({"list"}).out, "");
}

TEST_F(PrefsCommandTest, BadArgumentsChangeNothingAndExitTwo) {
    Run({"set", "Level", "int", "3"});
    // The numbers fail in different ways: "12x" has text after the digits, 99999999999 is beyond a
    // 32-bit int, and "nan" is no float value that may be stored. "bool" is no known type, and
    // list takes no arguments.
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
    EXPECT_EQ(Run({"get", "Level"}).out, "3\n");
}

// The game reads each key as one type: a stored key given another reads as absent, and the
// player's coins would show as the starting amount.
TEST_F(PrefsCommandTest, SetKeepsAStoredKeysTypeUnlessForcedAndRefusesAnEmptyKey) {
    ASSERT_EQ(Run({"set", "Money", "int", "380"}).code, 0);
    struct Row {
        std::vector<std::string> args;
        bool force;
        int code;
        const char* listed;  // the listing afterwards
        const char* said;    // part of what it said on err
    };
    // The rows share one store and build on each other, so their order matters: each listing shows
    // the state left by the rows before it as well. The force flag belongs to set; with list it is
    // a usage error.
    const Row rows[] = {
        {{"set", "Money", "string", "abc"}, false, 2, "Money\tint\t380\n", "--force"},
        {{"set", "Money", "float", "380.5"}, false, 2, "Money\tint\t380\n", "stored as int"},
        {{"set", "", "int", "1"}, false, 2, "Money\tint\t380\n", "key must not be empty"},
        {{"list"}, true, 2, "Money\tint\t380\n", "usage"},
        {{"set", "Money", "int", "400"}, false, 0, "Money\tint\t400\n", ""},
        {{"set", "Name", "string", "x"}, false, 0, "Money\tint\t400\nName\tstring\tx\n", ""},
        {{"set", "Money", "string", "abc"}, true, 0, "Money\tstring\tabc\nName\tstring\tx\n", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(r.args) + (r.force ? " --force" : ""));
        const prefstest::CommandResult got =
            prefstest::RunPrefsCommand(r.args, dir.path(), r.force);
        EXPECT_EQ(got.code, r.code) << got.err;
        // An empty text is found at position 0, so rows with nothing to look for pass here.
        EXPECT_NE(got.err.find(r.said), std::string::npos) << got.err;
        EXPECT_EQ(Run({"list"}).out, r.listed);
    }
}
}  // namespace
