// The rate-us rule over a run, the popup's choices and closing, the store address and the
// reported events, on a simulated Android phone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/RateUSPopupTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "rateus/RateUIController.h"
#include "rateus/RateUS.h"
#include "rateus/RateUsLogger.h"
#include "tests/app/ShellTestSupport.h"

namespace {

using RateUsSystem::RateUIController;
using RateUsSystem::RateUS;
using RateUsSystem::RateUsLogger;

void ConfigurePlatform(engine::PlatformKind kind, const std::string& dataDir) {
    engine::PlatformConfig config;
    config.kind = kind;
    config.dataDir = dataDir;
    config.bundleId = "com.tollbrook.game";
    config.urlOpener = "true";  // a desktop branch must never launch a browser from a test
    engine::Platform::Configure(config);
}

// The member order matters: run is built from dir.path(), so dir has to be declared first, and it
// also outlives the run. eventSub stands last and so is destroyed first, because its handler
// writes into events through this.
class RateUsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // gtest constructs the fixture before it calls SetUp, so run already exists here and the
        // platform kind changes after it was built.
        ConfigurePlatform(engine::PlatformKind::Android, dir.path());
        RegisterRateUSPopupTemplate();
        eventSub = RateUsLogger::OnLogEvent.Subscribe(
            [this](const std::string& e) { events.push_back(e); });
    }
    void TearDown() override {
        eventSub.Reset();
        // The platform configuration is static and outlives the fixture, so it goes back to
        // Desktop for whatever test follows in the same process.
        ConfigurePlatform(engine::PlatformKind::Desktop, dir.path());
    }

    // Gives null both when there is no popup and when there is one that is hidden. A test that
    // must know the object itself is gone asks RateUS::Popup() instead.
    RateUIController* OpenPopup() const {
        RateUIController* popup = RateUS::Popup();
        return popup && popup->gameObject()->activeInHierarchy() ? popup : nullptr;
    }
    // Raises onClick directly, with no pointer or hit test in between, which is why the visibility
    // check has to be made by hand. A failed ASSERT leaves only this helper; the calling test
    // carries on.
    static void Press(const engine::Weak<engine::Button>& button) {
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->gameObject()->activeInHierarchy()) << "pressed a hidden button";
        button->onClick.Invoke();
    }
    // Names come out in the order of Stars, so index 0 is the first star and whole rows can be
    // compared at once.
    std::vector<std::string> FilledStars(RateUIController* popup) const {
        std::vector<std::string> out;
        for (auto& star : popup->Stars) out.push_back(star->sprite.name);
        return out;
    }

    shelltest::TempDir dir;
    shelltest::Run run{dir.path()};
    shelltest::LogRecorder log;
    std::vector<std::string> events;
    engine::Subscription eventSub;
};

TEST_F(RateUsTest, ShowsAtTheSecondCompletedLevelOnly) {
    RateUS::NextCountToRate();
    EXPECT_EQ(RateUS::Popup(), nullptr);
    RateUS::NextCountToRate();
    RateUIController* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(RateUS::Showed());
    // It survives the scenes and stays the same object.
    EXPECT_EQ(popup->gameObject()->scene(), engine::World::Get().persistentScene());
    // Close stays hidden for about a second and a half, and Press refuses a hidden button, so the
    // wait has to be longer than that.
    run.RunRealFor(2);
    Press(popup->Close);
    // The popup takes a moment to close, so its state is looked at a second later and not right
    // after the press.
    run.RunRealFor(1);
    EXPECT_EQ(OpenPopup(), nullptr);
    EXPECT_TRUE(RateUS::Showed());
    EXPECT_TRUE(events.empty());  // closing is no rating and no event

    // Two more levels would be enough to reach the threshold again, so this tells a once-per-run
    // rule from one that merely counts to two.
    RateUS::NextCountToRate();
    RateUS::NextCountToRate();
    EXPECT_EQ(OpenPopup(), nullptr);
    RateUS::ShowRatePopup();  // also held back for the rest of the run
    EXPECT_EQ(OpenPopup(), nullptr);
}

TEST_F(RateUsTest, OpensWithNoStarDrawnAndTheChoiceAtFive) {
    RateUS::ShowRatePopup();
    RateUIController* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_EQ(popup->Stars.size(), 5u);
    // The picture and the choice differ at the start: all five stars are drawn empty while the
    // count already stands at five. Pressing Rate at once therefore counts as five stars.
    EXPECT_EQ(FilledStars(popup), std::vector<std::string>(5, "NoFillStar"));
    EXPECT_EQ(popup->starsCount(), 5);
    EXPECT_EQ(popup->rateButtonText(), "GIVE US 5 STARS");
    EXPECT_TRUE(popup->RateDescription->activeSelf());
    EXPECT_FALSE(popup->ThanksDescription->activeSelf());
    auto* animator = popup->Popup->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    run.Step(2);
    EXPECT_EQ(animator->currentStateName(), "Show");
}

