// Component hook order, activation in a hierarchy, and templates.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "core_test_util.h"
#include "engine/core/Template.h"

using namespace engine;
using namespace coretest;

namespace {

// Steps a headless engine frame by frame and compares the hooks it calls with an exact expected
// string. Components and systems append to the shared journal `j`, and Join puts spaces between
// the entries, so an extra, missing or misplaced hook fails the test. Where only later hooks
// matter, the journal is cleared after the set-up. The template tests add a recipe that builds
// objects before they wake, and the system tests at the end check the calls made in each phase.
class LifecycleTest : public EngineTest {};

TEST_F(LifecycleTest, OneRecorderTellsTheWholeHookOrder) {
    GameObject* go = GameObject::Create("A");
    go->AddComponent<Recorder>(&j, "a");
    // Nothing per frame happens before the first frame.
    EXPECT_EQ(Join(j), "a.Awake a.OnEnable");

    Frames(2);
    // No frame passes between these two calls, yet both hooks are expected, so a switch off and on
    // again must not cancel out.
    go->SetActive(false);
    go->SetActive(true);  // Start does not run again
    Frames(1);
    Destroy(go);  // deferred: this frame's hooks still run
    Frames(1);
    Frames(1);  // and nothing after

    EXPECT_EQ(Join(j),
              "a.Awake a.OnEnable"
              " a.Start a.FixedUpdate a.Update a.LateUpdate"
              " a.FixedUpdate a.Update a.LateUpdate"
              " a.OnDisable a.OnEnable"
              " a.FixedUpdate a.Update a.LateUpdate"
              " a.FixedUpdate a.Update a.LateUpdate a.OnDisable a.OnDestroy");
}

// A component added by another one's Update wakes at once but first runs on the next frame,
// with its Start before its first per-frame hook.
class Spawner : public Component {
public:
    explicit Spawner(Journal* j) : j_(j) {}
    void Update() override {
        if (done_) return;
        // Keeps later frames from spawning again; the second frame would otherwise add another
        // object and more journal entries.
        done_ = true;
        // This note and the one after the creation enclose it: Awake and OnEnable must land
        // between them, which shows that they run inside AddComponent.
        j_->push_back("spawn");
        GameObject::Create("Late")->AddComponent<Recorder>(j_, "late");
        j_->push_back("spawned");
    }

private:
    // Borrowed from the fixture, which resets the engine before its journal goes away.
    Journal* j_;
    bool done_ = false;
};

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsOnTheNextFrame) {
    GameObject::Create("S")->AddComponent<Spawner>(&j);
    // The first frame spawns and the second runs the new component. It gets no LateUpdate in the
    // first, although that phase comes after the Update that created it.
    Frames(2);
    EXPECT_EQ(Join(j),
              "spawn late.Awake late.OnEnable spawned"
              " late.Start late.FixedUpdate late.Update late.LateUpdate");
}

TEST_F(LifecycleTest, ComponentWithoutFixedStepStartsBeforeItsFirstUpdate) {
    // Half a fixed step per frame: the first frame has no FixedUpdate.
    engine_->SetFrameTime(0.01);
    GameObject::Create("A")->AddComponent<Recorder>(&j, "a");
    // At 0.01 a frame against a fixed step of 0.02, the time adds up to one step in the second
    // frame. Start must therefore come before Update in the first frame without waiting for a
    // FixedUpdate.
    Frames(2);
    EXPECT_EQ(Join(j),
              "a.Awake a.OnEnable a.Start a.Update a.LateUpdate"
              " a.FixedUpdate a.Update a.LateUpdate");
}

TEST_F(LifecycleTest, DisabledComponentGetsNoFrameHooks) {
    GameObject* go = GameObject::Create("A");
    auto* r = go->AddComponent<Recorder>(&j, "a");
    Frames(1);
    j.clear();
    r->SetEnabled(false);
    EXPECT_FALSE(r->isActiveAndEnabled());
    Frames(2);
    r->SetEnabled(false);  // no second OnDisable
    r->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(Join(j), "a.OnDisable a.OnEnable a.FixedUpdate a.Update a.LateUpdate");
    // The counter rises even when frame hooks are not recorded: one update before the switch off,
    // none in the two frames while disabled, one after, so 2.
    EXPECT_EQ(r->updates, 2);
}

