/*
 * Applies JSON text to a small tree of records and checks which values change. A shared table ties
 * key names to members, and the tables of nested records are passed into those of their owners.
 * One test applies a valid text and looks at what is overwritten, kept or set to defaults. The
 * other applies wrong texts, one to a fresh record each time, and checks that the error names the
 * spot and that the record is as it was before.
 */
#include <gtest/gtest.h>

#include "engine/core/JsonApply.h"

using engine::JsonFields;

namespace {

// Records shaped like the level file's.
enum class Layout { Single = 0, Double = 1, Triple = 2 };

// A new record starts from these values, so a key the text leaves out reads as its default:
// trains[0] says nothing of carts and gets 3.
struct Train {
    bool normalDirection = false;
    int numberOfCarts = 3;
    Layout trackType = Layout::Single;
    float trainSpeed = 0.4f;
    int pickupType = -1;
};

struct Stage {
    int numLevel = 0;
    Layout levelType = Layout::Single;
    int numberOfParkings = 10;
    std::vector<Train> trains;
};

struct Camera {
    float height = 1;
    std::string name = "main";
};

struct LevelList {
    std::vector<Stage> levels{Stage{}, Stage{}};
    std::vector<int> coins{1, 2};
    // A fixed size: the text has to give exactly two values, where the vector above takes on the
    // length of the text's array.
    std::array<int, 2> band{2, 5};
    int parkingCoin = 10;
    // Narrower than the integers JSON can hold: 300 has to be refused, as a plain cast would make
    // it 44.
    std::int8_t small = 0;
    Camera camera;
    std::string note = "built in";
};

// Built once, on the first call, and innermost first, since a table is passed to the one that
// holds it. Being static, the inner tables outlive the calls that use them. A key need not match
// its member's name, as "Parking_Coin_Value" shows.
const JsonFields<LevelList>& Fields() {
    static const auto train = JsonFields<Train>()
                                  .Field("normalDirection", &Train::normalDirection)
                                  .Field("numberOfCarts", &Train::numberOfCarts)
                                  .Field("trackType", &Train::trackType)
                                  .Field("trainSpeed", &Train::trainSpeed)
                                  .Field("pickupType", &Train::pickupType);
    static const auto stage = JsonFields<Stage>()
                                  .Field("numLevel", &Stage::numLevel)
                                  .Field("levelType", &Stage::levelType)
                                  .Field("numberOfParkings", &Stage::numberOfParkings)
                                  .Records("trains", &Stage::trains, train);
    static const auto camera =
        JsonFields<Camera>().Field("height", &Camera::height).Field("name", &Camera::name);
    static const auto list = JsonFields<LevelList>()
                                 .Records("levels", &LevelList::levels, stage)
                                 .Field("Coins", &LevelList::coins)
                                 .Field("Band", &LevelList::band)
                                 .Field("Parking_Coin_Value", &LevelList::parkingCoin)
                                 .Field("small", &LevelList::small)
                                 .Record("camera", &LevelList::camera, camera)
                                 .Setter<std::string>("note", [](LevelList& l, std::string v) {
                                     // A setter gets the converted value and stores it its own
                                     // way; the prefix shows that the text's value went through
                                     // here.
                                     l.note = "from file: " + v;
                                 });
    return list;
}

TEST(JsonApply, PresentKeysOverwriteAndNewRecordsStartFromDefaults) {
    LevelList list;
    // 77 is neither the default 10 nor in the text, so a kept value can be told from one reset to
    // its default.
    list.parkingCoin = 77;
    std::string error;
    ASSERT_TRUE(Fields().Apply(list, R"({
        "levels": [
            {"numLevel": 5, "levelType": 2, "trains": [{"trainSpeed": 1.5, "normalDirection": true},
                                                       {"trackType": 1, "trainSpeed": 2}]},
            {}
        ],
        "Coins": [3, 4, 5],
        "Band": [1, 3],
        "camera": {"height": 4.5},
        "note": "hello",
        "unknown": {"ignored": [1, 2, 3]}
    })",
                               error))
        << error;
    ASSERT_EQ(list.levels.size(), 2u);
    EXPECT_EQ(list.levels[0].numLevel, 5);
    EXPECT_EQ(list.levels[0].levelType, Layout::Triple);
    EXPECT_EQ(list.levels[0].numberOfParkings, 10);  // absent in the record: its default
    ASSERT_EQ(list.levels[0].trains.size(), 2u);
    EXPECT_TRUE(list.levels[0].trains[0].normalDirection);
    EXPECT_FLOAT_EQ(list.levels[0].trains[0].trainSpeed, 1.5f);
    EXPECT_EQ(list.levels[0].trains[0].numberOfCarts, 3);
    EXPECT_EQ(list.levels[0].trains[1].trackType, Layout::Double);
    EXPECT_FLOAT_EQ(list.levels[0].trains[1].trainSpeed, 2.0f);  // an integer reads as a float
    EXPECT_TRUE(list.levels[1].trains.empty());
    EXPECT_EQ(list.coins, (std::vector<int>{3, 4, 5}));
    EXPECT_EQ(list.band, (std::array<int, 2>{1, 3}));
    EXPECT_EQ(list.parkingCoin, 77);  // absent: unchanged
    EXPECT_FLOAT_EQ(list.camera.height, 4.5f);
    EXPECT_EQ(list.camera.name, "main");  // nested record keeps what the text lacks
    EXPECT_EQ(list.note, "from file: hello");
}

