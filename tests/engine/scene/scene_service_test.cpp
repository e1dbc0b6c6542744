// The scene service: additive and single loads with progress, unloads, notifications, objects that
// survive, and names without a builder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/scene/SceneService.h"
#include "tests/engine/core/core_test_util.h"

using namespace engine;
using namespace coretest;

namespace {

class SceneTest : public EngineTest {
protected:
    // The listeners write to events, a member destroyed before the base class's engine_, so the
    // engine is shut down while events still exists.
    ~SceneTest() override { engine_.reset(); }  // the last unload notifications write to events

    // Builder registry is process-wide; each test registers names of its own.
    std::string Register(const std::string& name, Journal* j) {
        // The builder stays in the registry after the test, so it keeps its own copy of the name.
        // The journal is held by pointer, so the name must not be loaded once the test is over.
        SceneService::Register(name, [j, name](Scene&) {
            GameObject* root = GameObject::Create(name + "Root");
            root->AddComponent<Recorder>(j, name, false);
        });
        return name;
    }

    // Call it before the loads whose notifications matter, and once per test: a second call would
    // add the listeners again and double the entries.
    void Listen() {
        SceneService::sceneLoaded().Add([this](Scene& s, LoadSceneMode m) {
            events.push_back("loaded " + s.name() +
                             (m == LoadSceneMode::Additive ? " additive" : " single"));
        });
        SceneService::sceneUnloaded().Add(
            [this](Scene& s) { events.push_back("unloaded " + s.name()); });
    }

    std::vector<std::string> events;
};

TEST_F(SceneTest, AdditiveLoadReportsProgressOverFramesThenNotifies) {
    Listen();
    Register("LoadA", &j);
    auto op = SceneService::LoadSceneAsync("LoadA", LoadSceneMode::Additive);
    int completions = 0;
    op->OnCompleted([&](AsyncOperation& o) {
        ++completions;
        EXPECT_TRUE(o.isDone());
        // The scene is in place when its completion runs.
        EXPECT_NE(world().FindScene("LoadA"), nullptr);
    });
    // Asking for the load does no work yet; progress starts to move when frames run.
    EXPECT_EQ(op->progress(), 0.0f);
    EXPECT_FALSE(op->isDone());

    int framesBelowOne = 0;
    // The bound turns a load that never finishes into a failed assertion below instead of an
    // endless loop.
    for (int i = 0; i < 10 && !op->isDone(); ++i) {
        Frames(1);
        if (!op->isDone()) {
            EXPECT_GT(op->progress(), 0.0f);
            EXPECT_LT(op->progress(), 1.0f);
            EXPECT_EQ(Join(j), "");  // nothing built yet
            ++framesBelowOne;
        }
    }
    ASSERT_TRUE(op->isDone());
    // At least one frame must end with the load partly done, otherwise the checks inside the loop
    // would never have run.
    EXPECT_GE(framesBelowOne, 1);
    EXPECT_EQ(op->progress(), 1.0f);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded LoadA additive"}));
    EXPECT_EQ(Join(j), "LoadA.Awake LoadA.OnEnable");
    EXPECT_EQ(world().Find("LoadARoot")->scene()->name(), "LoadA");

    // A completion added afterwards runs at once.
    op->OnCompleted([&](AsyncOperation&) { ++completions; });
    EXPECT_EQ(completions, 2);
}

TEST_F(SceneTest, UnloadDestroysTheScenesObjectsAndNotifies) {
    Listen();
    Register("UnloadA", &j);
    Register("UnloadB", &j);
    // LoadScene builds the scene before it returns, so its root can be looked up without running a
    // frame.
    SceneService::LoadScene("UnloadA", LoadSceneMode::Additive);
    SceneService::LoadScene("UnloadB", LoadSceneMode::Additive);
    Weak<GameObject> a(world().Find("UnloadARoot"));
    Weak<GameObject> b(world().Find("UnloadBRoot"));
    ASSERT_TRUE(a && b);
    Frames(1);
    // Drops the entries from loading, so what is compared at the end comes from the unload alone.
    j.clear();
    events.clear();

    auto op = SceneService::UnloadSceneAsync("UnloadA");
    Frames(1);
    EXPECT_TRUE(a);  // an unload takes at least one frame too
    EXPECT_FALSE(op->isDone());
    Frames(3);
    EXPECT_TRUE(op->isDone());
    EXPECT_FALSE(a);
    EXPECT_TRUE(b);
    EXPECT_EQ(world().FindScene("UnloadA"), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"unloaded UnloadA"}));
    // The exact match also shows that the other scene's recorder got no callback.
    EXPECT_EQ(Join(j), "UnloadA.OnDisable UnloadA.OnDestroy");
}