// Each row changes one flag of a parent P or its child C and lists the hooks it must cause.
struct ActivationRow {
    const char* action;
    std::function<void(GameObject* p, GameObject* c)> apply;
    const char* hooks;
    // The state expected after the action, which combines the child's own flag with its parent's.
    bool childActiveInHierarchy;
};

TEST_F(LifecycleTest, ActivationFollowsTheHierarchy) {
    GameObject* p = GameObject::Create("P");
    GameObject* c = GameObject::Create("C", p->transform());
    // The last argument leaves the per-frame hooks out of the journal, so the rows list activation
    // hooks alone.
    p->AddComponent<Recorder>(&j, "p", false);
    c->AddComponent<Recorder>(&j, "c", false);
    j.clear();

    // The rows share one pair of objects and build on each other, so their order matters. For
    // example, "parent on, child still off" relies on the earlier row that switched the child off
    // under its inactive parent.
    const ActivationRow rows[] = {
        {"parent off", [](auto* pp, auto*) { pp->SetActive(false); }, "p.OnDisable c.OnDisable",
         false},
        {"parent off again", [](auto* pp, auto*) { pp->SetActive(false); }, "", false},
        {"child off under inactive parent", [](auto*, auto* cc) { cc->SetActive(false); }, "",
         false},
        {"parent on, child still off", [](auto* pp, auto*) { pp->SetActive(true); }, "p.OnEnable",
         false},
        {"child on", [](auto*, auto* cc) { cc->SetActive(true); }, "c.OnEnable", true},
        {"parent off", [](auto* pp, auto*) { pp->SetActive(false); }, "p.OnDisable c.OnDisable",
         false},
        {"parent on", [](auto* pp, auto*) { pp->SetActive(true); }, "p.OnEnable c.OnEnable", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.action);
        // Each row is judged on its own hooks, so those of the row before are dropped first.
        j.clear();
        row.apply(p, c);
        EXPECT_EQ(Join(j), row.hooks);
        EXPECT_EQ(c->activeInHierarchy(), row.childActiveInHierarchy);
    }
    // Start runs once for each, whatever happened before the first frame.
    j.clear();
    Frames(1);
    EXPECT_EQ(Join(j), "p.Start c.Start");
}

TEST_F(LifecycleTest, ChildCreatedUnderInactiveParentWakesWithIt) {
    GameObject* p = GameObject::Create("P");
    p->SetActive(false);
    GameObject* c = GameObject::Create("C", p->transform());
    auto* r = c->AddComponent<Recorder>(&j, "c");
    EXPECT_TRUE(c->activeSelf());
    EXPECT_FALSE(c->activeInHierarchy());
    // A component that has never been active in the hierarchy is not even woken, so two whole
    // frames leave the journal empty.
    Frames(2);
    EXPECT_EQ(Join(j), "");
    EXPECT_EQ(r->updates, 0);

    // The postponed Awake runs now, followed by the hooks in their usual order.
    p->SetActive(true);
    Frames(1);
    EXPECT_EQ(Join(j), "c.Awake c.OnEnable c.Start c.FixedUpdate c.Update c.LateUpdate");
}

TEST_F(LifecycleTest, ReparentingUnderAnInactiveObjectDisables) {
    GameObject* sleeper = GameObject::Create("Sleeper");
    sleeper->SetActive(false);
    GameObject* go = GameObject::Create("Go");
    go->AddComponent<Recorder>(&j, "g", false);
    j.clear();
    // The object's own flag is not touched; its new place under an inactive parent is what
    // disables it. The journal is not cleared before the move back, so the second check holds both
    // hooks.
    go->transform()->SetParent(sleeper->transform());
    EXPECT_EQ(Join(j), "g.OnDisable");
    go->transform()->SetParent(nullptr);
    EXPECT_EQ(Join(j), "g.OnDisable g.OnEnable");
    EXPECT_TRUE(go->activeInHierarchy());
}

class Thrower : public Component {
public:
    // Throws on each call, so the number of logged exceptions tells how many frames reached this
    // hook.
    void Update() override { throw std::runtime_error("boom in update"); }
};

TEST_F(LifecycleTest, HookExceptionIsLoggedAndOthersStillRun) {
    LogRecorder log;
    GameObject::Create("T")->AddComponent<Thrower>();
    auto* r = GameObject::Create("R")->AddComponent<Recorder>(&j, "r", false);
    Frames(2);
    EXPECT_EQ(r->updates, 2);
    // One exception for each of the two frames: a component that throws is not switched off and is
    // called again in the next frame.
    EXPECT_EQ(log.Count(LogType::Exception), 2u);
    EXPECT_NE(log.Find(LogType::Exception, "boom in update"), nullptr);
}

