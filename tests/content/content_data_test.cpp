// The content files: the strict reader refuses a bad file naming the key and keeps what served
// before; the shipped files read cleanly, are the copy built into the game and lay out every
// element the builders ask for; a refused file falls back to that copy; a designer's change
// reaches the built scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "content/ContentCheck.h"
#include "content/ContentData.h"
#include "content/RateUSPopupTemplate.h"
#include "engine/core/Template.h"
#include "engine/log/Log.h"
#include "engine/platform/Resources.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/LevelFile.h"
#include "gameplay/gameplay_test_util.h"

namespace {

using content::ApplyContentFile;
using content::BuiltInContent;
using content::ContentData;

// The tests take the shipped JSON files as known good text, edit one piece and feed the result to
// the content reader. Some pass the text straight to ApplyContentFile; others write it into a
// scratch assets folder, then load the content or start the game and look at the data, the log and
// the built objects. The folder starts as a full copy of the shipped files, so what a test
// overwrites is the only difference. Files have to be written before the load that should see
// them, and the log recorder is made before it too.
std::string Shipped(const std::string& file) {
    return gptest::ReadFile(std::string(TB_SOURCE_DIR) + "/assets/content/" + file);
}

// text with the first from replaced.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // Only the first match changes, so the place of a text in the file decides which key is hit:
    // the first "cost": 500 belongs to cars[1], the first 1500 to cars[5].
    const size_t at = text.find(from);
    // A text that is no longer in the shipped file fails here; otherwise the case would go on with
    // an unedited, good file.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The shipped file with one piece of text replaced, so each case differs from a good file by
// one fault.
std::string ShippedWith(const std::string& file, const std::string& from, const std::string& to) {
    return Replace(Shipped(file), from, to);
}

// The shipped car list with every 500-coin car at 750: the cars of a random-buy set share a price.
std::string ShippedCarsAt750() {
    std::string cars = Shipped("cars.json");
    // The search restarts from the top each time and ends because the new text does not contain
    // the old one. 11 is the length of the text replaced, quotes included.
    for (size_t at; (at = cars.find("\"cost\": 500")) != std::string::npos;)
        cars.replace(at, 11, "\"cost\": 750");
    return cars;
}

struct BadCase {
    const char* name;
    const char* file;
    std::string text;
    const char* errorHas;  // the key (or the fault) the refusal names
};

TEST(ContentFile, ABadFileIsRefusedNamingTheKeyAndChangesNothing) {
    // Indexes in the keys count from 0. In the mixed-price case the set [0, 5, 6, 7] becomes [0,
    // 1, 6, 7], which puts car 1 at 500 beside cars at 1500; the free car 0 is in the good set as
    // well, so its price does not count as a mix.
    const BadCase cases[] = {
        {"negative price", "cars.json", ShippedWith("cars.json", "\"cost\": 500", "\"cost\": -5"),
         "key \"cars[1].cost\""},
        {"price of the wrong type", "cars.json",
         ShippedWith("cars.json", "\"cost\": 500", "\"cost\": \"500\""), "key \"cars[1].cost\""},
        {"unknown model", "cars.json",
         ShippedWith("cars.json", "\"model\": \"coupe\"", "\"model\": \"tank\""),
         "key \"cars[1].model\": unknown model"},
        {"unknown key", "cars.json",
         ShippedWith("cars.json", "\"cost\": 500", "\"cost\": 500, \"speed\": 3"),
         "key \"cars[1].speed\": unknown key"},
        {"first car not free", "cars.json", ShippedWith("cars.json", "\"cost\": 0", "\"cost\": 10"),
         "key \"cars[0].cost\""},
        {"random set beyond the list", "cars.json",
         ShippedWith("cars.json", "\"cars\": [0, 5, 6, 7]", "\"cars\": [0, 5, 6, 70]"),
         "key \"randomBuy[1].cars[3]\""},
        {"random set of mixed prices", "cars.json",
         ShippedWith("cars.json", "\"cars\": [0, 5, 6, 7]", "\"cars\": [0, 1, 6, 7]"),
         "key \"randomBuy[1].cars\": the set \"RANDOM SPECIAL\" mixes prices 500 and 1500"},
        {"picture outside the data folder", "cars.json",
         ShippedWith("cars.json", "\"cars/teal.png\"", "\"../../etc/passwd\""),
         "key \"cars[0].picture\""},
        {"colour not hex", "palette.json", ShippedWith("palette.json", "\"#1E2535\"", "\"#1E25\""),
         "key \"colors.ink\""},
        {"layout font out of range", "ui.json",
         ShippedWith("ui.json", "\"font\": 140", "\"font\": 4000"),
         "key \"elements.menu.title.text.font\""},
        {"layout colour not in the palette", "ui.json",
         ShippedWith("ui.json", "\"color\": \"#FFFFFF\"", "\"color\": \"sunset\""),
         "no palette colour named \"sunset\""},
        {"sound of an unknown event", "sounds.json",
         ShippedWith("sounds.json", "\"click\":", "\"clack\":"), "key \"events.clack\""},
        {"sound volume above 1", "sounds.json",
         ShippedWith("sounds.json", "\"volume\": 1.0", "\"volume\": 1.5"), ".volume\""},
        {"bands out of order", "scenery.json",
         ShippedWith("scenery.json", "\"fromLevel\": 11", "\"fromLevel\": 4"),
         "key \"bands[2].fromLevel\""},
        {"band naming a missing sky set", "scenery.json",
         ShippedWith("scenery.json", "\"sky\": \"dunes\"", "\"sky\": \"mars\""),
         "sky set \"mars\""},
        {"empty sky set", "sky.json", R"({"sets": [{"name": "meadow", "pairs": []}]})",
         "key \"sets[0].pairs\""},
        {"not JSON", "cars.json", "{\"cars\": [", "not valid JSON"},
        {"a list where an object goes", "palette.json", "[1, 2]", "expected an object"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new copy of the built-in content, so a change let through by one
        // case cannot hide or cause a failure in the next.
        ContentData data = BuiltInContent();
        const ContentData before = data;
        std::string error;
        EXPECT_FALSE(ApplyContentFile(data, c.file, c.text, error));
        // Only part of the message is matched, so its wording may grow as long as the key or fault
        // is still named.
        EXPECT_NE(error.find(c.errorHas), std::string::npos) << error;
        EXPECT_EQ(data.cars.size(), before.cars.size());
        // A bad price leaves the number of cars as it was, so the costs are compared one by one.
        for (size_t i = 0; i < data.cars.size(); ++i)
            EXPECT_EQ(data.cars[i].cost, before.cars[i].cost);
        EXPECT_EQ(data.palette, before.palette);
        EXPECT_EQ(data.ui.size(), before.ui.size());
        EXPECT_EQ(data.sounds.size(), before.sounds.size());
        EXPECT_EQ(data.scenery.size(), before.scenery.size());
        EXPECT_EQ(data.skies.size(), before.skies.size());
    }
}

TEST(ContentFile, TheShippedFilesReadCleanlyAndAreTheCopyBuiltIntoTheGame) {
    std::vector<std::string> files = content::ContentFiles();
    // BuiltInFiles() is expected in sorted order, while ContentFiles() keeps an order of its own,
    // so a copy is sorted for the comparison.
    std::sort(files.begin(), files.end());
    EXPECT_EQ(content::BuiltInFiles(), files);
    // It starts empty rather than from the built-in content, so the values checked below can only
    // come from the files applied here.
    ContentData data;
    for (const std::string& file : content::ContentFiles()) {
        SCOPED_TRACE(file);
        const std::string text = Shipped(file);
        ASSERT_FALSE(text.empty());
        // The texts must match to the character: editing a shipped file without renewing the
        // built-in copy fails here.
        EXPECT_EQ(content::BuiltInFile(file), text);
        std::string error;
        EXPECT_TRUE(ApplyContentFile(data, file, text, error)) << error;
    }
    // These values pin the shipped content, so a change to the car list or the bands on purpose
    // has to be made here too.
    EXPECT_EQ(data.cars.size(), 8u);
    EXPECT_EQ(data.cars[1].name, "Cherry Coupe");
    EXPECT_EQ(data.randomBuy.size(), 2u);
    EXPECT_EQ(data.BandFor(1).name, "meadow");
    EXPECT_EQ(data.BandFor(7).name, "autumn");
    // A level far past the last band's start stays in the last band; the bands do not wrap round.
    EXPECT_EQ(data.BandFor(1000000).name, data.scenery.back().name);
    EXPECT_EQ(data.ui.size(), BuiltInContent().ui.size());
    // The level list is not one of the content files, and asking for an unknown name gives an
    // empty text.
    EXPECT_TRUE(content::BuiltInFile("levels.json").empty());
}

class ContentFolder : public gptest::GameTest {
protected:
    void SetUp() override {
        // The base set-up comes first, since the paths below are built on assetsDir_.
        GameTest::SetUp();
        std::filesystem::create_directories(assetsDir_ + "/content");
        for (const std::string& file : content::ContentFiles())
            gptest::WriteFile(assetsDir_ + "/content/" + file, Shipped(file));
    }
    void Write(const std::string& file, const std::string& text) {
        gptest::WriteFile(assetsDir_ + "/content/" + file, text);
    }
};

using LayoutCheck = gptest::GameTest;

// A player sees the scenery change every few levels all through the shipped stage list, each
// band under a sky of its own.
TEST(ContentFile, TheSceneryKeepsChangingThroughTheShippedLevelList) {
    ContentData data = BuiltInContent();
    LevelFileData levels;
    std::string error;
    ASSERT_TRUE(LevelFile::Apply(levels, gptest::ShippedLevels(), error)) << error;
    // Three stages make a level, so 180 stages give 60 levels; the whole-number division drops an
    // unfinished last level.
    const int lastLevel = static_cast<int>(levels.levels.size() / 3);
    int run = 0, longest = 0;
    std::set<std::string> seen, skies;
    for (int level = 1; level <= lastLevel; ++level) {
        const content::SceneryBand& band = data.BandFor(level);
        // Counts levels in a row under one band: with a change at level 4, levels 1 to 4 give 1,
        // 2, 3, 1. Level 1 has no level before it to compare with.
        run = level > 1 && band.name == data.BandFor(level - 1).name ? run + 1 : 1;
        longest = std::max(longest, run);
        seen.insert(band.name);
        skies.insert(band.sky);
    }
    EXPECT_LE(longest, 5) << "levels in a row under one band";
    // Two bands sharing a sky would leave fewer skies than bands.
    EXPECT_EQ(skies.size(), seen.size()) << "a sky set a band";
    EXPECT_GE(lastLevel, 60) << "the list lasts a player's first hours without wrapping";
}

TEST_F(LayoutCheck, TheShippedFilesLayOutEveryElementTheBuildersAskForAndNoOther) {
    gptest::LogRecorder log;
    // Comparing with an empty list, rather than asking whether it is empty, makes a failure print
    // the complaints.
    EXPECT_EQ(content::CheckLayout(BuiltInContent()), std::vector<std::string>{});
    EXPECT_TRUE(log.Starting("Content: ui.json").empty());
}

TEST_F(LayoutCheck, NamesWhatABuilderAsksForAndTheFileLacksAndWhatNoBuilderAsksFor) {
    ContentData data = BuiltInContent();
    // The erased count proves the element was there, so the complaint expected below comes from
    // this removal.
    ASSERT_EQ(data.ui.erase("rateus.close"), 1u);
    data.ui.at("menu.title.text").font.reset();
    data.ui.at("hud.hint").position.reset();
    // A copy of a sound element has no fault but its name, which no builder asks for.
    data.ui["menu.unused"] = data.ui.at("menu.title");
    gptest::LogRecorder log;
    // The comparison covers order as well as wording, so a change in the order of the complaints
    // fails too.
    EXPECT_EQ(content::CheckLayout(data),
              (std::vector<std::string>{
                  "ui.json has no element \"rateus.close\", which a builder lays out",
                  "ui.json element \"hud.hint\" has no \"position\", which a builder lays it "
                  "out with",
                  "ui.json element \"menu.title.text\" has no \"font\", which a builder lays it "
                  "out with",
                  "ui.json element \"menu.unused\" is laid out by no builder",
              }));
    // Each gap is said once however often it is asked for.
    EXPECT_EQ(log.Count("Content: ui.json has no element \"rateus.close\""), 1u);
}

TEST_F(ContentFolder, ARefusedFileLogsOneLineAndItsBuiltInPartServes) {
    // The price is a well-formed whole number, so what gets it refused is its size, not its type.
    Write("cars.json", ShippedWith("cars.json", "\"cost\": 1500", "\"cost\": 2000000000"));
    Write("palette.json", ShippedWith("palette.json", "\"#FFD23F\"", "\"#FF0000\""));
    gptest::LogRecorder log;
    const ContentData data = content::LoadContent();
    const auto refused = log.Starting("Content file cars.json refused: key \"cars[5].cost\"");
    EXPECT_EQ(refused.size(), 1u);
    // The palette was edited as well but is valid, so no line may name it.
    EXPECT_TRUE(log.Starting("Content file palette.json").empty());
    ASSERT_EQ(data.cars.size(), BuiltInContent().cars.size());
    EXPECT_EQ(data.cars[5].cost, BuiltInContent().cars[5].cost);
    // The other files still apply.
    EXPECT_EQ(data.Color("gold"), engine::Color(1, 0, 0, 1));
}

// A refused layout builds the shipped look, the one built into the game, and nothing older.
TEST_F(ContentFolder, ARefusedLayoutBuildsTheShippedLook) {
    Write("ui.json", ShippedWith("ui.json", "\"font\": 140", "\"font\": 4000"));
    gptest::LogRecorder log;
    Start();
    RegisterRateUSPopupTemplate();
    EXPECT_EQ(log.Starting("Content file ui.json refused: ").size(), 1u);
    // The whole layout is compared, not just the font that was broken, so no other part of the
    // refused file can have slipped in.
    EXPECT_EQ(content::Content().ui, BuiltInContent().ui);
    engine::GameObject* popup = engine::Template::Find("RateUSPopup").Instantiate();
    ASSERT_NE(popup, nullptr);
    engine::Transform* close = popup->transform()->Find("SafeArea/Popup/Close");
    ASSERT_NE(close, nullptr);
    const content::UiSpec& shipped = BuiltInContent().ui.at("rateus.close");
    EXPECT_EQ(engine::RectTransform::Of(close->gameObject())->anchoredPosition(),
              *shipped.position);
    EXPECT_EQ(engine::RectTransform::Of(close->gameObject())->sizeDelta(), *shipped.size);
    // Refusals are logged as "Content file ..." and layout gaps as "Content: ui.json ...". The
    // built-in layout must leave no gaps.
    EXPECT_TRUE(log.Starting("Content: ui.json").empty());
}

// A designer's layout file may hold only what it changes: the rest is the shipped file's.
TEST_F(ContentFolder, APartialLayoutChangesOnlyWhatItHolds) {
    // Neither element is complete: the button gives no size and the caption no font. Both are
    // checked below against the built-in values.
    Write("ui.json", R"({"elements": {"menu.play": {"position": [0, 900]},
                                      "menu.play.caption": {"text": "GO!"}}})");
    gptest::LogRecorder log;
    Start();
    EXPECT_TRUE(log.Starting("Content file").empty());
    EXPECT_TRUE(log.Starting("Content: ui.json").empty());
    engine::Transform* button = game()->mainMenuPanel->transform()->Find("PlayButton");
    ASSERT_NE(button, nullptr);
    auto* rect = engine::RectTransform::Of(button->gameObject());
    EXPECT_EQ(rect->anchoredPosition(), engine::Vec2(0, 900));
    EXPECT_EQ(rect->sizeDelta(), *BuiltInContent().ui.at("menu.play").size);
    auto* text = button->gameObject()->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "GO!");
    EXPECT_EQ(text->fontSize, *BuiltInContent().ui.at("menu.play.caption").font);
}

