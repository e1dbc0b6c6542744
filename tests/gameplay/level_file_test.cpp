// The level file: what applies, what is refused, and that a refused text changes nothing.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "gameplay/LevelFile.h"
#include "gameplay/LevelReview.h"
#include "gameplay_test_util.h"

namespace {

// A valid file of n stages; edit(i) may return a replacement for record i's text.
std::string File(int n, const std::function<std::string(int)>& edit = nullptr,
                 const std::string& extra = "") {
    // Builds the text by hand rather than with LevelFile::Write, so a record can hold what no
    // LevelFileData could: wrong types, missing fields, numbers out of range.
    std::string s = "{\"levels\": [";
    for (int i = 0; i < n; ++i) {
        // The comma goes before each record but the first, because JSON refuses a trailing comma
        // and a stray one would make every case a syntax error.
        if (i) s += ",";
        std::string rec = edit ? edit(i) : std::string();
        // An empty string means "no replacement", so the lambdas below return std::string() for
        // the records they leave alone. A replacement stands for the whole record, not for single
        // fields of it.
        if (rec.empty())
            rec =
                "{\"numLevel\": " + std::to_string(i) +
                ", \"levelType\": 1, \"numberOfParkings\": 5, \"trains\": [{\"numberOfCarts\": 2, "
                "\"trackType\": 1, \"trainSpeed\": 0.5, \"normalDirection\": true}]}";
        s += rec;
    }
    s += "]" + extra + "}";
    return s;
}

// The root object counts as one level and the arrays supply the rest: Nested(64) is the object
// with 63 arrays inside. depth must be at least 1, since 0 would turn into a huge size_t count.
std::string Nested(int depth) {
    // The root object is the first level.
    return "{\"deep\": " + std::string(static_cast<size_t>(depth - 1), '[') +
           std::string(static_cast<size_t>(depth - 1), ']') + "}";
}

LevelFileData Current() {
    LevelFileData d;
    std::string error;
    // EXPECT rather than ASSERT, because gtest's fatal assertions return without a value and so
    // only compile in functions returning void.
    EXPECT_TRUE(LevelFile::Apply(d, gptest::ShippedLevels(), error)) << error;
    return d;
}

// Equality is judged on the written form, so a difference counts only if it shows in the text that
// Write produces.
bool SameData(const LevelFileData& a, const LevelFileData& b) {
    return LevelFile::Write(a) == LevelFile::Write(b);
}

struct BadCase {
    const char* name;
    std::string text;
    const char* reason;  // a part of the error text
};

// Each case carries one fault in an otherwise acceptable text, so the error can be matched against
// the rule that should have caught it. LimitsThemselvesApply is the other half: it takes the
// values just inside several of these bounds.
TEST(LevelFileTest, RefusedTextsChangeNothing) {
    // A valid file followed by spaces, which JSON permits after the root. The length is then the
    // only thing wrong with it, over the limit by exactly the size of File(31).
    const std::string padded = File(31) + std::string(LevelFile::kMaxBytes, ' ');
    // Two kinds of number refusal are kept apart here: 3000000000 does not fit a 32-bit int
    // (largest 2147483647) and is "out of range", while 2147483647 does fit and is stopped by the
    // 0 to 100000 rule instead.
    const BadCase cases[] = {
        {"not JSON", "{\"levels\": [", "syntax error"},
        {"not JSON either", "levels = 3", "syntax error"},
        {"trailing text", File(31) + " x", "syntax error"},
        {"root not an object", "[1, 2]", "the text must be an object"},
        {"string for an integer", "{\"Parking_Coin_Value\": \"ten\"}",
         "Parking_Coin_Value must be an integer, not a string"},
        {"fraction for an integer", "{\"Train_Coin_Value\": 2.5}", "must be an integer"},
        {"integer out of range", "{\"Train_Coin_Value\": 3000000000}", "out of range"},
        {"object for the list", "{\"levels\": {}}", "levels must be an array"},
        {"number for a bool",
         File(31,
              [](int i) {
                  // Only record 3 is replaced, so the path in the error has to name that index.
                  // The record leaves out its other fields, which is allowed and adds no second
                  // fault.
                  return i == 3 ? std::string("{\"trains\": [{\"normalDirection\": 1}]}")
                                : std::string();
              }),
         "levels[3].trains[0].normalDirection must be a boolean"},
        {"string for a float",
         File(31,
              [](int i) {
                  // Record 30 is the last of 31, so thirty good records have gone by before the
                  // fault is met, and still nothing may be applied.
                  return i == 30 ? std::string("{\"trains\": [{\"trainSpeed\": \"fast\"}]}")
                                 : std::string();
              }),
         "levels[30].trains[0].trainSpeed must be a number"},
        {"infinite speed",
         File(31,
              [](int i) {
                  // 1e999 is well-formed JSON but larger than a double can hold (about 1.8e308),
                  // so it has to be refused as a value, not as syntax.
                  return i == 0 ? std::string("{\"trains\": [{\"trainSpeed\": 1e999}]}")
                                : std::string();
              }),
         "finite"},
        {"nested deeper than 64", Nested(65), "deeper than 64"},
        {"over 4 MiB", padded, "more than 4194304"},
        {"30 records", File(30), "at least 31 records, not 30"},
        {"no records", "{\"levels\": []}", "at least 31"},
        {"0 parking spaces",
         File(31,
              [](int i) {
                  return i == 12 ? std::string("{\"numberOfParkings\": 0}") : std::string();
              }),
         "levels[12].numberOfParkings must be 1 to 20, not 0"},
        {"21 parking spaces",
         File(31,
              [](int i) {
                  return i == 1 ? std::string("{\"numberOfParkings\": 21}") : std::string();
              }),
         "must be 1 to 20, not 21"},
        {"negative carts",
         File(31,
              [](int i) {
                  return i == 5 ? std::string("{\"trains\": [{\"numberOfCarts\": -1}]}")
                                : std::string();
              }),
         "levels[5].trains[0].numberOfCarts must be 0 to"},
        {"coin pair min over max", "{\"Leve_1_10_Coin_Park_Count\": [3, 2]}", "0 <= min <= max"},
        {"negative coin min", "{\"Leve_11_20_Coin_Park_Count\": [-1, 2]}", "0 <= min <= max"},
        {"one coin value", "{\"Leve_21_30_Coin_Park_Count\": [1]}", "must hold 2 values"},
        {"three coin values", "{\"Leve_21_30_Coin_Park_Count\": [1, 2, 3]}", "must hold 2 values"},
        {"fractional coin", "{\"Leve_1_10_Coin_Park_Count\": [1.5, 2]}", "must be an integer"},
        {"text coin", "{\"Leve_1_10_Coin_Park_Count\": [\"1\", 2]}", "must be an integer"},
        {"coin pair not a list", "{\"Leve_1_10_Coin_Park_Count\": 2}", "an array of two integers"},
        // Stages that would stall every frame.
        {"17 carts",
         File(31,
              [](int i) {
                  return i == 7 ? std::string("{\"trains\": [{\"numberOfCarts\": 17}]}")
                                : std::string();
              }),
         "levels[7].trains[0].numberOfCarts must be 0 to 16, not 17"},
        {"9 trains",
         File(31,
              [](int i) {
                  // Both returns must be std::string, or the lambda's return type could not be
                  // deduced.
                  if (i != 2) return std::string();
                  std::string trains;
                  // Wrapping the separator in std::string is what makes the + compile, as two char
                  // pointers cannot be added. The nine empty objects are valid trains made of
                  // defaults, so their number is the only fault.
                  for (int k = 0; k < 9; ++k) trains += std::string(k ? "," : "") + "{}";
                  return "{\"trains\": [" + trains + "]}";
              }),
         "levels[2].trains must hold at most 8 trains"},
        {"a speed that overflows the angle",
         File(31,
              [](int i) {
                  // 3e38 is still below the largest float (about 3.4e38), so it is finite and must
                  // be caught by the speed range rather than by the check that 1e999 meets.
                  return i == 4 ? std::string("{\"trains\": [{\"trainSpeed\": 3e38}]}")
                                : std::string();
              }),
         "levels[4].trains[0].trainSpeed must be -20 to 20"},
        // Coin values that would drain or flood a balance.
        {"negative parking coin", "{\"Parking_Coin_Value\": -1}",
         "Parking_Coin_Value must be 0 to 100000, not -1"},
        {"huge train coin", "{\"Train_Coin_Value\": 2147483647}",
         "Train_Coin_Value must be 0 to 100000, not 2147483647"},
        {"coin one over", "{\"Parking_Coin_Value\": 100001}", "must be 0 to 100000"},
        {"more coins than spaces", "{\"Leve_21_30_Coin_Park_Count\": [2, 21]}",
         "Leve_21_30_Coin_Park_Count must be [min, max] with 0 <= min <= max <= 20"},
        {"coin count at the top", "{\"Leve_1_10_Coin_Park_Count\": [0, 2147483647]}", "<= 20"},
        // A fault late in the text must not leave the earlier keys applied.
        {"good keys before a bad one",
         "{\"Parking_Coin_Value\": 99, \"Leve_1_10_Coin_Park_Count\": [5, 1]}", "0 <= min <= max"},
    };
    const LevelFileData before = Current();
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so a text that did change something fails its own row and
        // does not spoil the rows after it.
        LevelFileData data = before;
        std::string error;
        EXPECT_FALSE(LevelFile::Apply(data, c.text, error));
        // Matches a part of the message only, so the wording around it may change. The row's
        // reason must still be specific enough to show that the intended rule fired.
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        EXPECT_TRUE(SameData(data, before));
    }
}