// --- Templates -------------------------------------------------------------------------------

// Notes the value its recipe set, as seen when it wakes.
class Tuned : public Component {
public:
    explicit Tuned(std::vector<int>* seen) : seen_(seen) {}
    // Must run after the recipe has set speed. If it ran inside AddComponent, it would note 0
    // instead of 5 or 7.
    void Awake() override { seen_->push_back(speed); }
    int speed = 0;

private:
    std::vector<int>* seen_;
};

class TemplateTest : public EngineTest {
protected:
    // The registry is static and outlasts a test's engine. Without this, the "Coin" recipe would
    // stay registered while holding a reference to a local variable of a finished test.
    ~TemplateTest() override { Template::ClearRegistry(); }
};

TEST_F(TemplateTest, RecipeRunsBeforeAnyAwake) {
    // Tuned writes here in Awake and not at teardown, so a local will do, although the engine
    // outlives it.
    std::vector<int> seen;
    Template car("Car", [&](GameObject& root) {
        root.AddComponent<Recorder>(&j, "root", false);
        root.AddComponent<Tuned>(&seen)->speed = 5;
        GameObject* wheel = GameObject::Create("Wheel", root.transform());
        wheel->AddComponent<Recorder>(&j, "wheel", false);
        wheel->AddComponent<Tuned>(&seen)->speed = 7;
        // The last act of the recipe. Its place at the front of the journal shows that nothing
        // woke before the recipe was done.
        j.push_back("recipe-done");
    });
    GameObject* go = car.Instantiate();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "Car");
    // Waking goes down the tree: the root gets both Awake and OnEnable before the wheel gets its
    // Awake. The values 5 and 7 are noted in the same order.
    EXPECT_EQ(Join(j), "recipe-done root.Awake root.OnEnable wheel.Awake wheel.OnEnable");
    EXPECT_EQ(seen, (std::vector<int>{5, 7}));
    EXPECT_NE(go->transform()->Find("Wheel"), nullptr);
}

TEST_F(TemplateTest, InstantiatesAtWorldPoseUnderParent) {
    GameObject* parent = GameObject::Create("Parent");
    // The parent is moved, turned and scaled so that mixing up world and local pose shows. Taken
    // as local, (1, 2, 3) would be scaled to (2, 4, 6), turned to (6, 4, -2) and end up at (16, 4,
    // -2).
    parent->transform()->SetPosition(Vec3(10, 0, 0));
    parent->transform()->SetRotation(EulerDegrees(0, 90, 0));
    parent->transform()->SetLocalScale(Vec3(2));

    // Starts at a value far from the wanted position, so a recipe that never ran fails the check
    // below.
    Vec3 seenInRecipe{-1};
    Template t("Thing", [&](GameObject& root) { seenInRecipe = root.transform()->position(); });
    const Vec3 pos(1, 2, 3);
    const Quat rot = EulerDegrees(0, 45, 0);
    GameObject* go = t.Instantiate(pos, rot, parent->transform());
    ASSERT_NE(go, nullptr);

    EXPECT_EQ(go->transform()->parent(), parent->transform());
    EXPECT_EQ(go->scene(), parent->scene());
    // The pose is in place while the recipe runs.
    EXPECT_NEAR(glm::distance(seenInRecipe, pos), 0, 1e-4);
    EXPECT_NEAR(glm::distance(go->transform()->position(), pos), 0, 1e-4);
    // A quaternion and its negative are the same rotation, hence the absolute value.
    EXPECT_NEAR(std::abs(glm::dot(go->transform()->rotation(), rot)), 1, 1e-5);
}

