// The scene bookkeeping over the engine's scene service, the loader's order with a loading screen,
// and the fading screens.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/FadeCanvas.h"
#include "app/ILoadingScreen.h"
#include "app/SceneController.h"
#include "app/SceneManagement.h"
#include "app/ScenesLoader.h"
#include "app/ScreenBase.h"
#include "app/SimpleSceneManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/SceneService.h"
#include "engine/ui/CanvasGroup.h"
#include "tests/app/ShellTestSupport.h"

namespace {

using SceneSystem::ScenesName;

// Fixture for the scene tests. It registers three scene names and leaves MainMenu out, which
// AnUnknownSceneStaysPendingAtZero relies on: registering that name here would let its load
// finish.
class ScenesTest : public ::testing::Test {
protected:
    // Each builder makes one root object named after its scene, such as "MainRoot", so a finished
    // load leaves a scene with something in it.
    void SetUp() override {
        for (const char* name : {"Main", "Loading", "GameLevel"})
            engine::SceneService::Register(
                name, [](engine::Scene& s) { engine::GameObject::Create(s.name() + "Root"); });
    }

    bool Loaded(const std::string& name) { return engine::World::Get().FindScene(name) != nullptr; }
    // Counts instances, since the same name can be loaded more than once at a time, which Loaded()
    // cannot tell. Each comparison adds 0 or 1.
    int LoadedCount(const std::string& name) {
        int n = 0;
        for (engine::Scene* s : engine::World::Get().loadedScenes()) n += s->name() == name;
        return n;
    }

