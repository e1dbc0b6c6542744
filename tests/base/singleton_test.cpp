// Persistent and per-scene singletons: found against created, kept across scene changes, and
// closed once a component of the kind has been destroyed.
#include <gtest/gtest.h>

#include "base/CrossSceneSingelton.h"
#include "base/SceneSingleton.h"
#include "base/TimeScaler.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/scene/SceneService.h"
#include "tests/app/ShellTestSupport.h"

namespace ShellTests {

// Checks how long singleton components live and when a new one may be made. Tests load registered
// scenes or destroy objects, step the engine so the change takes effect, and then ask for the
// instance again. A null answer means the kind is closed, and counting objects by name shows
// whether one was created behind the scenes. That closed state lasts for an engine run, so the
// fixture's own run for each test keeps one test from closing a kind for the next.
class Probe : public CrossSceneSingelton<Probe> {};

// Replaces the base's destruction handler, as the Facebook adapters do.
class OwnCleanup : public CrossSceneSingelton<OwnCleanup> {
public:
    // Does not call the base handler, so destruction leaves this kind open. The counter is static
    // and outlives both instances and runs, which is why its test sets it to zero first.
    void OnDestroy() override { ++destroyed; }
    static inline int destroyed = 0;
};

class ScenePiece : public SceneSingleton<ScenePiece> {};

}  // namespace ShellTests

namespace {

using ShellTests::Probe;

class SingletonTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::SceneService::Register("SingletonEmpty",
                                       [](engine::Scene&) { engine::GameObject::Create("Floor"); });
        // Places two probes, so the lookup has to settle on one of several candidates and
        // unloading the scene destroys them both.
        engine::SceneService::Register("SingletonPlaced", [](engine::Scene&) {
            engine::GameObject::Create("PlacedA")->AddComponent<Probe>();
            engine::GameObject::Create("PlacedB")->AddComponent<Probe>();
        });
    }

    int ObjectsNamed(const std::string& name) {
        int n = 0;
        // The comparison adds 0 or 1. The weak reference is false for a destroyed object, so one
        // still in the world's list is not counted.
        for (auto& go : engine::World::Get().objects())
            n += go->name() == name && engine::Weak<engine::GameObject>(go.get());
        return n;
    }

    void LoadAdditive(const char* name) {
        engine::SceneService::LoadSceneAsync(name, engine::LoadSceneMode::Additive);
        // Loading is asynchronous; the steps let it finish before the caller looks at the scene.
        run.Step(3);
    }
    void Unload(const char* name) {
        engine::SceneService::UnloadSceneAsync(name);
        run.Step(3);
    }

    shelltest::TempDir dir;
    shelltest::Run run{dir.path()};
};

TEST_F(SingletonTest, CreatedOnceWithQualifiedNameAndKeptAcrossScenes) {
    engine::SceneService::LoadScene("SingletonEmpty");
    Probe* first = Probe::Instance();
    ASSERT_NE(first, nullptr);
    // The name is a prefix plus the qualified type name, with a dot in place of the double colon.
    // A type outside any namespace, such as TimeScaler, has just its own name after the prefix.
    EXPECT_EQ(first->gameObject()->name(), "(singleton) ShellTests.Probe");
    EXPECT_EQ(TimeScaler::Instance()->gameObject()->name(), "(singleton) TimeScaler");
    // Living in the persistent scene is what lets the object outlast a single load.
    EXPECT_EQ(first->gameObject()->scene(), engine::World::Get().persistentScene());

    LoadAdditive("SingletonEmpty");
    Unload("SingletonEmpty");
    engine::SceneService::LoadScene("SingletonEmpty");  // single load: every scene goes
    run.Step(2);
    EXPECT_EQ(Probe::Instance(), first);
    EXPECT_EQ(ObjectsNamed("(singleton) ShellTests.Probe"), 1);
}