TEST_F(TemplateTest, RegistryFindsByNameAndRefusesUnknownNames) {
    LogRecorder log;
    int built = 0;
    Template::Register(Template("Coin", [&](GameObject&) { ++built; }));

    Template found = Template::Find("Coin");
    ASSERT_TRUE(found);
    EXPECT_NE(found.Instantiate(), nullptr);
    EXPECT_EQ(built, 1);

    // An unknown name still gives a Template, but one that tests false. The warning carries the
    // name that was asked for.
    Template missing = Template::Find("NoSuchThing");
    EXPECT_FALSE(missing);
    EXPECT_NE(log.Find(LogType::Warning, "NoSuchThing"), nullptr);
    // Counted beforehand to show that a refused Instantiate leaves no object behind in the world.
    size_t objects = world().objects().size();
    EXPECT_EQ(missing.Instantiate(), nullptr);
    EXPECT_EQ(world().objects().size(), objects);
    EXPECT_EQ(log.Count(LogType::Error), 1u);
}

TEST_F(TemplateTest, RecipeThatDestroysItsRootYieldsNothing) {
    // The root is already gone when the recipe returns, so Instantiate has to notice that and
    // return null instead of a dangling pointer.
    Template t("Gone", [](GameObject& root) { DestroyImmediate(&root); });
    EXPECT_EQ(t.Instantiate(), nullptr);
    Frames(1);
}

}  // namespace

// Systems: each phase calls the hooks a system has, every frame, lower order first; a system
// with only some hooks still gets those; one added during a phase joins from the next phase.
class PhaseSystem : public System {
public:
    PhaseSystem(Journal* j, std::string id, int order) : j_(j), id_(std::move(id)), order_(order) {}
    // Lower values go first within a phase, and negative ones are allowed: "new" at -1 runs before
    // "a" at 1 and "b" at 5.
    int order() const override { return order_; }
    void OnFrameStart() override { j_->push_back(id_ + ".start"); }
    void OnRender() override {
        j_->push_back(id_ + ".render");
        if (spawn_) {
            // Cleared so that later renders add no further system; the added one starts with the
            // flag off and spawns nothing itself.
            spawn_ = false;
            // This adds a system while the render phase is still calling systems. Its order of -1
            // would put it ahead of the running one, yet its first call is expected at the start
            // of the next frame.
            Engine::Get().AddSystem(std::make_unique<PhaseSystem>(j_, "new", -1));
        }
    }
    bool spawn_ = false;

private:
    Journal* j_;
    std::string id_;
    int order_;
};

class UpdateOnlySystem : public System {
public:
    explicit UpdateOnlySystem(Journal* j) : j_(j) {}
    void OnUpdate() override { j_->push_back("u.update"); }

private:
    Journal* j_;
};

TEST_F(LifecycleTest, SystemsRunTheHooksTheyHaveEveryFrameInOrder) {
    auto late = std::make_unique<PhaseSystem>(&j, "b", 5);
    // Set while the test still owns the system; after the move below, `late` is null.
    late->spawn_ = true;
    Engine::Get().AddSystem(std::move(late));
    Engine::Get().AddSystem(std::make_unique<UpdateOnlySystem>(&j));
    Engine::Get().AddSystem(std::make_unique<PhaseSystem>(&j, "a", 1));
    // The systems were added as b, u, a but must be called by order. The first frame has no "new"
    // entry, and the other two have both its start and its render.
    Frames(3);
    EXPECT_EQ(Join(j),
              "a.start b.start u.update a.render b.render"
              " new.start a.start b.start u.update new.render a.render b.render"
              " new.start a.start b.start u.update new.render a.render b.render");
}

// The phases keep their lists of systems with a hook: a system removed is called no more, and
// one added later gets its hooks from the next frame, whatever the lists held.
TEST_F(LifecycleTest, RemovedSystemsAreCalledNoMoreAndAddedOnesJoin) {
    auto first = std::make_unique<PhaseSystem>(&j, "a", 1);
    // The engine takes over the unique_ptr, so a raw pointer is kept to tell RemoveSystem which
    // system is meant.
    PhaseSystem* a = first.get();
    Engine::Get().AddSystem(std::move(first));
    Engine::Get().AddSystem(std::make_unique<UpdateOnlySystem>(&j));
    // These frames run the phases with "a" present, so the removal is tried on lists already in
    // use.
    Frames(2);
    j.clear();
    Engine::Get().RemoveSystem(a);
    Frames(1);
    EXPECT_EQ(Join(j), "u.update");
    j.clear();
    // Order ranks systems within one phase and not across phases: at -3 this one starts first, but
    // its render still comes after u.update.
    Engine::Get().AddSystem(std::make_unique<PhaseSystem>(&j, "c", -3));
    Frames(1);
    EXPECT_EQ(Join(j), "c.start u.update c.render");
}
