// The module with its views on a headless engine: showing the built-in promos, the click that
// opens the store link and closes, hiding, the close button's delay, the fade, colours, the
// header, the sound switch, and what is ignored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "content/PromoTemplates.h"
#include "crosspromo/CrossPromo.h"
#include "crosspromo/CrossPromoControllers.h"
#include "crosspromo/LoadController.h"
#include "crosspromo/UI/PromoViews.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/platform/Files.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "promo_test_util.h"
#include "standins/PluginStandin.h"

namespace {

using CrossPromoSystem::AdData;
using CrossPromoSystem::CROSS_TYPE;
using CrossPromoSystem::CrossPromo;
using namespace CrossPromoSystem::UI;
using promotest::PromoLog;
using promotest::PromoRun;

// Records the module's events by name, in the order they fire. Each test makes its PromoRun as a
// local, so the run shuts down before these members go, and an event fired during shutdown still
// finds a live list.
class ViewsTest : public ::testing::Test {
protected:
    // Views are instantiated from templates found by name, so the templates have to be registered
    // before a test makes one.
    void SetUp() override { RegisterPromoTemplates(); }
    // Listens to the module's events of the run just started: they are the run's own.
    void Listen() {
        Record(CrossPromo::OnInterstitialLoaded, "InterLoaded");
        Record(CrossPromo::OnInterstitialFailedLoad, "InterFailed");
        Record(CrossPromo::OnInterstitialShow, "InterShow");
        Record(CrossPromo::OnInterstitialClick, "InterClick");
        Record(CrossPromo::OnInterstitialClose, "InterClose");
        Record(CrossPromo::OnVideoIncutLoaded, "IncutLoaded");
        Record(CrossPromo::OnVideoInCutShow, "IncutShow");
        Record(CrossPromo::OnVideoInCutClick, "IncutClick");
        Record(CrossPromo::OnVideoInCutClose, "IncutClose");
    }
    template <class Event>
    void Record(Event& event, std::string name) {
        // The lambda keeps its own copy of the name but points to this fixture, and the
        // subscription is stored beside the list it writes to.
        handlers.push_back(event.Subscribe([this, name] { events.push_back(name); }));
    }
    static engine::CanvasGroup* Group(engine::Component* view) {
        return view->gameObject()->GetComponent<engine::CanvasGroup>();
    }
    // Invokes the click handler directly, with no pointer or raycast involved. It requires the
    // control to be active but not visible, so a close button that is still transparent can be
    // pressed. A failed assertion leaves only this helper; the test goes on.
    static void Press(engine::Component* c) {
        ASSERT_TRUE(c->gameObject()->activeInHierarchy()) << "pressed a hidden control";
        c->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
    }
    // The close button fades through its own image colour, separately from the alpha of the group
    // that fades the whole view.
    static float CloseAlpha(InterstitiaAdUI* view) {
        return view->closeButton()->gameObject()->GetComponent<engine::Image>()->color.a;
    }
    // Needs FirstPreloadLocal set, as PromoRun leaves it: the built-in promo then counts as loaded
    // straight after the request, with no frame between. Listen must have been called first, or
    // the wait for InterShow runs to its limit.
    InterstitiaAdUI* ShowBuiltInInterstitial(PromoRun& run) {
        CrossPromo::Init();
        CrossPromo::RequestInterstitial();
        EXPECT_TRUE(CrossPromo::InterstitialLoaded());
        CrossPromo::ShowInterstitial();
        EXPECT_TRUE(run.StepUntil([&] { return Has("InterShow"); }));
        return CrossPromo::interstitial()->ui();
    }
    // Stays true once the event has been recorded, so a test that waits for a later one of the
    // same name has to clear the list first.
    bool Has(const std::string& e) const {
        return std::find(events.begin(), events.end(), e) != events.end();
    }