TEST(LevelFileTest, LimitsThemselvesApply) {
    const std::string exactly = File(31);
    struct GoodCase {
        const char* name;
        std::string text;
    };
    const GoodCase cases[] = {
        {"31 records", File(31)},
        {"nested exactly 64", Nested(64)},
        {"exactly 4 MiB", exactly + std::string(LevelFile::kMaxBytes - exactly.size(), ' ')},
        {"1 and 20 spaces, 0 carts",
         File(31,
              [](int i) {
                  if (i == 0) return std::string("{\"numberOfParkings\": 1}");
                  if (i == 1)
                      return std::string(
                          "{\"numberOfParkings\": 20, \"trains\": [{\"numberOfCarts\": 0}]}");
                  return std::string();
              })},
        {"coin pair of zeros", "{\"Leve_1_10_Coin_Park_Count\": [0, 0]}"},
        {"8 trains of 16 carts", File(31,
                                      [](int i) {
                                          // The last record gets the largest permitted number of
                                          // trains, each with the largest permitted number of
                                          // carts, so both limits are met together.
                                          if (i != 30) return std::string();
                                          std::string trains;
                                          for (int k = 0; k < 8; ++k)
                                              trains +=
                                                  std::string(k ? "," : "") +
                                                  "{\"numberOfCarts\": 16, \"pickupType\": 0}";
                                          return "{\"trains\": [" + trains + "]}";
                                      })},
        {"coin values at the limits",
         "{\"Parking_Coin_Value\": 0, \"Train_Coin_Value\": 100000, "
         "\"Leve_11_20_Coin_Park_Count\": [20, 20]}"},
    };
    for (const GoodCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from default data, not the shipped list. Texts without a "levels" key, such as
        // the nested one, must therefore be accepted even when no list has been loaded before.
        LevelFileData data;
        std::string error;
        EXPECT_TRUE(LevelFile::Apply(data, c.text, error)) << error;
    }
}