// The launcher reads the files on a worker as the run starts; the build takes what it read and
// says then, in the log's order, what was refused.
TEST_F(ContentFolder, TheBackgroundReadServesTheBuildAndSpeaksAtIt) {
    Write("cars.json", ShippedCarsAt750());
    Write("sounds.json", "{");
    gptest::LogRecorder log;
    // The engine is made by hand instead of through Start(), so the test can put the background
    // read and some frames before the scene load.
    engine_ = std::make_unique<engine::Engine>();
    content::ReadContentInBackground();
    // The pause gives the worker time to finish, so the silence checked below means its findings
    // are being held back, not that nothing has been read yet.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Step(2);
    EXPECT_TRUE(log.Starting("Content file").empty());
    engine::SceneService::LoadScene("Game");
    Step();
    EXPECT_EQ(log.Starting("Content file sounds.json refused: not valid JSON").size(), 1u);
    // One line in all: the broken sounds file is reported once, and the edited car list is
    // accepted.
    EXPECT_EQ(log.Starting("Content file").size(), 1u);
    ASSERT_NE(CurrentCarManager::Instance(), nullptr);
    EXPECT_EQ(CurrentCarManager::Instance()->avaialableCars[1].cost, 750);
    EXPECT_EQ(content::Content().sounds, BuiltInContent().sounds);
}