    tbtest::TempDir dir;
    std::vector<std::string> events;
    std::vector<engine::Subscription> handlers;
};

// On a simulated phone the store link lands in the plug-in's event file.
TEST_F(ViewsTest, ClickOnTheInterstitialOpensTheStoreLinkThenCloses) {
    PromoRun run(dir.path(), "", "en_US.UTF-8", engine::PlatformKind::Android);
    Listen();
    auto standin = standins::PluginStandin::Install();
    PromoLog log;
    InterstitiaAdUI* view = ShowBuiltInInterstitial(run);
    ASSERT_TRUE(view);
    EXPECT_TRUE(CrossPromo::InterstitiaIsShown());
    EXPECT_TRUE(log.Has("CROSS PROM: INTER: SHOWED: Tollbrook"));
    // Dropping what the show recorded lets the lists below be compared whole, so an extra line or
    // event from the click fails the test too.
    log.lines.clear();
    events.clear();

    Press(view->clickablePanel());
    // No frame is stepped after the press: the click, the close and the hiding all happen inside
    // the button's handler, with the click reported before the close.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"CROSS PROM: INTER: CLICKED: Tollbrook",
                                                   "CROSS PROM: INTER: CLOSED: Tollbrook"}));
    EXPECT_EQ(events, (std::vector<std::string>{"InterClick", "InterClose"}));
    EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
    EXPECT_EQ(Group(view)->alpha, 0);
    EXPECT_FALSE(Group(view)->blocksRaycasts);
    EXPECT_FALSE(view->videoViewer()->player()->isPlaying());

    standin->Flush();
    const std::string file = promotest::ReadFile(standin->EventsPath());
    EXPECT_NE(file.find("\"method\":\"OpenURL\""), std::string::npos) << file;
    // The equals sign inside the referrer is written %3D, so utm_source=crosspromo stays the value
    // of one parameter, while the bare & starts device_id.
    EXPECT_NE(file.find("market://details?id=com.tollbrook.game&referrer=utm_source%3Dcrosspromo"
                        "&device_id=" +
                        engine::Platform::DeviceId()),
              std::string::npos)
        << file;
    engine::Platform::SetUrlRecorder(nullptr);
    engine::JavaBridge::Install(nullptr);
}

// Invisible until the video plays, then a fade in game time; the close button is pressable at
// once but stays transparent for its delay in game time, then fades in over half a real second.
TEST_F(ViewsTest, InterstitialFadesInAndItsCloseButtonWaitsInGameTime) {
    PromoRun run(dir.path(), "");
    Listen();
    CrossPromo::Init();
    CrossPromo::RequestInterstitial();
    // Taken before the show call because the close button's delay is measured from here and not
    // from the InterShow event, which comes only after the video has been prepared.
    const double showCalledAt = engine::Time::timeAsDouble();
    CrossPromo::ShowInterstitial();
    InterstitiaAdUI* view = CrossPromo::interstitial()->ui();
    ASSERT_TRUE(view);
    EXPECT_EQ(Group(view)->alpha, 0);  // preparing
    ASSERT_TRUE(run.StepUntil([&] { return Has("InterShow"); }));
    EXPECT_TRUE(Group(view)->blocksRaycasts);
    EXPECT_LT(Group(view)->alpha, 1);
    // The alpha gains 8/60, about 0.133, a frame: 7 frames give 0.93, and the 8th reaches the
    // limit of 1.
    run.Step(8);  // 8 per second at 60 frames a second: 0.125 s
    EXPECT_EQ(Group(view)->alpha, 1);
    EXPECT_TRUE(view->closeButton()->gameObject()->activeInHierarchy());
    EXPECT_EQ(CloseAlpha(view), 0);

    // At scale 0 game time stands still while frames go on. The 400 frames are about 6.7 s of
    // unscaled time, over twice the delay, so a delay counted in real time would show here.
    engine::Time::setTimeScale(0);
    run.Step(400);  // far past the delay in real time
    EXPECT_EQ(CloseAlpha(view), 0);
    engine::Time::setTimeScale(1);
    ASSERT_TRUE(run.StepUntil([&] { return CloseAlpha(view) > 0; }));
    // The delay is 3 s. The lower bound allows only for rounding, the upper one for three frames
    // of 1/60 s, as the change is seen only at the end of a frame.
    EXPECT_GE(engine::Time::timeAsDouble() - showCalledAt, 3.0 - 1e-6);
    EXPECT_LT(engine::Time::timeAsDouble() - showCalledAt, 3.0 + 0.05);
    // 15 frames are 0.25 s, about half of the fade, so the alpha must lie strictly between the
    // ends. With the next 20 it is 35 frames, or 0.58 s, past the full half second.
    run.Step(15);
    EXPECT_GT(CloseAlpha(view), 0.3f);
    EXPECT_LT(CloseAlpha(view), 1);
    run.Step(20);
    EXPECT_EQ(CloseAlpha(view), 1);

    // The close button closes, with the close event and no click.
    events.clear();
    Press(view->closeButton());
    EXPECT_EQ(events, (std::vector<std::string>{"InterClose"}));
}