    // Must stay declared before run, which is built from its path. Members are destroyed in
    // reverse order, so the directory object also outlives the run.
    shelltest::TempDir dir;
    shelltest::Run run{dir.path()};
    shelltest::LogRecorder log;
};

// Follows one load through its two steps: it is pending at 0, then at 0.9 after the first step,
// and the second step completes it. A finished load reads 0 with no operation, exactly like one
// never requested, so callers have to learn of the end from the callback and not from the
// progress.
TEST_F(ScenesTest, ProgressIsThatOfThePendingLoadOnly) {
    using SceneSystem::SimpleSceneManager;
    EXPECT_EQ(SimpleSceneManager::GetLoadingProgress(ScenesName::Main), 0.0f);
    EXPECT_EQ(SimpleSceneManager::GetLoadingAsyncOperation(ScenesName::Main), nullptr);
    int called = 0;
    ASSERT_TRUE(SimpleSceneManager::LoadAdditively("Main", [&] { ++called; }));
    EXPECT_TRUE(log.Has("Loading Main"));
    // The operation exists as soon as the request is accepted, before any step has run.
    ASSERT_NE(SimpleSceneManager::GetLoadingAsyncOperation(ScenesName::Main), nullptr);
    EXPECT_EQ(SimpleSceneManager::GetLoadingProgress(ScenesName::Main), 0.0f);
    run.Step();
    EXPECT_FLOAT_EQ(SimpleSceneManager::GetLoadingProgress(ScenesName::Main), 0.9f);
    // Main is pending at 0.9 here, so a 0 for another name shows that the progress is looked up by
    // name and not taken from whichever load is running.
    EXPECT_EQ(SimpleSceneManager::GetLoadingProgress(ScenesName::MainMenu), 0.0f);
    run.Step();
    EXPECT_EQ(called, 1);
    EXPECT_TRUE(Loaded("Main"));
    EXPECT_EQ(SimpleSceneManager::GetLoadingProgress(ScenesName::Main), 0.0f);
    EXPECT_EQ(SimpleSceneManager::GetLoadingAsyncOperation(ScenesName::Main), nullptr);
}

// A request for a name that is already pending returns false and its callback is dropped, not
// queued. The same rule holds for loads and unloads, and completion lifts it.
TEST_F(ScenesTest, OnePendingRequestPerName) {
    using SceneSystem::SimpleSceneManager;
    int first = 0, second = 0;
    ASSERT_TRUE(SimpleSceneManager::LoadAdditively("Main", [&] { ++first; }));
    EXPECT_FALSE(SimpleSceneManager::LoadAdditively("Main", [&] { ++second; }));
    run.Step(3);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(LoadedCount("Main"), 1);

    int unloaded = 0;
    ASSERT_TRUE(SimpleSceneManager::Unload("Main", [&] { ++unloaded; }));
    // The refused callback would add 10, so the final count of 1 shows that only the accepted
    // request's callback ran.
    EXPECT_FALSE(SimpleSceneManager::Unload("Main", [&] { unloaded += 10; }));
    EXPECT_TRUE(log.Has("UnLoading Main"));
    run.Step(3);
    EXPECT_EQ(unloaded, 1);
    EXPECT_FALSE(Loaded("Main"));
    // Once completed, the name is free again.
    EXPECT_TRUE(SimpleSceneManager::LoadAdditively("Main", nullptr));
    run.Step(3);
    EXPECT_TRUE(Loaded("Main"));
}

// A name without a registered scene never completes and never reports an error through the
// callback. It also keeps its name taken, so later requests for it are refused as well.
TEST_F(ScenesTest, AnUnknownSceneStaysPendingAtZero) {
    using SceneSystem::SimpleSceneManager;
    int called = 0;
    // No scene of that name is in this build.
    SceneSystem::SceneController::LoadScene(ScenesName::MainMenu, nullptr, [&] { ++called; });
    // A registered scene is in after two steps, so thirty leave ample room for a late completion
    // to show up.
    run.Step(30);
    EXPECT_EQ(called, 0);
    EXPECT_EQ(SimpleSceneManager::GetLoadingProgress(ScenesName::MainMenu), 0.0f);
    EXPECT_FALSE(Loaded("MainMenu"));
    // Still pending: a second request for the name is refused.
    EXPECT_FALSE(SimpleSceneManager::LoadAdditively("MainMenu", nullptr));
}

// Records what the loader asks of a loading screen that lives in the scene "Loading".
class RecordingScreen : public SceneSystem::ILoadingScreen {
public:
    // The list is held by reference, so it has to outlive the screen and any shared pointer to it
    // that is still in use.
    explicit RecordingScreen(std::vector<std::string>& calls) : calls_(calls) {}
    ScenesName Scene() const override { return ScenesName::Loading; }
    // Notes whether the screen's own scene was already there when Show was called, so a wrong
    // order turns up as different text in the list. The callback runs at once, as if the screen
    // had no fade, which lets the loader go on immediately.
    void Show(std::function<void()> callback) override {
        calls_.push_back(engine::World::Get().FindScene("Loading") ? "Show" : "Show without scene");
        callback();
    }
    void Hide(std::function<void()> callback) override {
        calls_.push_back("Hide");
        callback();
    }
    // A null operation gets its own text, so the loader cannot pass the test by handing over
    // nothing.
    void AddProgress(std::shared_ptr<engine::AsyncOperation> progress) override {
        calls_.push_back(progress ? "AddProgress" : "AddProgress without operation");
    }
    // Recorded although the test expects no such call: one would lengthen the list and break the
    // comparison.
    void ChangeProgress(ScenesName) override { calls_.push_back("ChangeProgress"); }

private:
    std::vector<std::string>& calls_;
};

// With a loading screen, the loader first brings in the scene that Scene() names, then shows the
// screen, loads the target, reports completion, hides the screen and unloads the loading scene
// again.
TEST_F(ScenesTest, LoaderWrapsALoadInTheLoadingScreensScene) {
    std::vector<std::string> calls;
    auto screen = std::make_shared<RecordingScreen>(calls);
    SceneSystem::SceneController::Init(std::make_shared<SceneSystem::ScenesLoader>());
    SceneSystem::SceneController::LoadScene(ScenesName::Main, screen, [&] {
        // Records whether the target scene could already be found when the caller was told of its
        // completion.
        calls.push_back(Loaded("Main") ? "loaded" : "loaded without scene");
    });
    run.Step(10);
    // The whole sequence is compared, so an extra, absent or swapped call fails. The caller's
    // callback comes before Hide.
    const std::vector<std::string> expected = {"Show", "AddProgress", "loaded", "Hide"};
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(Loaded("Main"));
    EXPECT_FALSE(Loaded("Loading"));
    // One line for the loading scene and one for Main. The "UnLoading" line does not begin with
    // this prefix and is not counted.
    EXPECT_EQ(log.Starting("Loading ").size(), 2u);
    EXPECT_TRUE(log.Has("UnLoading Loading"));
}

TEST_F(ScenesTest, ReloadUnloadsThenLoadsAgain) {
    SceneSystem::SceneController::LoadScene(ScenesName::Main, nullptr, nullptr);
    run.Step(3);
    engine::Scene* before = engine::World::Get().FindScene("Main");
    ASSERT_NE(before, nullptr);
    // Copied out as a number, because the scene object behind the pointer goes away with the
    // unload. The name is the same afterwards, so only the handle can show that a new instance was
    // loaded.
    const int handle = before->handle();
    int reloaded = 0;
    SceneSystem::SceneController::ReLoadScene(ScenesName::Main, nullptr, [&] { ++reloaded; });
    run.Step(10);
    EXPECT_EQ(reloaded, 1);
    ASSERT_EQ(LoadedCount("Main"), 1);
    EXPECT_NE(engine::World::Get().FindScene("Main")->handle(), handle);
}

// This class treats repeated requests differently from SimpleSceneManager: a second load of a
// pending name is accepted and really loads a second copy, and a second unload joins the first.
TEST_F(ScenesTest, SceneManagementKeepsItsOwnLoads) {
    using SceneSystem::SceneManagement;
    int unloadedLast = 0;
    SceneManagement::UnloadLastScene([&] { ++unloadedLast; });  // nothing loaded through it
    run.Step(3);
    // With nothing to unload the callback is not called at all, so a caller must not wait for it.
    EXPECT_EQ(unloadedLast, 0);

    std::vector<std::string> order;
    std::vector<std::string> completed;
    engine::Subscription loads = SceneManagement::OnSceneLoadCompleted().Subscribe(
        [&](const std::string& name, engine::LoadSceneMode) { completed.push_back(name); });
    SceneManagement::LoadAdditively("Main",
                                    [&](engine::Scene& s) { order.push_back("1 " + s.name()); });
    SceneManagement::LoadAdditively("Main",
                                    [&](engine::Scene& s) { order.push_back("2 " + s.name()); });
    run.Step(3);
    // Both requests started a load; the first completion serves both callbacks, in order.
    EXPECT_EQ(order, (std::vector<std::string>{"1 Main", "2 Main"}));
    EXPECT_EQ(LoadedCount("Main"), 2);
    // Two copies of Main are loaded, but the completion event fires once, with the completion that
    // served both callbacks.
    EXPECT_EQ(completed, (std::vector<std::string>{"Main"}));
    SceneManagement::LoadAdditively("GameLevel", nullptr);
    run.Step(3);
    // The names are listed in load order, with Main once in spite of its two copies.
    // UnloadLastScene takes the end of this list, here GameLevel.
    EXPECT_EQ(SceneManagement::AdditiveSceneNames(),
              (std::vector<std::string>{"Main", "GameLevel"}));

    std::vector<std::string> unloaded;
    engine::Subscription unloads = SceneManagement::OnSceneUnloadCompleted().Subscribe(
        [&](const std::string& name) { unloaded.push_back(name); });
    SceneManagement::UnloadLastScene([&] { ++unloadedLast; });
    SceneManagement::Unload("GameLevel", [&] { unloadedLast += 10; });  // joins the pending one
    run.Step(3);
    // 1 from UnloadLastScene and 10 from the joined Unload: both callbacks ran, each once, while
    // the unload event below fired a single time.
    EXPECT_EQ(unloadedLast, 11);
    EXPECT_FALSE(Loaded("GameLevel"));
    EXPECT_EQ(unloaded, (std::vector<std::string>{"GameLevel"}));
    EXPECT_EQ(SceneManagement::AdditiveSceneNames(), (std::vector<std::string>{"Main"}));
}

class ScreenTest : public ScenesTest {
protected:
    // The test adds only the group and the screen, and sets the active state last. The FadeCanvas
    // that a later test finds on the object is not added here.
    SceneSystem::ScreenBase* MakeScreen(bool active) {
        engine::GameObject* go = engine::GameObject::Create("Screen");
        go->AddComponent<engine::CanvasGroup>();
        auto* screen = go->AddComponent<SceneSystem::ScreenBase>();
        go->SetActive(active);
        return screen;
    }
};

// Hiding an inactive screen or showing an active one has nothing to fade. The callbacks run inside
// the call, which is why no step is made in this test.
TEST_F(ScreenTest, RequestsForTheReachedStateCompleteAtOnce) {
    SceneSystem::ScreenBase* hidden = MakeScreen(false);
    int calls = 0;
    hidden->Hide(true, [&] { ++calls; });
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(hidden->gameObject()->activeSelf());

    SceneSystem::ScreenBase* shown = MakeScreen(true);
    shown->Show(true, [&] { ++calls; });
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(shown->IsShown());
    EXPECT_FALSE(shown->IsShowing());
}

// Repeating a request during its own fade calls the new callback at once and leaves the fade
// alone. The first callback still waits for the end of the fade.
TEST_F(ScreenTest, RequestsWhileFadingCompleteAtOnce) {
    SceneSystem::ScreenBase* screen = MakeScreen(false);
    int shownCalls = 0;
    screen->Show(true, [&] { ++shownCalls; });
    EXPECT_TRUE(screen->IsShowing());
    int again = 0;
    screen->Show(true, [&] { ++again; });
    EXPECT_EQ(again, 1);
    run.RunRealFor(0.5);
    EXPECT_EQ(shownCalls, 1);
    EXPECT_FALSE(screen->IsShowing());

    int hidden = 0;
    screen->Hide(true, [&] { ++hidden; });
    EXPECT_TRUE(screen->IsHiding());
    screen->Hide(true, [&] { hidden += 10; });
    // Exactly 10 means the repeated request was answered at once while the first is still waiting.
    // Its 1 is added when the fade ends, giving 11.
    EXPECT_EQ(hidden, 10);
    run.RunRealFor(0.5);
    EXPECT_EQ(hidden, 11);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
}

TEST_F(ScreenTest, FadesRunInRealTimeAndEndInactive) {
    SceneSystem::ScreenBase* screen = MakeScreen(true);
    auto* group = screen->gameObject()->GetComponent<engine::CanvasGroup>();
    engine::Time::setTimeScale(0);  // the game stands still; the fade does not
    bool done = false;
    screen->Hide(true, [&] { done = true; });
    // Input is cut off as soon as the hide begins, before any step, so a screen on its way out no
    // longer takes touches.
    EXPECT_FALSE(group->blocksRaycasts);
    run.Step(3);
    EXPECT_LT(group->alpha, 1.0f);
    EXPECT_GT(group->alpha, 0.0f);
    EXPECT_FALSE(done);
    run.RunRealFor(0.1);  // 12 alpha units a second: gone within 1/12 s
    EXPECT_TRUE(done);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(screen->gameObject()->activeSelf());

    done = false;
    screen->Show(true, [&] { done = true; });
    // The object is activated at the start of the fade, not at its end, since an inactive one
    // could not be seen fading in.
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    // 0.15 s at 6 a second reaches 0.9, just short of full. The further 0.05 s would bring it to
    // 1.2, so the fade has ended at 1.
    run.RunRealFor(0.15);
    EXPECT_FALSE(done);  // 6 a second: about 1/6 s
    run.RunRealFor(0.05);
    EXPECT_TRUE(done);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->blocksRaycasts);
    EXPECT_TRUE(group->interactable);
}

