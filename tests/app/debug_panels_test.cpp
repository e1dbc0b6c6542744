// The debug panels: closed until asked for, a key toggles the window, the ad panel's tints, the
// level field's refusals and the full reset.
#include <algorithm>

#include "ads/DefauldGlobalAdController.h"
#include "ads/GlobalAds.h"
#include "ads/ads_test_util.h"
#include "content/DebugPanels.h"
#include "content/GameScene.h"
#include "content/PromoTemplates.h"
#include "content/TestAd.h"
#include "crosspromo/CrossPromo.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/Resources.h"
#include "engine/prefs/PrefStore.h"
#include "engine/scene/SceneService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "sdk/AdsConnection.h"
#include "session/SessionContoller.h"

namespace {

using content::DebugPanels;
using engine::KeyCode;
using GlobalAdsService::GlobalAds;

class DebugPanelsTest : public adstest::AdsTest {
protected:
    // The promo panel starts the module, whose state outlives an engine.
    void TearDown() override {
        CrossPromoSystem::CrossPromo::Shutdown();
        AdsTest::TearDown();
    }
    void Press(KeyCode key) {
        engine::Input::Feed(engine::InputEvent::KeyDown(key));
        engine::Input::Feed(engine::InputEvent::KeyUp(key));
        Step(2);
    }
    template <class C>
    C* Find() {
        return engine::FindObjectOfType<C>(true);
    }
    // The panels open, with the built-in promo ready for the promo panel.
    TestAd* OpenWithThePromo() {
        engine::Resources::SetRoot(std::string(TB_SOURCE_DIR) + "/assets");
        RegisterPromoTemplates();
        CrossPromoSystem::CrossPromo::FirstPreloadLocal = true;
        DebugPanels::Install(true);
        Step(2);
        return Find<TestAd>();
    }
    // The game scene with a default controller, as the start-up leaves it.
    void PlayTheGameScene() {
        RegisterGameScene();
        ZelvaneSDK::ConnectAds();
        GlobalAds::Init(std::make_shared<GlobalAdsService::DefauldGlobalAdController>());
        engine::SceneService::LoadScene("Game");
    }
};

TEST_F(DebugPanelsTest, NothingOfThemExistsUntilTheKeyOpensThemAndTheSameKeyClosesThem) {
    // The test keeps its own shared pointer, so the controller stays alive after being replaced.
    // Its address cannot be reused, which keeps the later comparisons of addresses meaningful.
    auto installed = std::make_shared<GlobalAdsService::DefauldGlobalAdController>();
    ZelvaneSDK::ConnectAds();
    GlobalAds::Init(installed);
    DebugPanels* panels = DebugPanels::Install(false);
    Step(5);
    EXPECT_EQ(engine::World::Get().Find(DebugPanels::kWindowName), nullptr);
    EXPECT_EQ(Find<::Test>(), nullptr);
    EXPECT_EQ(Find<TestSettings>(), nullptr);
    Press(KeyCode::Space);  // another key does nothing
    EXPECT_FALSE(panels->IsOpen());
    EXPECT_EQ(&GlobalAds::Current(), installed.get());

    Press(KeyCode::Tab);
    ASSERT_TRUE(panels->IsOpen());
    EXPECT_NE(Find<::Test>(), nullptr);
    EXPECT_NE(Find<TestSettings>(), nullptr);
    // Test puts a default controller of its own in place.
    EXPECT_NE(&GlobalAds::Current(), installed.get());
    Press(KeyCode::Tab);
    EXPECT_FALSE(panels->IsOpen());
    // Closing hides the window and does not destroy it: the object can still be asked for its
    // state, and the next press shows it again.
    EXPECT_FALSE(panels->Window()->activeSelf());
    Press(KeyCode::Tab);
    EXPECT_TRUE(panels->IsOpen());
    // One window however often it opens.
    EXPECT_EQ(DebugPanels::Install(true), panels);
}

TEST_F(DebugPanelsTest, TheKeyIsASetting) {
    // The configured key takes the place of Tab and is not added to it, so Tab must now do
    // nothing.
    Begin(5, "[debug]\npanels_key = \"P\"\n");
    DebugPanels* panels = DebugPanels::Install(false);
    Press(KeyCode::Tab);
    EXPECT_FALSE(panels->IsOpen());
    Press(KeyCode::P);
    EXPECT_TRUE(panels->IsOpen());
}

// The tint follows the loaded state of each kind of ad by itself. Using up the video turns only
// the reward button white, while the interstitial button stays grey.
TEST_F(DebugPanelsTest, ShowRewardTurnsGreyWhileAVideoIsLoadedAndWhiteOnceItIsGone) {
    DebugPanels::Install(true);
    Step(2);
    ::Test* test = Find<::Test>();
    ASSERT_NE(test, nullptr);
    auto colour = [](const engine::Weak<engine::Button>& b) {
        return b.get()->gameObject()->GetComponent<engine::Image>()->color;
    };
    const engine::Color grey(0.5f, 0.5f, 0.5f, 1), white(1, 1, 1, 1);
    EXPECT_EQ(colour(test->_showReward), white);
    EXPECT_EQ(colour(test->_showInterstitial), white);
    Run(1);  // the controller's first requests have filled
    EXPECT_EQ(colour(test->_showReward), grey);
    EXPECT_EQ(colour(test->_showInterstitial), grey);
    test->_showReward.get()->onClick.Invoke();
    Step(2);
    ASSERT_TRUE(hub().Screen().showing);
    hub().PressClose();
    // Long enough for the closing to reach the panel, too short for the next video to load. The
    // longer Run below gives that load its time.
    Run(0.2);
    EXPECT_EQ(colour(test->_showReward), white);
    EXPECT_EQ(colour(test->_showInterstitial), grey);
    Run(1);  // the next video has loaded
    EXPECT_EQ(colour(test->_showReward), grey);
    // The load buttons go to the facade too.
    const size_t requests = log_.CountContaining("INTER : REQUEST");
    test->_loadInterstitial.get()->onClick.Invoke();
    test->_showInterstitial.get()->onClick.Invoke();
    Step(2);
    EXPECT_TRUE(hub().Screen().showing);
    EXPECT_GE(log_.CountContaining("INTER : REQUEST"), requests);
}

TEST_F(DebugPanelsTest, ALevelThatIsNoWholeNumberNegativeOrBeyondTheStagesIsRefusedVisibly) {
    DebugPanels::Install(true);
    Step(2);
    TestSettings* settings = Find<TestSettings>();
    ASSERT_NE(settings, nullptr);
    engine::Prefs::SetInt("Level", 7);
    struct Case {
        const char* text;
        bool stored;
        const char* message;  // what the panel says, in part
    };
    // The highest level accepted is 2147483644, three below the largest 32-bit int, and one more
    // is refused. Numbers too long for an int still get the message that fits their sign. Spaces
    // and a plus sign are refused, not trimmed.
    const Case cases[] = {
        {"12", true, "Level stored: 12"},
        {"0", true, "Level stored: 0"},
        {"2147483644", true, "Level stored: 2147483644"},
        {"abc", false, "Not a whole number"},
        {"1.5", false, "Not a whole number"},
        {" 3", false, "Not a whole number"},
        {"3 ", false, "Not a whole number"},
        {"+3", false, "Not a whole number"},
        {"-", false, "Not a whole number"},
        {"-1", false, "cannot be negative"},
        {"-99999999999999999999", false, "cannot be negative"},
        {"2147483645", false, "beyond the last stage"},
        {"99999999999999999999", false, "beyond the last stage"},
    };
    engine::Text* message = settings->Message.get();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Both are put back before each try: a refused text must leave the 7 in place, and a
        // message left from the row before cannot pass for this one's.
        engine::Prefs::SetInt("Level", 7);
        message->text.clear();
        EXPECT_EQ(settings->ChangeLevel(c.text), c.stored);
        EXPECT_EQ(engine::Prefs::GetInt("Level", -1), c.stored ? std::stoi(c.text) : 7);
        EXPECT_NE(message->text.find(c.message), std::string::npos) << message->text;
    }
    // Empty text: nothing stored and nothing said.
    message->text.clear();
    EXPECT_FALSE(settings->ChangeLevel(""));
    EXPECT_EQ(engine::Prefs::GetInt("Level", -1), 7);
    EXPECT_TRUE(message->text.empty());