TEST_F(RateUsTest, CloseAppearsAfterOneAndAHalfRealSeconds) {
    RateUS::ShowRatePopup();
    RateUIController* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    // RunRealFor goes by real time, so the falling time scale does not stretch the wait. The two
    // waits add up to 1.4 + 0.15 = 1.55 seconds, just either side of the 1.5 mark.
    run.RunRealFor(1.4);
    EXPECT_FALSE(popup->Close->gameObject()->activeSelf());
    EXPECT_LT(engine::Time::timeScale(), 0.3f);  // the game is slowing to a stop meanwhile
    run.RunRealFor(0.15);
    EXPECT_TRUE(popup->Close->gameObject()->activeSelf());
}

TEST_F(RateUsTest, FiveStarsOpenTheStoreOnce) {
    RateUS::ShowRatePopup();
    RateUIController* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    // A weak handle is needed because the raw popup pointer dangles once the object is destroyed;
    // after the next frame only this handle may be asked.
    engine::Weak<engine::GameObject> popupObject(popup->gameObject());
    Press(popup->Rate);  // no star touched: five stars
    EXPECT_EQ(events, std::vector<std::string>{"RATE_5_STARS"});
    EXPECT_TRUE(log.Has("RATE US: RATE_5_STARS"));
    EXPECT_TRUE(log.Has("Open URL: market://details?id=com.tollbrook.game"));
    EXPECT_EQ(engine::Prefs::GetInt("Rated", 0), 1);
    EXPECT_TRUE(RateUS::Rated());
    run.Step();
    EXPECT_FALSE(popupObject);
    EXPECT_EQ(RateUS::Popup(), nullptr);
    // The time scale comes back although the popup is gone.
    run.RunRealFor(20);
    // An exact comparison: the scale has to arrive at 1, not just come near it.
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(RateUsTest, ThreeStarsThankAndClose) {
    RateUS::NextCountToRate();
    RateUS::NextCountToRate();
    RateUIController* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    // Stars is indexed from zero, so index 2 is the third star: indices 0 to 2 are filled and 3
    // and 4 stay empty.
    Press(popup->Stars[2]->gameObject()->GetComponent<engine::Button>());
    EXPECT_EQ(popup->rateButtonText(), "GIVE US 3 STARS");
    EXPECT_EQ(FilledStars(popup), (std::vector<std::string>{"FillStar", "FillStar", "FillStar",
                                                            "NoFillStar", "NoFillStar"}));
    Press(popup->Rate);
    EXPECT_EQ(events, std::vector<std::string>{"RATE_3_STARS"});
    EXPECT_TRUE(log.Has("RATE US: RATE_3_STARS"));
    EXPECT_FALSE(log.Has("Open URL: market://details?id=com.tollbrook.game"));
    EXPECT_FALSE(RateUS::Rated());
    EXPECT_FALSE(popup->Rate->gameObject()->activeSelf());
    EXPECT_TRUE(popup->ThanksDescription->activeSelf());
    EXPECT_FALSE(popup->RateDescription->activeSelf());
    EXPECT_FALSE(popup->Stars[0]->gameObject()->activeSelf());

    // Just short of the thank-you second, so the popup still has to be there.
    run.RunRealFor(0.9);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    // Together with the 0.9 before, this makes 1.3 seconds: 1.0 of thanks, 0.25 of closing and
    // 0.05 to spare.
    run.RunRealFor(0.1 + 0.25 + 0.05);  // the thank-you second, then the closing quarter
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    // On this path the popup is only hidden, not destroyed, so the pointer may still be read.
    EXPECT_TRUE(popup->RateShowed);
    EXPECT_TRUE(RateUS::Showed());
    run.RunRealFor(20);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(RateUsTest, ADestroyedPopupIsMadeAgain) {
    RateUS::ShowOnce = false;  // so that one run may show it twice
    RateUS::ShowRatePopup();
    ASSERT_NE(RateUS::Popup(), nullptr);
    engine::Destroy(RateUS::Popup()->gameObject());
    run.Step();
    EXPECT_EQ(RateUS::Popup(), nullptr);
    RateUS::ShowRatePopup();
    // ShowOnce is static, so it is put back as soon as the second showing is done; left false, it
    // would carry over into later tests in the same process.
    RateUS::ShowOnce = true;
    EXPECT_NE(OpenPopup(), nullptr);
}

TEST_F(RateUsTest, ChoicesOutsideTheStarsChangeNothing) {
    RateUS::ShowRatePopup();
    RateUIController* popup = OpenPopup();
    ASSERT_NE(popup, nullptr);
    // StarClicked takes an index from zero, so 1 chooses two stars. 7 and -1 lie outside 0 to 4
    // and leave that two in place.
    popup->StarClicked(1);
    popup->StarClicked(7);
    popup->StarClicked(-1);
    EXPECT_EQ(popup->starsCount(), 2);
    EXPECT_EQ(popup->rateButtonText(), "GIVE US 2 STARS");
}

TEST_F(RateUsTest, OnlyAndroidCounts) {
    ConfigurePlatform(engine::PlatformKind::IOS, dir.path());
    for (int i = 0; i < 4; ++i) RateUS::NextCountToRate();
    // Four calls are twice what Android needs, yet the count itself stays at 0: off Android the
    // levels are not counted at all, rather than counted and then ignored.
    EXPECT_EQ(RateUS::Count(), 0);
    EXPECT_EQ(RateUS::Popup(), nullptr);
}

// "Rated" holds the prompt back in every run; after ResetRated a later run asks again.
TEST(RateUsRunsTest, RatedSuppressesThePromptUntilReset) {
    // All three runs share this folder, so what one run stores the next one reads. Each block ends
    // its run before the next begins.
    shelltest::TempDir dir;
    ConfigurePlatform(engine::PlatformKind::Android, dir.path());
    RegisterRateUSPopupTemplate();
    {
        shelltest::Run run(dir.path());
        RateUS::SetRated(false);  // writing false stores nothing
        EXPECT_FALSE(engine::Prefs::HasKey("Rated"));
        RateUS::SetRated(true);
        for (int i = 0; i < 3; ++i) RateUS::NextCountToRate();
        EXPECT_EQ(RateUS::Popup(), nullptr);
        // The run counts as having shown the prompt although no popup was made.
        EXPECT_TRUE(RateUS::Showed());
    }
    {
        shelltest::Run run(dir.path());
        EXPECT_TRUE(RateUS::Rated());
        RateUS::NextCountToRate();
        RateUS::NextCountToRate();
        EXPECT_EQ(RateUS::Popup(), nullptr);
        // The reset comes after this run's two levels, so its effect is looked for in the next
        // run.
        RateUS::ResetRated();
        EXPECT_FALSE(RateUS::Rated());
    }
    {
        shelltest::Run run(dir.path());
        RateUS::NextCountToRate();
        // One level is not enough, although the earlier runs made five calls between them: the
        // count starts over with each run.
        EXPECT_EQ(RateUS::Popup(), nullptr);
        RateUS::NextCountToRate();
        ASSERT_NE(RateUS::Popup(), nullptr);
        EXPECT_TRUE(RateUS::Popup()->gameObject()->activeInHierarchy());
    }
    ConfigurePlatform(engine::PlatformKind::Desktop, dir.path());
}

TEST(RateUsStoreTest, StoreAddressPerPlatform) {
    shelltest::TempDir dir;
    shelltest::LogRecorder log;
    ConfigurePlatform(engine::PlatformKind::Android, dir.path());
    EXPECT_EQ(RateUS::GetMarketURL(), "market://details?id=com.tollbrook.game");

    ConfigurePlatform(engine::PlatformKind::IOS, dir.path());
    // The first text declares the key with an empty value and the second one, given to LoadText,
    // overrides it.
    const std::string defaults = "[app]\napple_app_id = \"\"\n";
    std::string error;
    ASSERT_TRUE(engine::Settings::Current().LoadText(
        defaults, "[app]\napple_app_id = \"1234567890\"\n", error))
        << error;
    EXPECT_EQ(RateUS::GetMarketURL(), "https://apps.apple.com/app/id1234567890");

    // Four ways to be no number: empty, a space inside, letters in front, and a path. Each gives
    // an empty address and one log line, hence the 4 below.
    for (const char* bad : {"", "12 34", "id123", "../x"}) {
        const std::string config = std::string("[app]\napple_app_id = \"") + bad + "\"\n";
        ASSERT_TRUE(engine::Settings::Current().LoadText(defaults, config, error)) << error;
        EXPECT_EQ(RateUS::GetMarketURL(), "") << bad;
    }
    EXPECT_EQ(log.CountContaining("is not an App Store id"), 4u);
    ASSERT_TRUE(engine::Settings::Current().LoadText(defaults, "", error));
    ConfigurePlatform(engine::PlatformKind::Desktop, dir.path());
}

TEST(RateUsLoggerTest, WritesThePrefixedLineThenRaises) {
    shelltest::TempDir dir;
    shelltest::Run run(dir.path());
    shelltest::LogRecorder log;
    std::vector<std::string> order;
    // The handler looks into the log at the moment it is called, so the recorded prefix shows
    // whether the line was already written by then.
    engine::Subscription heard = RateUsLogger::OnLogEvent.Subscribe([&](const std::string& e) {
        order.push_back(std::string(log.Has("RATE US: " + e) ? "after line: " : "before line: ") +
                        e);
    });
    RateUsLogger::LogEvent("RATE_4_STARS");
    heard.Reset();
    EXPECT_EQ(order, std::vector<std::string>{"after line: RATE_4_STARS"});
    // The hub starts with one handler of its own, so raising it never needs a check.
    EXPECT_EQ(RateUsLogger::OnLogEvent.size(), 1u);
}

}  // namespace