TEST_F(ContentFolder, AMissingFolderLeavesTheBuiltInContent) {
    // The set-up has just filled this folder, so it has to be removed to play a missing one.
    std::filesystem::remove_all(assetsDir_ + "/content");
    gptest::LogRecorder log;
    const ContentData data = content::LoadContent();
    // Each missing file gets a line of its own, and loading still returns usable content.
    EXPECT_EQ(log.Starting("Content file ").size(), content::ContentFiles().size());
    EXPECT_EQ(data.cars.size(), BuiltInContent().cars.size());
    EXPECT_EQ(data.palette, BuiltInContent().palette);
}

TEST_F(ContentFolder, ADesignersChangeShowsAtTheNextStart) {
    Write("cars.json",
          Replace(ShippedCarsAt750(), "\"name\": \"Sunny Cab\"", "\"name\": \"Lemon Cab\""));
    std::string ui = ShippedWith("ui.json", "\"position\": [0.0, 470.0]", "\"position\": [0, 900]");
    // The second edit is made on the text already edited, so one file carries both the new
    // position and the new caption.
    Write("ui.json", Replace(ui, "\"text\": \"PLAY\"", "\"text\": \"GO!\""));

    gptest::LogRecorder log;
    Start();
    // The streamed message is evaluated only when the check fails, that is when there is at least
    // one line, so front() never meets an empty list.
    EXPECT_TRUE(log.Starting("Content file").empty()) << log.Starting("Content file").front();
    CurrentCarManager* cars = CurrentCarManager::Instance();
    ASSERT_NE(cars, nullptr);
    EXPECT_EQ(cars->avaialableCars[1].cost, 750);
    EXPECT_EQ(cars->avaialableCars[2].name, "Lemon Cab");
    engine::Transform* button = game()->mainMenuPanel->transform()->Find("PlayButton");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(engine::RectTransform::Of(button->gameObject())->anchoredPosition(),
              engine::Vec2(0, 900));
    auto* text = button->gameObject()->GetComponentInChildren<engine::Text>(true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "GO!");
}

}  // namespace