TEST(LevelFileTest, PresentKeysOverwriteAndAbsentOnesStay) {
    LevelFileData data = Current();
    const size_t count = data.levels.size();
    std::string error;
    ASSERT_TRUE(LevelFile::Apply(
        data, "{\"Parking_Coin_Value\": 25, \"unknown\": {\"a\": [1, {\"b\": null}]}}", error))
        << error;
    // The key in the text wins, and the unknown key with its nested values is passed over without
    // an error.
    EXPECT_EQ(data.Parking_Coin_Value, 25);
    EXPECT_EQ(data.Train_Coin_Value, 50);
    EXPECT_EQ(data.levels.size(), count);

    // A list is rebuilt from fresh records: a record names only what it changes.
    ASSERT_TRUE(LevelFile::Apply(
        data,
        File(31,
             [](int i) {
                 return i == 2 ? std::string("{\"numLevel\": 2, \"trains\": [{}]}") : std::string();
             }),
        error))
        << error;
    // Fatal, because the lines below index into the list. The same goes for the check on the train
    // count.
    ASSERT_EQ(data.levels.size(), 31u);
    // Record 2 gave only numLevel and one empty train, so the values below are the defaults of a
    // new record and a new train. Merging into the old list would have let the shipped stage's
    // values show through.
    const LevelEntry& fresh = data.levels[2];
    EXPECT_EQ(fresh.levelType, LevelType::Single);
    EXPECT_EQ(fresh.numberOfParkings, 10);
    ASSERT_EQ(fresh.trains.size(), 1u);
    EXPECT_EQ(fresh.trains[0].numberOfCarts, 3);
    EXPECT_FLOAT_EQ(fresh.trains[0].trainSpeed, 0.4f);
    EXPECT_EQ(fresh.trains[0].pickupType, -1);
    EXPECT_FALSE(fresh.trains[0].normalDirection);
    // The neighbouring record uses File's own text, where levelType 1 reads as Double, so the
    // defaults above are not simply what every record ends up with.
    EXPECT_EQ(data.levels[3].levelType, LevelType::Double);
    EXPECT_TRUE(data.levels[3].trains[0].normalDirection);
}