TEST_F(SingletonTest, PlacedOneIsFoundAndDiesWithItsScene) {
    engine::SceneService::LoadScene("SingletonEmpty");
    LoadAdditive("SingletonPlaced");
    Probe* found = Probe::Instance();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->gameObject()->scene()->name(), "SingletonPlaced");
    EXPECT_EQ(Probe::Instance(), found);
    // An existing component was used, so no object was created for the kind.
    EXPECT_EQ(ObjectsNamed("(singleton) ShellTests.Probe"), 0);

    // Its scene going destroys it, and with it the kind for the rest of the run.
    Unload("SingletonPlaced");
    EXPECT_EQ(Probe::Instance(), nullptr);
    LoadAdditive("SingletonPlaced");
    // Two live probes are in the world again, yet the answer stays null: being closed takes
    // precedence over finding a placed one.
    EXPECT_EQ(Probe::Instance(), nullptr);
    EXPECT_EQ(ObjectsNamed("(singleton) ShellTests.Probe"), 0);
}

TEST_F(SingletonTest, DestroyingTheCreatedInstanceClosesTheKind) {
    Probe* created = Probe::Instance();
    ASSERT_NE(created, nullptr);
    engine::Destroy(created->gameObject());
    // The destruction is carried out by the time this frame ends; the kind counts as closed from
    // then on.
    run.Step();
    EXPECT_EQ(Probe::Instance(), nullptr);
    engine::SceneService::LoadScene("SingletonEmpty");
    run.Step();
    EXPECT_EQ(Probe::Instance(), nullptr);
    EXPECT_EQ(ObjectsNamed("(singleton) ShellTests.Probe"), 0);
}

TEST_F(SingletonTest, AKindWithItsOwnDestroyHandlerStaysOpen) {
    using ShellTests::OwnCleanup;
    OwnCleanup::destroyed = 0;
    // Held weakly because the object is destroyed below, and a raw pointer could not tell that it
    // had gone.
    engine::Weak<OwnCleanup> first(OwnCleanup::Instance());
    ASSERT_TRUE(first);
    engine::Destroy(first->gameObject());
    run.Step();
    EXPECT_EQ(OwnCleanup::destroyed, 1);
    EXPECT_FALSE(first);
    // A fresh instance, not the destroyed one: its address may well be the same.
    engine::Weak<OwnCleanup> second(OwnCleanup::Instance());
    ASSERT_TRUE(second);
    EXPECT_EQ(ObjectsNamed("(singleton) ShellTests.OwnCleanup"), 1);
    // One more frame shows that the new instance is not swept away with the old one.
    run.Step();
    EXPECT_TRUE(second);
    EXPECT_TRUE(second->isActiveAndEnabled());
    EXPECT_EQ(OwnCleanup::Instance(), second.get());
}

TEST_F(SingletonTest, SceneSingletonIsCreatedPerScene) {
    using ShellTests::ScenePiece;
    engine::SceneService::LoadScene("SingletonEmpty");
    ScenePiece* piece = ScenePiece::Instance();
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->gameObject()->name(), "ShellTests.ScenePiece");
    EXPECT_EQ(piece->gameObject()->scene()->name(), "SingletonEmpty");
    EXPECT_EQ(ScenePiece::Instance(), piece);

    // Loading the same scene again replaces it, and the piece goes with it. Unlike the persistent
    // kind, this one is not closed by that, so the next request creates a new piece in the new
    // scene.
    engine::SceneService::LoadScene("SingletonEmpty");
    run.Step();
    ScenePiece* next = ScenePiece::Instance();
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(ObjectsNamed("ShellTests.ScenePiece"), 1);
    EXPECT_EQ(next->gameObject()->scene()->name(), "SingletonEmpty");
}

// The kind closes for the rest of a run; the next engine is the next run.
TEST(SingletonRunTest, EveryEngineRunStartsWithTheKindOpen) {
    shelltest::TempDir dir;
    {
        // The inner block ends the first run before the second is built, so the two engines never
        // overlap. A plain test is used because the fixture would already hold a run of its own.
        shelltest::Run first(dir.path());
        engine::Destroy(Probe::Instance()->gameObject());
        first.Step();
        ASSERT_EQ(Probe::Instance(), nullptr);
    }
    shelltest::Run second(dir.path());
    EXPECT_NE(Probe::Instance(), nullptr);
}

}  // namespace