    // Typed into the field, each change is tried: the last whole number stays stored.
    engine::InputField* field = settings->LevelInput.get();
    // SetText acts like typing, so 4 and then 45 are stored on the way. The refused "45x" leaves
    // 45 as the stored level and puts the refusal in the message.
    for (const char* typed : {"4", "45", "45x"}) field->SetText(typed);
    EXPECT_EQ(engine::Prefs::GetInt("Level", -1), 45);
    EXPECT_NE(message->text.find("Not a whole number"), std::string::npos);
}

TEST_F(DebugPanelsTest, TheIdentifierFieldKeepsEachNonEmptyTextAndStartsFromTheSetting) {
    Begin(5, "[debug]\ntest_identifier = \"com.example.start\"\n");
    // Created before the panels are installed, because the identifier line is written while they
    // are being built.
    adstest::LogRecorder log;
    DebugPanels::Install(true);
    Step(2);
    TestAd* panel = Find<TestAd>();
    ASSERT_NE(panel, nullptr);
    engine::InputField* field = panel->InputField.get();
    EXPECT_EQ(field->text(), "com.example.start");
    EXPECT_EQ(log.Count("Identifier: com.example.start"), 1u);
    EXPECT_EQ(CrossPromoSystem::CrossPromo::Identifier, "com.example.start");
    // The setting only fills the field and the module's identifier. Nothing is stored until a text
    // is entered, so a changed setting still takes effect on a later run.
    EXPECT_FALSE(engine::Prefs::HasKey("TestIdentifier"));  // nothing typed yet
    for (const char* typed : {"c", "co", "com.x"}) {
        field->SetText(typed);
        EXPECT_EQ(engine::Prefs::GetString("TestIdentifier"), typed);
        EXPECT_EQ(CrossPromoSystem::CrossPromo::Identifier, typed);
    }
    // Clearing the field is ignored: the store, the module and Identifier() all keep the last text
    // that was not empty.
    field->SetText("");
    EXPECT_EQ(engine::Prefs::GetString("TestIdentifier"), "com.x");
    EXPECT_EQ(CrossPromoSystem::CrossPromo::Identifier, "com.x");
    EXPECT_EQ(TestAd::Identifier(), "com.x");
}