TEST(LevelFileTest, ReadsTheFormsEditorsWrite) {
    LevelFileData data;
    std::string error;
    // A byte-order mark, escapes in keys and strings, exponents, other layout values.
    const std::string text =
        "\xEF\xBB\xBF" + File(31, [](int i) {
            return i == 0 ? std::string(
                                "{\"\\u006eumLevel\": 40, \"levelType\": 7, \"note\": "
                                "\"caf\\u00e9 \\ud83d\\ude82\", \"trains\": [{\"trainSpeed\": "
                                "4e-1, \"initialDelay\": -0}]}")
                          : std::string();
        });
    ASSERT_TRUE(LevelFile::Apply(data, text, error)) << error;
    EXPECT_EQ(data.levels[0].numLevel, 40);
    // A layout number without a named LevelType is kept as it is, not refused or clamped; it is
    // compared as an int for that reason.
    EXPECT_EQ(static_cast<int>(data.levels[0].levelType), 7);
    EXPECT_FLOAT_EQ(data.levels[0].trains[0].trainSpeed, 0.4f);

    // The first half of a surrogate pair with no second half. The key is one the loader does not
    // use, so strings are checked even where their value is ignored.
    const std::string lone = File(
        31, [](int i) { return i == 0 ? std::string("{\"note\": \"\\ud83d\"}") : std::string(); });
    EXPECT_FALSE(LevelFile::Apply(data, lone, error));
    EXPECT_NE(error.find("surrogate"), std::string::npos);
    // 0xC3 opens a two-byte UTF-8 sequence, but 0x28 is a plain "(" and not a continuation byte
    // (0x80 to 0xBF).
    EXPECT_FALSE(LevelFile::Apply(data, "{\"note\": \"\xC3\x28\"}", error));
    EXPECT_NE(error.find("UTF-8"), std::string::npos);
}

TEST(LevelFileTest, WrittenFormAppliesToTheSameData) {
    const LevelFileData shipped = Current();
    // Begins with default data, so whatever matches the shipped list afterwards has come through
    // the written text.
    LevelFileData again;
    std::string error;
    ASSERT_TRUE(LevelFile::Apply(again, LevelFile::Write(shipped), error)) << error;
    EXPECT_TRUE(SameData(again, shipped));
}

