// What the player sees and hears: the budget on the HUD, the HUD inside the phone's safe area,
// the engine drone, the stage-won and lost sounds and banner, the signal and barrier, the trains'
// rumble and the flight's whoosh as the sound file names them, the rating popup's clicks, and the
// scenery of a later level.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "content/ContentData.h"
#include "content/PlayFeel.h"
#include "content/RateUSPopupTemplate.h"
#include "content/SafeAreaSetting.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/Settings.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/TracksMovement.h"
#include "progression_test_util.h"
#include "rateus/RateUIController.h"
#include "rateus/RateUS.h"

namespace {

using engine::Screen;

// Voices of a clip (its name) that are playing, one-shots or loops.
int Voices(const std::string& clip, bool oneShot) {
    int n = 0;
    // The comparison adds 0 or 1 per voice. The clip is matched by substring, so "boom" finds a
    // voice playing "sounds/boom.wav", and a short search text can also match longer clip names.
    // With oneShot false it counts the voices not started as one-shots, such as the drone.
    for (const engine::AudioVoiceInfo& v : engine::Audio::voices())
        n += v.clip.find(clip) != std::string::npos && v.oneShot == oneShot;
    return n;
}

// Volume of the first looping voice whose clip name contains the text. With no such loop the
// answer is -1, which stays distinct from the 0 of a loop that plays silently.
float LoopVolume(const std::string& clip) {
    for (const engine::AudioVoiceInfo& v : engine::Audio::voices())
        if (v.clip.find(clip) != std::string::npos && v.loop) return v.volume;
    return -1;
}

// Finds the HUD parts by their child names under the main overlay, looking them up anew at each
// call, and stages a crash through the game's own calls. The finders read game(), so the game must
// be running before they are used.
class PlayFeelTest : public progtest::ProgressionTest {
protected:
    // Null when the overlay has no child of this name or the child lacks the component. The caller
    // asserts on the result before reading through it.
    content::BudgetDisplay* Budget() {
        engine::Transform* t = game()->mainOverlayPanel->transform()->Find("CarBudget");
        return t ? t->gameObject()->GetComponent<content::BudgetDisplay>() : nullptr;
    }
    content::StageBanner* Banner() {
        engine::Transform* t = game()->mainOverlayPanel->transform()->Find("StageClear");
        return t ? t->gameObject()->GetComponent<content::StageBanner>() : nullptr;
    }
    // Sends a car off and has it hit by a train, as the car cycle does.
    void Crash() {
        game()->SpawnCar();
        game()->DriveCar();
        TracksMovement* mover = game()->currentCarMovement.get();
        // The mover exists once a car has been spawned and sent off, hence the order of the calls
        // above. A failed ASSERT returns from this helper alone; the calling test goes on to its
        // next check.
        ASSERT_NE(mover, nullptr);
        game()->OnCarCrashed(mover);
    }
};

// Drives the car count down through real crashes and compares the text and the pulse after each.
// The pulse belongs to a budget that is nearly spent, at two and one left, and not to one that is
// empty.
TEST_F(PlayFeelTest, TheBudgetFollowsTheCarCountAndPulsesAtTwoLeft) {
    Play();
    content::BudgetDisplay* budget = Budget();
    ASSERT_NE(budget, nullptr);
    Step();
    // A fresh game starts with 40 cars. One crash costs one car, which gives the 39 below, still
    // far from the range that pulses.
    EXPECT_EQ(budget->count.get()->text, "40");
    Crash();
    Step();
    EXPECT_EQ(budget->count.get()->text, "39");
    EXPECT_FALSE(budget->pulsing());

    // Starting from 3 lets three crashes walk through 2, 1 and 0 without playing the other 36
    // cars.
    game()->carCount = 3;
    struct Row {
        int left;
        bool pulses;
    };
    for (const Row row : {Row{2, true}, Row{1, true}, Row{0, false}}) {
        SCOPED_TRACE(row.left);
        Crash();
        // Fatal, because the text and pulse expected below mean nothing if the crash did not cost
        // exactly one car.
        ASSERT_EQ(game()->carCount, row.left);
        Step(2);
        EXPECT_EQ(budget->count.get()->text, std::to_string(row.left));
        EXPECT_EQ(budget->pulsing(), row.pulses);
    }
    // A continue refills the budget and the pulse stops.
    game()->ContinueGame();
    Step();
    EXPECT_EQ(budget->count.get()->text, "40");
    EXPECT_FALSE(budget->pulsing());
    // The exact scale of 1 shows that a pulse stopped partway leaves no enlarged or shrunken
    // counter behind.
    EXPECT_EQ(budget->transform()->localScale(), engine::Vec3(1));
}

// Covers both sources of insets: the settings file, by device kind, and a typed text. In both a
// refused value must leave the caller's insets as they were.
TEST(SafeAreaSetting, PhoneDefaultsAndTriedInsetsAreRangeChecked) {
    engine::Settings settings;
    std::string error;
    ASSERT_TRUE(settings.Load(engine::Settings::DefaultsPath(TB_SOURCE_DIR "/assets"), "", error));
    // The desktop insets start at 1 so that the zeros expected below can only come from the call
    // having written them.
    engine::SafeInsets desktop{1, 1, 1, 1}, phone;
    ASSERT_TRUE(content::SafeAreaFromSettings(settings, "desktop", desktop, error)) << error;
    EXPECT_EQ(desktop, engine::SafeInsets{});
    for (const char* kind : {"android", "ios"}) {
        ASSERT_TRUE(content::SafeAreaFromSettings(settings, kind, phone, error)) << error;
        EXPECT_GT(phone.top, 0) << kind;
        EXPECT_GT(phone.bottom, 0) << kind;
    }

    engine::Settings bad;
    // A top inset of 0.9 is out of range although the other three values are fine. The error has
    // to name the full key, so that whoever edits the settings can find it.
    ASSERT_TRUE(bad.LoadText(
        "[safe_area.android]\ntop = 0.9\nbottom = 0.0\nleft = 0.0\nright = 0.0\n", "", error));
    engine::SafeInsets kept{0.1f, 0.1f, 0, 0};
    EXPECT_FALSE(content::SafeAreaFromSettings(bad, "android", kept, error));
    EXPECT_NE(error.find("safe_area.android.top"), std::string::npos) << error;
    // The earlier 0.1 values survive, so a bad section does not half-overwrite the insets.
    EXPECT_EQ(kept, (engine::SafeInsets{0.1f, 0.1f, 0, 0}));

    struct Row {
        const char* text;
        bool ok;
    };
    // Exactly four numbers are needed, and spaces around them are fine. 0.4 passes while 0.5 and
    // -0.1 are refused. "nan" needs a rule of its own: comparisons such as below zero or above a
    // limit are false for it, so a plain range test could let it through.
    for (const Row row :
         {Row{"0.05,0.03,0,0", true}, Row{" 0.1, 0.2 ,0.3,0.4", true}, Row{"0.05,0.03,0", false},
          Row{"0.05,0.03,0,0,0", false}, Row{"0.5,0,0,0", false}, Row{"-0.1,0,0,0", false},
          Row{"a,0,0,0", false}, Row{"nan,0,0,0", false}, Row{"", false}}) {
        SCOPED_TRACE(row.text);
        // The small non-zero start values reveal a parser that writes the first fields before it
        // meets the bad one, as "0.05,0.03,0" could provoke.
        engine::SafeInsets out{0.01f, 0.01f, 0.01f, 0.01f};
        EXPECT_EQ(content::ParseSafeArea(row.text, out, error), row.ok) << error;
        if (!row.ok) {
            EXPECT_EQ(out, (engine::SafeInsets{0.01f, 0.01f, 0.01f, 0.01f}));
        }
    }
}

// Plays the same path for each phone kind: menu, overlay and coins, then the lose panel, measuring
// each panel while it is up. Each kind gets its own engine run.
TEST_F(PlayFeelTest, NoElementOfTheHudOrMenuCrossesThePhoneInsets) {
    engine::Settings settings;
    std::string error;
    ASSERT_TRUE(settings.Load(engine::Settings::DefaultsPath(TB_SOURCE_DIR "/assets"), "", error));
    for (const char* kind : {"android", "ios"}) {
        SCOPED_TRACE(kind);
        engine::SafeInsets insets;
        ASSERT_TRUE(content::SafeAreaFromSettings(settings, kind, insets, error));
        // The screen's insets are the run's: they are set once the engine runs.
        Start();
        Screen::SetSafeInsets(insets);
        const float w = static_cast<float>(Screen::width()),
                    h = static_cast<float>(Screen::height());
        // The insets are fractions of the screen, turned here into pixels. With a top of 0.1 and a
        // bottom of 0.05 on a screen 1000 high, the safe area starts at 100 and is 1000 * 0.85 =
        // 850 high.
        const engine::UiRect safe{insets.left * w, insets.top * h,
                                  w * (1 - insets.left - insets.right),
                                  h * (1 - insets.top - insets.bottom)};
        // Compares the graphics under a panel with the safe rectangle, one edge at a time, so a
        // failure names the panel, the element and the side that sticks out.
        auto inside = [&safe](engine::Transform* root, const char* what) {
            int checked = 0;
            for (engine::Graphic* g :
                 root->gameObject()->GetComponentsInChildren<engine::Graphic>(false)) {
                const engine::UiRect r = engine::RectTransform::Of(g->gameObject())->screenRect();
                ++checked;
                // Half a pixel of slack on each side absorbs rounding in the layout, while an
                // overlap of a whole pixel still fails.
                EXPECT_GE(r.xMin(), safe.xMin() - 0.5f) << what << " " << g->gameObject()->name();
                EXPECT_GE(r.yMin(), safe.yMin() - 0.5f) << what << " " << g->gameObject()->name();
                EXPECT_LE(r.xMax(), safe.xMax() + 0.5f) << what << " " << g->gameObject()->name();
                EXPECT_LE(r.yMax(), safe.yMax() + 0.5f) << what << " " << g->gameObject()->name();
            }
            // Without this minimum a panel that yields no graphics would pass, since the loop
            // above would have nothing to check.
            EXPECT_GE(checked, 3) << what;
        };
        Step(2);
        inside(game()->mainMenuPanel->transform(), "menu");
        game()->HideAndPlay();
        Run(0.6);
        inside(game()->mainOverlayPanel->transform(), "overlay");
        inside(game()->coinsParent->transform(), "coins");
        Lose();
        Run(3);
        inside(game()->losePanel->transform(), "lose panel");
        // Ends this run, so that Start() at the top of the loop begins a new one for the next kind
        // rather than continuing from the lose panel.
        engine_.reset();
    }
}

// Walks one car through the states that silence the drone and back again. The count must be
// exactly 1 after each return, so a drone that is restarted without the old one being stopped
// would show up as 2.
TEST_F(PlayFeelTest, TheDroneStopsWhenNoCarDrivesOnTheLosePanelAndInTheMenu) {
    Play();
    const char* drone = "drive";
    game()->SpawnCar();
    game()->DriveCar();
    Step();
    EXPECT_EQ(Voices(drone, false), 1);

    // Lost: play freezes under the lose panel.
    Lose();
    Step();
    EXPECT_EQ(Voices(drone, false), 0);
    game()->ContinueGame();
    Step();
    EXPECT_EQ(Voices(drone, false), 1) << "the car drives on after a continue";

    game()->ShowMainMenu(true);
    Step();
    EXPECT_EQ(Voices(drone, false), 0);
    game()->HideAndPlay();
    Run(0.5);  // the menu fades out first
    EXPECT_EQ(Voices(drone, false), 1);
    // Neither the menu nor the lose panel is up here; an empty car count alone has to stop the
    // drone within a step.
    game()->carsInLevel = 0;
    Step();
    EXPECT_EQ(Voices(drone, false), 0);
}

TEST_F(PlayFeelTest, AWonStageSaysSoWithItsOwnSoundAndCoinTally) {
    Play();
    ParkedCar(0);
    Step();
    // Coins that land during the stage are its tally.
    CurrentCarManager::Instance()->SetPoints(CurrentCarManager::Instance()->points() + 30);
    game()->FinishParking();
    Run(0.1);
    // Checked 0.1 seconds after the win, while the short sound is still among the playing voices.
    // A later check could miss it after it has ended.
    EXPECT_EQ(Voices("stagewon", true), 1);
    EXPECT_EQ(Voices("boom", true), 0);
    content::StageBanner* banner = Banner();
    ASSERT_NE(banner, nullptr);
    // The banner is read 1.6 seconds after the win, when it must be almost opaque, and again at
    // 4.6 seconds, when it must be fully gone.
    Run(1.5);
    EXPECT_EQ(banner->title.get()->text, "STAGE CLEAR!");
    // The tally is the gain during the stage and not the balance. The points were raised by 30
    // from whatever they were, so "+30" holds for a non-zero starting balance too.
    EXPECT_EQ(banner->tally.get()->text, "+30 coins");
    EXPECT_GT(banner->group.get()->alpha, 0.9f);
    Run(3);
    EXPECT_EQ(banner->group.get()->alpha, 0);

    // The third stage completes the displayed level.
    game()->activeLevel = 2;
    game()->FinishParking();
    Run(0.5);
    // activeLevel counts stages from 0, and three stages make one displayed level. Stages 0, 1 and
    // 2 therefore belong to level 1, and finishing stage 2 changes the banner from the stage text
    // to the level text.
    EXPECT_EQ(banner->title.get()->text, "LEVEL 1 CLEAR!");
}

TEST_F(PlayFeelTest, ALostAttemptHasItsOwnSound) {
    Play();
    Lose();
    Step();
    EXPECT_EQ(Voices("lost", true), 1);
    // Counting this clip as well catches a defeat that plays it beside its own sound.
    EXPECT_EQ(Voices("boom", true), 0);
}

TEST_F(PlayFeelTest, TheSignalAndTheBarrierSoundAndShowTheirChanges) {
    Play();
    Step();
    // Fetches the material anew at each call, so a change that swaps the lens material is seen as
    // well as one that recolours it. ASSERT cannot be used in a lambda that returns a value, hence
    // EXPECT followed by a null check.
    auto lensOf = [this] {
        engine::Transform* lens =
            platform()->transform()->Find("OriginalPlatform/Signal/SignalLamp/Lens");
        EXPECT_NE(lens, nullptr);
        return lens ? lens->gameObject()->GetComponent<engine::MeshRenderer>()->sharedMaterial()
                    : nullptr;
    };
    const content::ContentData& data = content::Content();
    // The crossing zone sets the light as trains come and go: start from the other state.
    const int now = game()->greenLight->IsKeywordEnabled("_EMISSION") ? 1 : 0;
    // Each entry differs from the state before it, so all three are real changes. If the light
    // starts green, now is 1 and the order is 0, 1, 0: red, green, red.
    for (int state : {1 - now, now, 1 - now}) {
        SCOPED_TRACE(state);
        // The first and third changes play the same clip, and the earlier voice may still be
        // sounding. Counting before and expecting one more works in either case.
        const int before = Voices(state ? "signal-green" : "signal-red", true);
        game()->SetLight(state);
        Step();
        EXPECT_EQ(lensOf()->color(), data.Color(state ? "signalGreen" : "signalRed"));
        EXPECT_EQ(Voices(state ? "signal-green" : "signal-red", true), before + 1);
    }
    // The same state again is no change to hear.
    const char* same = now ? "signal-red" : "signal-green";
    // The loop ended in state 1 - now, so this is the clip of the current state: red if the light
    // was green at first. Setting that state again must add no voice.
    const int heard = Voices(same, true);
    game()->SetLight(1 - now);
    Step();
    EXPECT_EQ(Voices(same, true), heard);

    // Holding the press opens the barrier and letting go closes it. Both inputs are scheduled 0.05
    // seconds ahead, well inside the 0.2 seconds run after each.
    Script().PressAt(engine::Time::timeAsDouble() + 0.05, {270, 600});
    Run(0.2);
    EXPECT_EQ(Voices("barrier-open", true), 1);
    Script().ReleaseAt(engine::Time::timeAsDouble() + 0.05, {270, 600});
    Run(0.2);
    EXPECT_EQ(Voices("barrier-close", true), 1);
}

TEST_F(PlayFeelTest, TheHeardTrainRumblesAsTheSoundFileSays) {
    // A designer's sound file points the trains' event at another clip, more quietly.
    std::filesystem::create_directories(assetsDir_ + "/content");
    // Has to be on disk before Play() starts the game, so that it is there when the sounds are
    // loaded. It names the train event and no other.
    gptest::WriteFile(assetsDir_ + "/content/sounds.json",
                      R"({"events": {"train": {"file": "sounds/boom.wav", "volume": 0.2}}})");
    Play();
    EXPECT_NEAR(LoopVolume("boom"), 0.2f, 1e-4f);
    EXPECT_EQ(LoopVolume("train"), -1) << "the template's own clip is gone";
    EXPECT_EQ(Voices("boom", false), 1) << "only the first train of the stage is heard";
}

TEST_F(PlayFeelTest, TheCameraWhooshesOnToTheNextStageAndNotOutOfTheMenu) {
    Play();
    Run(0.5);
    EXPECT_EQ(Voices("whoosh", true), 0) << "the first flight, out of the menu, is the play's";
    game()->FinishParking();
    // Silent through the stage-won sequence; the whoosh goes with the camera.
    const double until = engine::Time::timeAsDouble() + 6;
    // Steps frame by frame to stop at the first frame in which the camera moves. The six-second
    // limit keeps the loop from running forever if the flight never starts; the ASSERT after it
    // tells the two ways out apart.
    while (!game()->isCameraMoving && engine::Time::timeAsDouble() < until) {
        ASSERT_EQ(Voices("whoosh", true), 0);
        Step();
    }
    ASSERT_TRUE(game()->isCameraMoving);
    Step();
    EXPECT_EQ(Voices("whoosh", true), 1);
    // By now the flight is over and its sound has ended. A second whoosh started during or after
    // the flight would still be counted.
    Run(1.2);
    EXPECT_FALSE(game()->isCameraMoving);
    EXPECT_EQ(Voices("whoosh", true), 0) << "one whoosh a flight";
}

TEST_F(PlayFeelTest, EveryControlOfTheRatingPopupClicksEvenAsThePopupGoes) {
    // Five stars open the store: logged, never started from a test.
    engine::PlatformConfig pc;
    pc.dataDir = dataDir_;
    pc.assetsDir = assetsDir_;
    pc.startPrograms = false;
    engine::Platform::Configure(pc);
    RegisterRateUSPopupTemplate();
    Play();
    using RateUsSystem::RateUS;
    // The popup is opened three times below, which needs the once-only rule switched off.
    RateUS::ShowOnce = false;
    // Taps the middle of a control as a player would, through the input script and not by calling
    // its handler. The tap is set for the next frame, and two steps make sure that frame has run
    // before the caller counts clicks.
    auto tap = [this](engine::Component* control) {
        ASSERT_NE(control, nullptr);
        const engine::Vec2 at =
            engine::RectTransform::Of(control->gameObject())->screenRect().center();
        Script().TapAtFrame(engine::Time::frameCount() + 1, at);
        Step(2);
    };
    auto open = [this] {
        RateUS::ShowRatePopup();
        // At 60 steps a second, 110 steps take about 1.8 seconds, enough to pass the 1.5.
        Step(110);  // real seconds: the close control shows after 1.5
        return RateUS::Popup();
    };
    RateUsSystem::RateUIController* popup = open();
    ASSERT_NE(popup, nullptr);
    struct Row {
        const char* what;
        std::function<engine::Component*()> control;
    };
    // The controls are looked up when their row runs, through the current popup. The order
    // matters: Stars counts from 0, so Stars[2] sets three stars, and the rate button then leads
    // to the thanks and not to the store.
    const Row rows[] = {
        {"a star", [&] { return popup->Stars[2].get(); }},
        {"the rate button, three stars: thanks", [&] { return popup->Rate.get(); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        const int before = Voices("click", true);
        tap(row.control());
        EXPECT_EQ(Voices("click", true), before + 1);
    }
    Step(120);  // the thanks, then the popup closes
    popup = open();
    ASSERT_NE(popup, nullptr);
    int before = Voices("click", true);
    tap(popup->Close.get());
    EXPECT_EQ(Voices("click", true), before + 1) << "the close button";

    // Five stars: the popup is destroyed at once, its click plays on.
    Step(30);
    popup = open();
    ASSERT_NE(popup, nullptr);
    // A weak reference turns null when its object is destroyed, so it can be asked after the tap.
    // The raw popup pointer would dangle by then.
    engine::Weak<engine::GameObject> popupObject(popup->gameObject());
    before = Voices("click", true);
    // No star is tapped on this popup, so the button acts on the rating the popup opens with.
    tap(popup->Rate.get());
    EXPECT_FALSE(popupObject.get());
    // The popup object is already gone, yet the click must be among the playing voices. A sound
    // tied to a source on the popup would have been cut off with it.
    EXPECT_EQ(Voices("click", true), before + 1);
}

TEST_F(PlayFeelTest, ALaterLevelHasTheSceneryOfItsBand) {
    // Stage 15 is displayed level 6, the first of the second band.
    Play(15);
    const content::ContentData& data = content::Content();
    const std::string band = data.BandFor(6).name;
    // If levels 1 and 6 shared a band, the checks below could pass without the scenery having
    // changed at all.
    ASSERT_NE(band, data.BandFor(1).name);
    auto* look = platform()->gameObject()->GetComponent<content::PlatformLook>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->band(), band);
    engine::Transform* deck = platform()->transform()->Find("OriginalPlatform/PlatformBody/Deck");
    ASSERT_NE(deck, nullptr);
    EXPECT_EQ(deck->gameObject()->GetComponent<engine::MeshRenderer>()->mesh()->name(),
              "deck-" + band);
    // The stages to come take their sky from the band's set.
    const content::SkySet* sky = data.Sky(data.BandFor(6).sky);
    ASSERT_NE(sky, nullptr);
    ASSERT_FALSE(game()->topColors.empty());
    // The top colours must begin with the first half of the band's first colour pair, which ties
    // the game's sky list to this band's set and its order.
    EXPECT_EQ(game()->topColors.front(), sky->pairs.front().first);
}

}  // namespace