TEST_F(ViewsTest, PausedGameHoldsTheFadeIn) {
    PromoRun run(dir.path(), "");
    Listen();
    CrossPromo::Init();
    CrossPromo::RequestInterstitial();
    // Paused before the show call, so no game time passes between the video starting and the check
    // below.
    engine::Time::setTimeScale(0);
    CrossPromo::ShowInterstitial();
    ASSERT_TRUE(run.StepUntil([&] { return Has("InterShow"); }));  // the video plays in real time
    // One second of frames, eight times what the fade needs when time runs.
    run.Step(60);
    InterstitiaAdUI* view = CrossPromo::interstitial()->ui();
    EXPECT_EQ(Group(view)->alpha, 0);
    EXPECT_TRUE(view->videoViewer()->player()->isPlaying());
    engine::Time::setTimeScale(1);
    // 9 frames are 0.15 s, just over the 0.125 s of the fade. It starts from 0 now, so the paused
    // frames have not been made up for.
    run.Step(9);
    EXPECT_EQ(Group(view)->alpha, 1);
}

TEST_F(ViewsTest, WhatCannotBeShownIsIgnoredAndHidingTellsOnlyTheInCut) {
    PromoRun run(dir.path(), "");
    Listen();
    PromoLog log;
    CrossPromo::Init();
    // A copy of the log after the first Init; the second Init must add nothing to it.
    const std::vector<std::string> once = log.lines;
    EXPECT_EQ(once.back(), "CROSS PROM: INITED");
    CrossPromo::Init();
    EXPECT_EQ(log.lines, once);

    // A show with nothing loaded is dropped, not queued: the requests further down must produce
    // exactly one InterShow, from the shows that follow them.
    CrossPromo::ShowInterstitial();  // nothing loaded
    CrossPromo::ShowVideoInCut();
    bool prepared = false;
    CrossPromo::PrepareInterstitial([&] { prepared = true; });
    // Half a second of frames, so that a callback or event arriving late would still be caught by
    // the checks below.
    run.Step(30);
    EXPECT_FALSE(prepared);
    EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
    EXPECT_TRUE(events.empty());

    CrossPromo::RequestInterstitial();
    CrossPromo::RequestVideoInCut();
    CrossPromo::ShowInterstitial();
    CrossPromo::ShowInterstitial();  // already showing
    CrossPromo::ShowVideoInCut();
    ASSERT_TRUE(run.StepUntil([&] { return Has("InterShow") && Has("IncutShow"); }));
    // Gives a second show the time to report itself before the events are counted.
    run.Step(10);
    EXPECT_EQ(std::count(events.begin(), events.end(), "InterShow"), 1);
    EXPECT_EQ(
        std::count(log.lines.begin(), log.lines.end(), "CROSS PROM: INTER: SHOWED: Tollbrook"), 1);

    events.clear();
    log.lines.clear();
    CrossPromo::HideInterstitial();
    CrossPromo::HideVideoInCut();
    // Hiding the interstitial writes its log line but raises no event, while hiding the in-cut
    // raises its close event. Code that waits for OnInterstitialClose is therefore not released by
    // HideInterstitial.
    EXPECT_EQ(events, (std::vector<std::string>{"IncutClose"}));
    EXPECT_EQ(log.lines,
              (std::vector<std::string>{"CROSS PROM: INTER: HIDED", "CROSS PROM: INCUT: HIDED"}));
    EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
    EXPECT_FALSE(CrossPromo::VideoIncutIsShown());
    CrossPromo::HideVideoInCut();  // not showing: nothing
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(ViewsTest, ClickOnTheInCutOpensTheLinkAndItStays) {
    PromoRun run(dir.path(), "");
    Listen();
    PromoLog log;
    CrossPromo::Init();
    CrossPromo::RequestVideoInCut();
    // Set before the show. The first pair comes back as the panel's anchored position and the
    // second as its size.
    CrossPromo::SetVideoInCutPosition({-200, 300}, {360, 800}, {1, 0}, {1, 0});
    CrossPromo::ShowVideoInCut();
    ASSERT_TRUE(run.StepUntil([&] { return Has("IncutShow"); }));
    VideoIncutAdUI* view = CrossPromo::videoIncut()->ui();
    auto* panel = engine::RectTransform::Of(view->clickablePanel()->gameObject());
    EXPECT_EQ(panel->sizeDelta(), engine::Vec2(360, 800));
    EXPECT_EQ(panel->anchoredPosition(), engine::Vec2(-200, 300));
    EXPECT_EQ(view->gameName()->text, "Tollbrook");
    EXPECT_EQ(view->playText()->text, "PLAY");
    EXPECT_TRUE(view->header()->IsShown);
    // The header may show any one of its titles, so the test asks only that the text is in the
    // list.
    const auto& titles = view->header()->texts();
    EXPECT_NE(std::find(titles.begin(), titles.end(),
                        view->header()->gameObject()->GetComponent<engine::Text>()->text),
              titles.end());
    log.lines.clear();
    events.clear();
    Press(view->clickablePanel());
    // Unlike the interstitial, a click here gives no closed line and no close event, and the
    // in-cut still counts as shown.
    EXPECT_EQ(log.lines, (std::vector<std::string>{"CROSS PROM: INCUT: CLICKED: Tollbrook"}));
    EXPECT_EQ(events, (std::vector<std::string>{"IncutClick"}));
    EXPECT_TRUE(CrossPromo::VideoIncutIsShown());
    // No frame has been stepped since the show event, so full alpha is not asked for.
    EXPECT_EQ(Group(view)->alpha > 0, true);
}

// Promos from the endpoint, with their videos downloaded and checked.
class ServedViewsTest : public ViewsTest {
protected:
    // Loads both kinds from the server; false when either load fails.
    bool LoadBoth(PromoRun& run) {
        // Has to come after the run is constructed, because the constructor sets the flag to true.
        // Cleared, it makes the first requests go to the server instead of the built-in promo.
        CrossPromo::FirstPreloadLocal = false;
        CrossPromo::Init();
        CrossPromo::RequestInterstitial();
        CrossPromo::RequestVideoInCut();
        // A failed load leaves its flag false, so it appears here as the wait running out.
        return run.StepUntil(
            [] { return CrossPromo::InterstitialLoaded() && CrossPromo::VideoIncutLoaded(); });
    }
    // A fixture member, so it outlives the test's run and is still there while the module shuts
    // down.
    promotest::PromoServer server;
};

// A promo that passed its load but whose file no longer plays when shown ends as closed: the
// close events fire (so whatever waits for them goes on), it no longer counts as loaded, and its
// file is dropped, so the next request downloads it again.
TEST_F(ServedViewsTest, PromoWhoseVideoCannotPlayEndsAsClosed) {
    server.SetCatalogue(promotest::Catalogue("7", server.VideoUrl("rr.mp4")));
    PromoRun run(dir.path(), server.BaseUrl());
    Listen();
    ASSERT_TRUE(LoadBoth(run));
    // The paths are copied now because the failed show below drops the loaded promos, and the test
    // still has to look for their files afterwards.
    const std::string inter = CrossPromo::loadController()->InterstitialData->LocalVideoPath;
    const std::string incut = CrossPromo::loadController()->VideoIncutData->LocalVideoPath;
    for (const std::string& file : {inter, incut})
        engine::Files::WriteText(file, "damaged after the load");
    PromoLog log;
    events.clear();
    CrossPromo::ShowInterstitial();
    CrossPromo::ShowVideoInCut();
    ASSERT_TRUE(run.StepUntil([&] { return Has("InterClose") && Has("IncutClose"); }));
    // The two videos fail independently, so the order of their events is not fixed; sorting makes
    // the comparison exact all the same.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"IncutClose", "InterClose"}));  // nothing shown
    // The two kinds log the same ending differently: the interstitial as closed, with the promo's
    // name, the in-cut as hidden, without one.
    EXPECT_TRUE(log.Has("CROSS PROM: INTER: CLOSED: Rail Rush"));
    EXPECT_TRUE(log.Has("CROSS PROM: INCUT: HIDED"));
    EXPECT_FALSE(log.Has("CROSS PROM: INTER: SHOWED: Rail Rush"));
    EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
    EXPECT_FALSE(CrossPromo::VideoIncutIsShown());
    EXPECT_FALSE(CrossPromo::InterstitialLoaded());
    EXPECT_FALSE(CrossPromo::VideoIncutLoaded());
    EXPECT_EQ(Group(CrossPromo::interstitial()->ui())->alpha, 0);
    // The files need not be gone at the moment the close events fire, so their removal is waited
    // for.
    ASSERT_TRUE(run.StepUntil(
        [&] { return !engine::Files::Exists(inter) && !engine::Files::Exists(incut); }));

    // Nothing to show now; the next request fetches the video again and it plays.
    CrossPromo::ShowInterstitial();
    run.Step(5);
    EXPECT_FALSE(CrossPromo::InterstitiaIsShown());
    CrossPromo::RequestInterstitial();
    ASSERT_TRUE(run.StepUntil([] { return CrossPromo::InterstitialLoaded(); }));
    // LoadBoth fetched the video twice, once for each kind although both name the same URL, and
    // the request just made is the third.
    EXPECT_EQ(server.VideoRequests("rr.mp4"), 3);
    CrossPromo::ShowInterstitial();
    ASSERT_TRUE(run.StepUntil([&] { return Has("InterShow"); }));
}

// Only the built-in promo's own video is a resource: a served promo whose id and name hold
// "LocalAd" plays from its file.
TEST_F(ServedViewsTest, PromoNamedLikeTheBuiltInOnePlaysFromItsFile) {
    server.SetCatalogue(
        promotest::Catalogue("LocalAd", server.VideoUrl("la.mp4"), {"EN"}, "LocalAd Racer"));
    PromoRun run(dir.path(), server.BaseUrl());
    Listen();
    PromoLog log;
    ASSERT_TRUE(LoadBoth(run));
    CrossPromo::ShowInterstitial();
    CrossPromo::ShowVideoInCut();
    ASSERT_TRUE(run.StepUntil([&] { return Has("InterShow") && Has("IncutShow"); }));
    EXPECT_TRUE(log.Has("CROSS PROM: INTER: SHOWED: LocalAd Racer"));
    // The server sends the same clip that the built-in promo plays, so the picture could not tell
    // the two apart; only the player's url shows which source was used.
    EXPECT_EQ(CrossPromo::interstitial()->ui()->videoViewer()->player()->url,
              CrossPromo::loadController()->InterstitialData->LocalVideoPath);
}

TEST_F(ViewsTest, InitTakesTheAppFactsAndThePlugInsDeviceIdOnAndroid) {
    // Set for both platforms, so the desktop round also proves that the hook is not used there.
    CrossPromo::AndroidDeviceId = [] { return std::string("plugin-device"); };
    for (auto kind : {engine::PlatformKind::Android, engine::PlatformKind::Desktop}) {
        // Each round gets a fresh data folder, declared before the run so that the run closes its
        // store before the folder goes.
        tbtest::TempDir data;
        PromoRun run(data.path(), "", "en_US.UTF-8", kind);
        CrossPromo::Init();
        EXPECT_EQ(CrossPromo::UniqueIdentifier, kind == engine::PlatformKind::Android
                                                    ? "plugin-device"
                                                    : engine::Platform::DeviceId());
        // These are the version and bundle id that PromoRun puts into the platform configuration.
        EXPECT_EQ(CrossPromo::AppVersion, "1.2.3");
        EXPECT_EQ(CrossPromo::Identifier, "com.tollbrook.game");
    }
    // The hook is static and would otherwise supply the device id in later tests.
    CrossPromo::AndroidDeviceId = nullptr;
}

// The views driven directly with promos of their own.
class ViewDirectTest : public ViewsTest {
protected:
    template <class View>
    View* Make(const char* name) {
        // Needs a live engine, so a test makes its PromoRun first. The view stands alone:
        // CrossPromo::Init is not called, and the results come through the view's own callbacks.
        engine::GameObject* root = engine::Template::Find(name).Instantiate();
        return root->GetComponent<View>();
    }
    static AdData Promo(std::string button, std::string label, std::vector<std::string> titles) {
        AdData d;
        d.Id = "1";
        d.Name = "Rail Rush";
        // The built-in clip, named as a resource without an extension, so these promos play with
        // no server or download.
        d.LocalVideoPath = "LocalAd/LocalVideo";
        d.VideoLoaded = true;
        d.BtnColor = std::move(button);
        d.BtnTxtColor = std::move(label);
        d.Title = std::move(titles);
        d.CallToAction = "INSTALL";
        return d;
    }
};

TEST_F(ViewDirectTest, ButtonColoursFallBackToWhiteAndBlack) {
    PromoRun run(dir.path(), "");
    auto* view = Make<InterstitiaAdUI>("Interstitial_Ad");
    struct Case {
        std::string button, label;
        engine::Color buttonColor, labelColor;
    };
    // Six digits are read in pairs, so 2E becomes 46/255. In the short forms each digit is
    // doubled: F00 is FF0000, and 0F08 is 00FF00 with alpha 88, about 0.53. Text that is not
    // hexadecimal, or has a length such as 2, counts as no colour, and so does empty text.
    const Case cases[] = {
        {"2E9E52", "FFFFFF", {0x2E / 255.0f, 0x9E / 255.0f, 0x52 / 255.0f, 1}, {1, 1, 1, 1}},
        {"", "", engine::Color::White(), engine::Color::Black()},
        {"zzzzzz", "12", engine::Color::White(), engine::Color::Black()},
        {"F00", "0F08", {1, 0, 0, 1}, {0, 1, 0, 0x88 / 255.0f}},
    };
    for (const Case& c : cases) {
        // Colours and label are set inside Show, before the video is ready, so no frame is stepped
        // in this loop.
        view->Show(Promo(c.button, c.label, {}), {});
        const engine::Color b = view->referButton()->color, l = view->referText()->color;
        EXPECT_NEAR(b.r, c.buttonColor.r, 1e-5) << c.button;
        EXPECT_NEAR(b.g, c.buttonColor.g, 1e-5) << c.button;
        EXPECT_NEAR(b.b, c.buttonColor.b, 1e-5) << c.button;
        EXPECT_NEAR(l.r, c.labelColor.r, 1e-5) << c.label;
        EXPECT_NEAR(l.a, c.labelColor.a, 1e-5) << c.label;
        EXPECT_EQ(view->referText()->text, "INSTALL");
        view->Hide();
    }
}

TEST_F(ViewDirectTest, SoundSwitchSetsTheVolumeAndItCarriesToTheNextPromo) {
    PromoRun run(dir.path(), "");
    auto* view = Make<InterstitiaAdUI>("Interstitial_Ad");
    bool shown = false;
    view->Show(Promo("", "", {}), [&] { shown = true; });
    ASSERT_TRUE(run.StepUntil([&] { return shown; }));
    engine::AudioSource* audio = view->videoViewer()->audioSource();
    ASSERT_TRUE(audio);
    // A new view starts muted, with the switch off and the volume at 0 to match.
    EXPECT_EQ(audio->volume(), 0);
    EXPECT_FALSE(view->musicButton()->IsOn());
    Press(view->musicButton());
    EXPECT_TRUE(view->musicButton()->IsOn());
    EXPECT_EQ(audio->volume(), 1);
    view->Hide();
    // Reset so that the wait below is for the second show and not satisfied by the first.
    shown = false;
    view->Show(Promo("", "", {}), [&] { shown = true; });
    ASSERT_TRUE(run.StepUntil([&] { return shown; }));
    // The choice belongs to the view and not to the promo: the source obtained during the first
    // show is still at full volume in the second.
    EXPECT_EQ(audio->volume(), 1);
    EXPECT_TRUE(view->musicButton()->IsOn());
    Press(view->musicButton());
    EXPECT_EQ(audio->volume(), 0);
}

TEST_F(ViewDirectTest, PreparedPromoShowsAtOnceAndAnEmptyTitleListStartsNoHeader) {
    PromoRun run(dir.path(), "");
    auto* view = Make<VideoIncutAdUI>("VideoIncut_Ad");
    bool prepared = false;
    // Preparing readies the video but leaves the view invisible; the callback marks the point from
    // which a show needs no waiting.
    view->PrepareVideo(Promo("", "", {}), [&] { prepared = true; });
    ASSERT_TRUE(run.StepUntil([&] { return prepared; }));
    EXPECT_TRUE(view->VideoPrepared());
    EXPECT_EQ(Group(view)->alpha, 0);
    bool shown = false;
    // The promo has the same contents as the prepared one, so Show starts the video and runs its
    // callback before it returns.
    view->Show(Promo("", "", {}), [&] { shown = true; });
    EXPECT_TRUE(shown);  // no frame waited for
    EXPECT_FALSE(view->header()->IsShown);
    EXPECT_TRUE(view->videoViewer()->player()->isPlaying());
}

// From scale 1 with the defaults each half of the pulse takes sqrt(3)/3 s of real time, also
// while the game is paused.
TEST_F(ViewDirectTest, ScalePulseGrowsToTheUniformPowerAndBackInRealTime) {
    PromoRun run(dir.path(), "");
    auto* go = engine::GameObject::Create("Pulse");
    // Nothing starts the pulse explicitly; adding the component is enough.
    auto* pulse = go->AddComponent<ScaleAnimation>();
    (void)pulse;
    engine::Time::setTimeScale(0);
    const double start = engine::Time::unscaledTimeAsDouble();
    // Negative means not seen yet. Each time is stored only once, so a further pulse within the
    // 120 frames can't overwrite it.
    double reachedTop = -1, backAtStart = -1;
    float peak = 1;
    // 120 frames are 2 s, enough for the two halves of about 0.577 s each, 1.155 s together.
    for (int i = 0; i < 120; ++i) {
        run.Step();
        const float x = go->transform()->localScale().x;
        peak = std::max(peak, x);
        // All three axes must match x in each frame, so the growth is uniform on the way as well
        // as at the top.
        EXPECT_EQ(go->transform()->localScale(), engine::Vec3(x));
        if (reachedTop < 0 && x >= 1.05f - 1e-6f) reachedTop = engine::Time::unscaledTimeAsDouble();
        // Counts only after the top has been reached, because the scale is also 1 at the start.
        if (reachedTop >= 0 && backAtStart < 0 && x <= 1 + 1e-6f)
            backAtStart = engine::Time::unscaledTimeAsDouble();
    }
    // Restored before the assertions, so a failed one can't leave time stopped.
    engine::Time::setTimeScale(1);
    EXPECT_NEAR(peak, 1.05f, 1e-5);
    ASSERT_GE(reachedTop, 0);
    ASSERT_GE(backAtStart, 0);
    // A crossing is noticed only at the end of a frame: 0.577 s is 34.6 frames and is seen at
    // frame 35, hence the tolerance of one frame.
    EXPECT_NEAR(reachedTop - start, std::sqrt(3.0) / 3, 1.0 / 60 + 1e-6);
    EXPECT_NEAR(backAtStart - reachedTop, std::sqrt(3.0) / 3, 1.0 / 60 + 1e-6);
}

TEST_F(ViewDirectTest, CorruptVideoNeverShowsTheView) {
    PromoRun run(dir.path(), "");
    engine::Files::WriteText(dir / "broken.mp4", "not a video");
    auto* view = Make<InterstitiaAdUI>("Interstitial_Ad");
    AdData promo = Promo("", "", {});
    promo.LocalVideoPath = dir / "broken.mp4";
    PromoLog promoLog;
    bool shown = false, failed = false;
    // Added before Show so that the failure can't be missed. The show callback is not used to
    // report failure; it must stay uncalled.
    view->OnVideoFailed.Add([&] { failed = true; });
    view->Show(promo, [&] { shown = true; });
    ASSERT_TRUE(run.StepUntil([&] { return failed; }));
    // Ten more frames after the failure, so that a late show would still be caught.
    run.Step(10);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(view->VideoPrepared());
    EXPECT_EQ(Group(view)->alpha, 0);
    EXPECT_FALSE(Group(view)->blocksRaycasts);
    EXPECT_TRUE(promoLog.lines.empty());  // no SHOWED
}

}  // namespace