TEST(LevelFileTest, ShippedListIsPlayableInOrder) {
    const LevelFileData shipped = Current();
    const size_t n = shipped.levels.size();
    // The band loop below needs two full bands of 60. With fewer stages it would not run once, and
    // the test would pass without comparing anything.
    ASSERT_GE(n, 120u);
    // Every note becomes a failure of its own, without stopping, so one run lists all the stages
    // that need attention.
    for (const std::string& note : LevelReview::Check(shipped)) ADD_FAILURE() << note;
    // Difficulty rises, with rests along the way: more spaces and more, faster train parts
    // from each twenty levels to the next.
    auto weight = [&](size_t from, size_t to) {
        // Adds up the spaces and the train load of stages from (included) to to (excluded). A
        // stage with 10 spaces and one train of 3 carts at speed 0.5 weighs 10 + (3 + 1) * 0.5 * 4
        // = 18. The + 1 lets a train without carts still count.
        float w = 0;
        for (size_t i = from; i < to; ++i) {
            const LevelEntry& l = shipped.levels[i];
            w += static_cast<float>(l.numberOfParkings);
            for (const TrainEntry& t : l.trains)
                w += static_cast<float>(t.numberOfCarts + 1) * t.trainSpeed * 4;
        }
        return w;
    };
    // Compares neighbouring bands of 60 stages by their totals, so single easy stages within a
    // band are fine. With 180 stages it compares 0-59 to 60-119, then 60-119 to 120-179, and
    // stops; a tail too short to fill a band is not weighed.
    for (size_t band = 0; band + 120 <= n; band += 60)
        EXPECT_LT(weight(band, band + 60), weight(band + 60, band + 120)) << "band " << band;
    // The first stage is gentle: one slow, short train, few spaces.
    const LevelEntry& first = shipped.levels[0];
    EXPECT_LE(first.numberOfParkings, 3);
    ASSERT_EQ(first.trains.size(), 1u);
    EXPECT_LE(first.trains[0].numberOfCarts, 2);
    EXPECT_LE(first.trains[0].trainSpeed, 0.35f);
}

TEST(LevelReviewTest, FindsTrainsThatWouldMeet) {
    LevelFileData data;
    LevelEntry stage;
    stage.levelType = LevelType::Single;
    TrainEntry a;
    a.trackType = LevelType::Single;
    // A copy, so both trains share ring, speed and direction, and the start delay is the only
    // thing that keeps them apart.
    TrainEntry b = a;
    b.initialDelay = 6;  // half a lap at the default pace
    stage.trains = {a, b};
    data.levels = {stage};
    EXPECT_TRUE(LevelReview::Check(data).empty());

    // Same pace and direction, but now only half a second apart, so the second train follows right
    // behind the first.
    data.levels[0].trains[1].initialDelay = 0.5f;
    ASSERT_EQ(LevelReview::Check(data).size(), 1u);
    EXPECT_NE(LevelReview::Check(data)[0].find("too closely"), std::string::npos);

    // Puts the wide gap back first, so the direction is the only difference left and the note
    // cannot come from the spacing.
    data.levels[0].trains[1] = b;
    data.levels[0].trains[1].normalDirection = true;
    EXPECT_NE(LevelReview::Check(data)[0].find("different speeds or directions"),
              std::string::npos);

    // One train alone has nothing to meet. What remains is a train on the Triple ring in a stage
    // laid out as Single.
    data.levels[0].trains = {a};
    data.levels[0].trains[0].trackType = LevelType::Triple;
    EXPECT_NE(LevelReview::Check(data)[0].find("does not show"), std::string::npos);
}