TEST_F(DebugPanelsTest, ShowInterShowsThePromoOnTheFirstPressAndOnlyOnce) {
    TestAd* panel = OpenWithThePromo();
    ASSERT_NE(panel, nullptr);
    const size_t listeners = CrossPromoSystem::CrossPromo::OnInterstitialLoaded.size();
    panel->ShowInterBtn.get()->onClick.Invoke();
    EXPECT_TRUE(CrossPromoSystem::CrossPromo::InterstitiaIsShown());
    panel->HideInterBtn.get()->onClick.Invoke();
    EXPECT_FALSE(CrossPromoSystem::CrossPromo::InterstitiaIsShown());
    // More presses keep one listener, so a later load shows the promo once, not per press.
    panel->ShowInterBtn.get()->onClick.Invoke();
    panel->ShowInterBtn.get()->onClick.Invoke();
    EXPECT_EQ(CrossPromoSystem::CrossPromo::OnInterstitialLoaded.size(), listeners + 1);
    engine::Resources::SetRoot("");
}

TEST_F(DebugPanelsTest, ResetAllLeavesNoPreferenceEntrySoTheNextRunIsAFirstRun) {
    PlayTheGameScene();
    Run(1);
    engine::Prefs::SetInt("Level", 9);
    engine::Prefs::SetInt("IS_FIRST_START", 0);
    engine::Prefs::SetString("TestIdentifier", "com.example.other");
    ASSERT_GT(engine::Prefs::Store().Count(), 0u);
    DebugPanels::Install(true);
    Step(2);
    Find<TestSettings>()->ResetAllBtn.get()->onClick.Invoke();
    EXPECT_EQ(engine::Prefs::Store().Count(), 0u);
    // The reloaded game scene runs; the panels stay.
    Run(1);
    ASSERT_NE(engine::FindObjectOfType<::Test>(), nullptr);
    EXPECT_FALSE(engine::Prefs::HasKey("IS_FIRST_START"));
    EXPECT_FALSE(engine::Prefs::HasKey("SESSION"));
    EXPECT_FALSE(engine::Prefs::HasKey("TestIdentifier"));
    EXPECT_EQ(engine::Prefs::GetInt("Level", 0), 0);
    // From a fresh open of the store, as the next run sees it.
    engine_.reset();
    engine::Prefs::Close();
    engine::Prefs::Open(temp_.path());
    EXPECT_FALSE(engine::Prefs::HasKey("IS_FIRST_START"));
    EXPECT_FALSE(engine::Prefs::HasKey("Level") && engine::Prefs::GetInt("Level", 0) != 0);
}