TEST_F(SceneTest, SingleLoadReplacesEverySceneButKeepsSurvivors) {
    Listen();
    Register("First", &j);
    Register("Second", &j);
    Register("Game", &j);
    SceneService::LoadScene("First", LoadSceneMode::Single);
    // Added to the first scene, so the single load later has two scenes to replace.
    SceneService::LoadScene("Second", LoadSceneMode::Additive);

    GameObject* keeper = GameObject::Create("Keeper");
    Weak<GameObject> kept(keeper);
    keeper->AddComponent<Recorder>(&j, "keeper", false);
    GameObject::Create("KeeperChild", keeper->transform());
    // Called on the root alone; its child has to survive with it.
    DontDestroyOnLoad(keeper);
    Weak<GameObject> first(world().Find("FirstRoot"));
    Weak<GameObject> second(world().Find("SecondRoot"));
    Frames(1);
    events.clear();
    j.clear();

    auto op = SceneService::LoadSceneAsync("Game", LoadSceneMode::Single);
    for (int i = 0; i < 5 && !op->isDone(); ++i) Frames(1);
    ASSERT_TRUE(op->isDone());

    EXPECT_FALSE(first);
    EXPECT_FALSE(second);
    ASSERT_TRUE(kept);
    EXPECT_EQ(keeper->scene(), world().persistentScene());
    EXPECT_NE(keeper->transform()->Find("KeeperChild"), nullptr);
    // The persistent scene, where the keeper now lives, is not counted among the loaded ones.
    ASSERT_EQ(world().loadedScenes().size(), 1u);
    EXPECT_EQ(world().activeScene()->name(), "Game");
    // Two unloads and one load. Only the load's place at the end is checked, so the order in which
    // the old scenes go is left open.
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events.back(), "loaded Game single");
    // Moving to the persistent scene and outliving the load must not disable, destroy or wake the
    // keeper again, so it leaves no entry at all.
    EXPECT_EQ(Join(j).find("keeper"), std::string::npos);
    // Objects created afterwards go into the new active scene.
    EXPECT_EQ(GameObject::Create("Later")->scene()->name(), "Game");
}

TEST_F(SceneTest, UnregisteredNameLogsOnceAndStaysPending) {
    LogRecorder log;
    Listen();
    auto op = SceneService::LoadSceneAsync("NoSuchScene", LoadSceneMode::Additive);
    // If the name were looked up again each frame, thirty frames would show it as repeated errors.
    Frames(30);
    EXPECT_FALSE(op->isDone());
    EXPECT_EQ(op->progress(), 0.0f);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
    EXPECT_NE(log.Find(LogType::Error, "NoSuchScene"), nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(world().FindScene("NoSuchScene"), nullptr);
}

TEST_F(SceneTest, ObjectsOfABuildingSceneWakeTogetherAfterItsBuilder) {
    SceneService::Register("Together", [journal = &j](Scene&) {
        GameObject* a = GameObject::Create("A");
        a->AddComponent<Recorder>(journal, "a", false);
        GameObject::Create("B")->AddComponent<Recorder>(journal, "b", false);
        // Written after both components were added. Finding it first in the journal shows that
        // their callbacks wait until the builder has returned.
        journal->push_back("built");
    });
    Scene* s = SceneService::LoadScene("Together", LoadSceneMode::Additive);
    ASSERT_NE(s, nullptr);
    // "built" plus Awake and OnEnable for each of the two recorders. The assertion also guards the
    // index below.
    ASSERT_GE(j.size(), 5u);
    EXPECT_EQ(j[0], "built");
    EXPECT_EQ(s->GetRootGameObjects().size(), 2u);
}

}  // namespace

namespace {

// Builds, when it first runs, an object without a parent: as a game controller builds its stage.
class BuildsAtStart : public Component {
public:
    // No scene is named here, so the test can see which one an object made during Start ends up
    // in.
    void Start() override { built = GameObject::Create("BuiltAtStart"); }
    Weak<GameObject> built;
};

}  // namespace

TEST_F(SceneTest, WhatAnAdditiveSceneBuildsOutlivesTheSceneThatLoadedIt) {
    SceneService::Register("Loader", [](Scene&) { GameObject::Create("Screen"); });
    BuildsAtStart* builder = nullptr;
    // The registered builder refers to a local of this test, so this scene name must not be loaded
    // anywhere else.
    SceneService::Register("Stage", [&builder](Scene&) {
        builder = GameObject::Create("Controller")->AddComponent<BuildsAtStart>();
    });
    SceneService::LoadScene("Loader");
    auto load = SceneService::LoadSceneAsync("Stage", LoadSceneMode::Additive);
    for (int i = 0; i < 5 && !load->isDone(); ++i) Frames(1);
    ASSERT_TRUE(load->isDone());
    // Gives the controller a frame for its Start in case the load finished too late in the last
    // one.
    Frames(1);
    ASSERT_NE(builder, nullptr);
    ASSERT_TRUE(builder->built);
    EXPECT_EQ(builder->built->scene()->name(), "Stage");

    auto unload = SceneService::UnloadSceneAsync("Loader");
    for (int i = 0; i < 5 && !unload->isDone(); ++i) Frames(1);
    ASSERT_TRUE(unload->isDone());
    EXPECT_TRUE(builder->built);
    // Loader is gone, so the remaining scene has to take over as the active one.
    EXPECT_EQ(world().activeScene()->name(), "Stage");
}