// Content that cannot be played: each row one stage and the note it must (or must not) get.
TEST(LevelReviewTest, NotesContentThatCannotBePlayed) {
    struct Row {
        const char* name;
        // Changes a stage built in code, which never passes through LevelFile::Apply. Rows can
        // therefore use values the file rules refuse, such as 41 spaces.
        std::function<void(LevelEntry&)> edit;
        const char* note;  // empty: no note at all
    };
    // The return type is spelled out because a deduced one would drop the reference, and the rows
    // would then edit a copy of the train.
    auto train = [](LevelEntry& stage) -> TrainEntry& { return stage.trains[0]; };
    const Row rows[] = {
        {"a plain stage", [](LevelEntry&) {}, ""},
        {"speed 0", [&](LevelEntry& s) { train(s).trainSpeed = 0; },
         "levels[0].trains[0] never moves (trainSpeed 0, initialDelay 0)"},
        {"a lap of hours", [&](LevelEntry& s) { train(s).trainSpeed = 0.001f; }, "never moves"},
        {"waits ten minutes", [&](LevelEntry& s) { train(s).initialDelay = 600; }, "never moves"},
        {"backwards is moving", [&](LevelEntry& s) { train(s).trainSpeed = -0.4f; }, ""},
        {"a long train standing still",
         [&](LevelEntry& s) {
             // Twelve carts make the train long enough to reach the barrier while it stands. The
             // rows after this one vary length and delay in turn: a long train with a delay is
             // noted, but a short one with the same delay, or a long one without a delay, is not.
             train(s).trainSpeed = 0;
             train(s).numberOfCarts = 12;
         },
         "levels[0].trains[0] stands across the road at the barrier for ever"},
        {"a long train that waits",
         [&](LevelEntry& s) {
             train(s).initialDelay = 3;
             train(s).numberOfCarts = 12;
         },
         "stands across the road at the barrier for the first 3 s"},
        {"a short train that waits", [&](LevelEntry& s) { train(s).initialDelay = 3; }, ""},
        {"a long train that starts at once", [&](LevelEntry& s) { train(s).numberOfCarts = 12; },
         ""},
        {"more spaces than cars", [](LevelEntry& s) { s.numberOfParkings = 41; },
         "levels[0] opens 41 spaces but an attempt has only 40 cars"},
        {"a ring no layout draws",
         [&](LevelEntry& s) {
             // The stage shows the Triple layout, yet ring 7 must still be reported, with a note
             // that differs from the "does not show" one for a real ring missing from the layout.
             s.levelType = LevelType::Triple;
             train(s).trackType = static_cast<LevelType>(7);
         },
         "runs on ring 7, which no layout draws"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        LevelFileData data;
        LevelEntry stage;
        stage.levelType = LevelType::Double;
        // One train made of defaults. The "a plain stage" row shows that this base gets no notes,
        // so a note in another row comes from its edit.
        stage.trains.emplace_back();
        r.edit(stage);
        data.levels = {stage};
        const std::vector<std::string> notes = LevelReview::Check(data);
        if (std::string(r.note).empty()) {
            // The message after << is only evaluated when the check fails, so front() is reached
            // only if there is a note to show.
            EXPECT_TRUE(notes.empty()) << notes.front();
            continue;
        }
        bool found = false;
        // Any matching note will do, because an edit may well draw more than one and their order
        // is not part of the test.
        for (const std::string& n : notes) found |= n.find(r.note) != std::string::npos;
        EXPECT_TRUE(found) << (notes.empty() ? std::string("no note") : notes.front());
    }
    // A budget the scene tuned down.
    LevelFileData data;
    data.levels.emplace_back();
    data.levels[0].numberOfParkings = 12;
    // Twelve spaces are within the 40 cars assumed when no budget is passed. With a budget of 10
    // the same stage has two spaces too many, so the note must follow the argument.
    EXPECT_TRUE(LevelReview::Check(data).empty());
    ASSERT_EQ(LevelReview::Check(data, 10).size(), 1u);
    EXPECT_NE(LevelReview::Check(data, 10)[0].find("opens 12 spaces but an attempt has only 10"),
              std::string::npos);
}

}  // namespace