// Without fading, Hide and Show take effect inside the call and a null callback is accepted. The
// fader's second argument then decides whether the object is deactivated once the fade-out ends.
TEST_F(ScreenTest, PlainHideAndShowAndTheFadersOwnFlag) {
    SceneSystem::ScreenBase* screen = MakeScreen(true);
    int order = 0, hiddenAt = -1;
    screen->Hide(false, [&] { hiddenAt = order++; });
    EXPECT_EQ(hiddenAt, 0);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    screen->Show(false, nullptr);
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    EXPECT_EQ(screen->gameObject()->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);

    auto* fader = screen->gameObject()->GetComponent<SceneSystem::FadeCanvas>();
    ASSERT_NE(fader, nullptr);
    fader->Out(12, false, nullptr);
    run.RunRealFor(0.2);
    EXPECT_TRUE(screen->gameObject()->activeSelf());
    // The group is already at 0 from the fade before, yet this request still runs to its end and
    // deactivates the object.
    fader->Out(12, true, nullptr);
    run.RunRealFor(0.2);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
}

TEST_F(ScreenTest, AFadeWhoseGroupIsTakenAwayStopsAndTheNextFadeMakesANewOne) {
    auto* fader = engine::GameObject::Create("Fader")->AddComponent<SceneSystem::FadeCanvas>();
    int called = 0;
    // At 2 a second a full fade takes half a second, so after two steps it is still under way when
    // its group is destroyed.
    fader->In(2, [&] { ++called; });
    run.Step(2);
    engine::World::Get().Destroy(fader->canvasGroup());
    run.RunRealFor(1.0);
    // One second is twice what the fade needed. It was dropped and not finished, so its callback
    // never comes.
    EXPECT_EQ(called, 0);
    EXPECT_FALSE(fader->IsFading());

    fader->Set(0.25f);
    ASSERT_NE(fader->canvasGroup(), nullptr);
    EXPECT_EQ(fader->canvasGroup()->alpha, 0.25f);
    fader->Out(12, false, [&] { ++called; });
    run.RunRealFor(0.5);
    // Only the new fade is counted: the callback of the abandoned one does not arrive late either.
    EXPECT_EQ(called, 1);
    EXPECT_EQ(fader->canvasGroup()->alpha, 0.0f);
}

// Unlike a repeated Show, the opposite request during a fade is carried out and not just answered.
// The later Show proves that the interrupted fade-in left no state behind that would block the
// screen.
TEST_F(ScreenTest, HideDuringAFadeInStillHidesAndLeavesTheScreenUsable) {
    SceneSystem::ScreenBase* screen = MakeScreen(false);
    screen->Show(true, nullptr);
    run.Step(2);
    int hidden = 0;
    screen->Hide(true, [&] { ++hidden; });
    run.RunRealFor(0.5);
    EXPECT_EQ(hidden, 1);
    EXPECT_FALSE(screen->gameObject()->activeSelf());
    int shown = 0;
    screen->Show(true, [&] { ++shown; });
    run.RunRealFor(0.5);
    EXPECT_EQ(shown, 1);
    EXPECT_TRUE(screen->IsShown());
}

}  // namespace
