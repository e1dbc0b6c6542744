// The start-up from the first scene: nothing before the delay, then one load of the game scene
// behind the bar, the fade-out, session tracking and one unload of the first scene.
#include <gtest/gtest.h>

#include <vector>

#include "ads/Ads.h"
#include "ads/DefauldGlobalAdController.h"
#include "ads/GlobalAds.h"
#include "app/AppPreLoadingStart.h"
#include "app/AppStartHooks.h"
#include "app/PreLoadingUIController.h"
#include "base/ApplicationPauseHelper.h"
#include "content/AppPreLoadingScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/SceneService.h"
#include "engine/ui/Slider.h"
#include "sdk/Zelvane.h"
#include "session/SessionContoller.h"
#include "session/SessionLogger.h"
#include "tests/app/ShellTestSupport.h"

namespace {

// Loads the start scene and follows what it sets off through log lines, scene events and the
// progress bar. The fixture registers that scene and a bare "Game", and notes the name and time of
// each load and unload. It also puts a counter in place of the ad step, so a test that wants the
// real controller has to set the hook itself. From there each test only moves the clock, and the
// start-up has to do the rest.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAppPreLoadingScene();
        engine::SceneService::Register(
            "Game", [](engine::Scene&) { engine::GameObject::Create("GameRoot"); });
        engine::SceneService::sceneLoaded().Add([this](engine::Scene& s, engine::LoadSceneMode) {
            // The time is kept with the name so that the gap between the game's load and the first
            // scene's unload can be measured.
            loads.push_back({s.name(), engine::Time::timeAsDouble()});
        });
        engine::SceneService::sceneUnloaded().Add([this](engine::Scene& s) {
            unloads.push_back({s.name(), engine::Time::timeAsDouble()});
        });
        ads = 0;
        SceneSystem::AppStartHooks::InstallGlobalAdController = [this] { ++ads; };
    }
    void TearDown() override {
        // The hook is static and outlives the fixture, while the counter captures it; the default
        // goes back in before the next test.
        SceneSystem::AppStartHooks::InstallGlobalAdController =
            &SceneSystem::AppStartHooks::InstallDefaultController;
    }

    engine::Slider* Bar() {
        // Inactive objects are searched too, and null is returned when there is no such screen, so
        // callers check the result first.
        auto* screen = engine::FindObjectOfType<SceneSystem::PreLoadingUIController>(true);
        return screen ? screen->progressBar() : nullptr;
    }

    struct At {
        std::string name;
        double time;
    };
    std::vector<At> loads, unloads;
    int ads = 0;

    shelltest::TempDir dir;
    shelltest::Run run{dir.path()};
    shelltest::LogRecorder log;
};