// The panels draw over a promo interstitial, whichever came up first, and a long app identifier
// stays inside its field.
TEST_F(DebugPanelsTest, ThePanelsDrawOverAPromoAndALongIdentifierInItsField) {
    TestAd* panel = OpenWithThePromo();
    ASSERT_NE(panel, nullptr);
    panel->ShowInterBtn.get()->onClick.Invoke();
    ASSERT_TRUE(CrossPromoSystem::CrossPromo::InterstitiaIsShown());
    Run(0.5);
    engine::InputField* field = panel->InputField.get();
    field->SetText("com.example." + std::string(240, 'x'));
    engine::Text* text = field->textComponent.get();
    ASSERT_NE(text, nullptr);

    // The root canvases in the order they are drawn: the promo's view came up after the panels'
    // window, and still the window is drawn over it.
    const auto& canvases = engine_->GetSystem<engine::UiSystem>().rootCanvases();
    auto at = [&](const char* name) {
        return std::find_if(canvases.begin(), canvases.end(),
                            [&](engine::Canvas* c) { return c->gameObject()->name() == name; });
    };
    ASSERT_NE(at("Interstitial_Ad"), canvases.end());
    ASSERT_NE(at(DebugPanels::kWindowName), canvases.end());
    EXPECT_GT(at(DebugPanels::kWindowName) - at("Interstitial_Ad"), 0);

    engine::UiDrawList list;
    engine_->GetSystem<engine::UiSystem>().BuildDrawList(list);
    const auto fieldText = std::find_if(list.quads.begin(), list.quads.end(), [&](const auto& q) {
        return q.texture && q.texture == text->texture();
    });
    ASSERT_NE(fieldText, list.quads.end());
    const engine::UiRect box =
        field->gameObject()->GetComponent<engine::RectTransform>()->screenRect();
    EXPECT_GE(fieldText->x, box.x - 1);
    EXPECT_LE(fieldText->x + fieldText->w, box.xMax() + 1);
    EXPECT_LE(fieldText->h, box.height + 1);
    engine::Resources::SetRoot("");
}

// The session tracker goes on counting the run after a reset; nothing of it may come back into
// the emptied store, not at the next interval and not at a pause.
TEST_F(DebugPanelsTest, ResetAllIsNotUndoneByTheRunningSessionTracker) {
    PlayTheGameScene();
    SessionSystem::SessionContoller::Init();
    SessionSystem::SessionContoller::StartTrackGamePlayEvent();
    Run(20);
    const char* const keys[] = {"SESSION_ALL",
                                "SESSION_DAY",
                                "DAY_OF_SESSION",
                                "date_sessionDay_START",
                                "start_sessionDay_START",
                                "pause_sessionDay_START"};
    ASSERT_TRUE(engine::Prefs::HasKey("start_sessionDay_START"));
    DebugPanels::Install(true);
    Step(2);
    Find<TestSettings>()->ResetAllBtn.get()->onClick.Invoke();
    Run(40);
    engine_->SetApplicationFocused(false);
    engine_->SetApplicationPaused(true);
    Step(2);
    engine_->SetApplicationPaused(false);
    engine_->SetApplicationFocused(true);
    Run(20);
    for (const char* key : keys) EXPECT_FALSE(engine::Prefs::HasKey(key)) << key;
}

}  // namespace