TEST(JsonApply, AnyWrongValueFailsTheWholeApplyAndNamesIt) {
    struct Row {
        std::string json, errorPart;
    };
    // Many rows also set the coin value to 1, which is valid, so a table that wrote as it read
    // could leave that 1 behind. Indices in the error's path count from 0. Null is not taken as an
    // absent key, and an integer field refuses 1.5 although a float field accepts 2.
    for (const Row& r : std::vector<Row>{
             {R"({"Parking_Coin_Value": 1, "levels": [{}, {"trains": [{"trainSpeed": "fast"}]}]})",
              "levels[1].trains[0].trainSpeed must be a number, not a string"},
             {R"({"Parking_Coin_Value": 1, "levels": {}})", "levels must be an array"},
             {R"({"Parking_Coin_Value": 1.5})", "Parking_Coin_Value must be an integer"},
             {R"({"Parking_Coin_Value": null})", "Parking_Coin_Value must be an integer, not null"},
             {R"({"Parking_Coin_Value": 1, "Coins": [1, "2"]})", "Coins[1] must be an integer"},
             {R"({"Parking_Coin_Value": 1, "Band": [1, 2, 3]})", "Band must hold 2 values, not 3"},
             {R"({"Parking_Coin_Value": 1, "small": 300})", "small is out of range"},
             {R"({"Parking_Coin_Value": 1, "levels": [{"trains": [{"normalDirection": 1}]}]})",
              "levels[0].trains[0].normalDirection must be a boolean"},
             {R"({"Parking_Coin_Value": 1, "camera": {"height": 1, "name": 3}})", "camera.name"},
             {R"({"Parking_Coin_Value": 1, "levels": [)", "parse error"},
             {"", "parse error"},
             {R"([1, 2])", "must be an object, not an array"},
         }) {
        LevelList list;
        list.parkingCoin = 99;
        list.levels[0].numLevel = 8;
        std::string error;
        EXPECT_FALSE(Fields().Apply(list, r.json, error)) << r.json;
        EXPECT_NE(error.find(r.errorPart), std::string::npos) << error;
        EXPECT_EQ(list.parkingCoin, 99) << r.json;
        ASSERT_EQ(list.levels.size(), 2u);
        // A stage made anew would have 0 here, so 8 shows that the old array is still in place.
        EXPECT_EQ(list.levels[0].numLevel, 8);
        EXPECT_FLOAT_EQ(list.camera.height, 1.0f);
    }
}

}  // namespace