TEST_F(StartUpTest, LoadsTheGameBehindTheBarAndUnloadsItself) {
    engine::SceneService::LoadScene("AppPreLoading");
    ASSERT_NE(engine::FindObjectOfType<SceneSystem::AppPreLoadingStart>(), nullptr);
    // No frame has run yet: the ad step and the session set-up happen while the scene is being
    // loaded.
    EXPECT_EQ(ads, 1);
    EXPECT_TRUE(SessionSystem::SessionContoller::IsInited());
    ASSERT_NE(Bar(), nullptr);

    // Just short of the one-second delay, so a load that starts too early is caught here.
    run.RunUntil(0.99);
    EXPECT_EQ(log.Starting("Loading ").size(), 0u);
    EXPECT_EQ(loads.size(), 1u);  // the first scene itself
    EXPECT_EQ(Bar()->value(), 0.0f);

    // The bar follows the load: the service reports 0.9 on the load's first frame.
    std::vector<float> barValues;
    // Added after the delay, so the vector holds only the changes that the load itself causes.
    Bar()->onValueChanged.Add([&](float v) { barValues.push_back(v); });
    run.RunUntil(1.02);
    ASSERT_EQ(log.Starting("Loading ").size(), 1u);
    EXPECT_EQ(log.Starting("Loading ")[0], "Loading Game");
    run.Step(3);
    ASSERT_NE(engine::World::Get().FindScene("Game"), nullptr);
    // The bar runs from 0 to 100: the pending load's 0.9 becomes 90, and completion makes it 100.
    // No other value may appear in between.
    EXPECT_EQ(barValues, (std::vector<float>{90, 100}));
    EXPECT_EQ(Bar()->value(), 100.0f);

    // Tracking has started while the screen still fades.
    ASSERT_NE(SessionSystem::SessionContoller::Tracker(), nullptr);
    EXPECT_TRUE(SessionSystem::SessionContoller::Tracker()->IsStarted());
    EXPECT_TRUE(log.Has("sessionAll=1&sessionDay=1&numberDay=1"));
    EXPECT_TRUE(log.Has("START_TRACKING"));
    EXPECT_TRUE(engine::World::Get().FindScene("AppPreLoading"));

    run.RunFor(1.0);
    ASSERT_EQ(unloads.size(), 1u);
    EXPECT_EQ(unloads[0].name, "AppPreLoading");
    EXPECT_EQ(log.Count("UnLoading AppPreLoading"), 1u);
    // Inactive objects are included, so null means that the object is gone and not just hidden.
    EXPECT_EQ(engine::FindObjectOfType<SceneSystem::AppPreLoadingStart>(true), nullptr);
    EXPECT_EQ(engine::World::Get().FindScene("AppPreLoading"), nullptr);
    EXPECT_NE(engine::World::Get().FindScene("Game"), nullptr);
    // The fade-out (1/12 s) ran between the load and the unload.
    EXPECT_GT(unloads[0].time, loads.back().time + 0.05);
    // loads.back() is the game scene. A fade of about 0.083 s has to fall between the bounds of
    // 0.05 and 0.3, which leaves room for the frames around it.
    EXPECT_LT(unloads[0].time, loads.back().time + 0.3);

    // Nothing further: one load and one unload in all.
    run.RunFor(5);
    // The match is on the start of the line, so "UnLoading" lines are not counted as loads.
    EXPECT_EQ(log.Starting("Loading ").size(), 1u);
    EXPECT_EQ(log.Starting("UnLoading ").size(), 1u);
    // The pause watcher outlives the first scene.
    EXPECT_NE(engine::FindObjectOfType<Utils::ApplicationPauseHelper>(), nullptr);
}

TEST_F(StartUpTest, TheDelayIsGameTime) {
    engine::SceneService::LoadScene("AppPreLoading");
    engine::Time::setTimeScale(0.5f);
    // At half speed 1.9 real seconds are 0.95 game seconds, short of the delay; the next 0.2 bring
    // it to 1.05 and the load starts.
    run.RunRealFor(1.9);
    EXPECT_EQ(log.Starting("Loading ").size(), 0u);
    run.RunRealFor(0.2);
    EXPECT_EQ(log.Starting("Loading ").size(), 1u);
}

TEST_F(StartUpTest, TheAdStepInstallsTheDefaultControllerWhichBootsTheSdkAndTheAds) {
    // Replaces the counter that SetUp installed, so the real step runs in this test.
    SceneSystem::AppStartHooks::InstallGlobalAdController =
        &SceneSystem::AppStartHooks::InstallDefaultController;
    // Without this check an SDK left running by an earlier test would make the checks below pass
    // for nothing.
    ASSERT_FALSE(ZelvaneSDK::Zelvane::IsInited());
    engine::SceneService::LoadScene("AppPreLoading");
    EXPECT_TRUE(ZelvaneSDK::Zelvane::IsInited());
    EXPECT_TRUE(AdsSystem::Ads::Inited());
    // The cast gives null for any other controller, so this checks the concrete type and not just
    // that some controller is current.
    EXPECT_NE(dynamic_cast<GlobalAdsService::DefauldGlobalAdController*>(
                  &GlobalAdsService::GlobalAds::Current()),
              nullptr);
    run.RunFor(3);
    EXPECT_EQ(log.Count("UnLoading AppPreLoading"), 1u);
}

TEST_F(StartUpTest, AnEmptiedAdStepIsSkippedAndSaidSo) {
    SceneSystem::AppStartHooks::InstallGlobalAdController = nullptr;
    engine::SceneService::LoadScene("AppPreLoading");
    // An empty hook costs one log line and nothing more: the start-up still goes on to unload its
    // scene below.
    EXPECT_EQ(log.CountContaining("No global ad controller"), 1u);
    run.RunFor(3);
    EXPECT_EQ(log.Count("UnLoading AppPreLoading"), 1u);
}

}  // namespace
