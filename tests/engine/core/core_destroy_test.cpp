// Destruction at once, at the end of the frame and after a delay; weak references reading empty.
#include <gtest/gtest.h>

#include <algorithm>

#include "core_test_util.h"

using namespace engine;
using namespace coretest;

namespace {

// Checks when destroyed objects and components really go, and which hooks run on the way.
// Destroy() only queues: the target stays usable until the end of the frame, or until its delay in
// game time is over, while DestroyImmediate() acts before it returns. The tests watch this through
// Weak references, which read as empty once their target is gone, and through the hooks that
// Recorder components write down. The small components further down destroy things from inside
// their own hooks, where the engine is in the middle of a walk or of another destruction.
class DestroyTest : public EngineTest {};

TEST_F(DestroyTest, DestroyWaitsForTheEndOfTheFrame) {
    GameObject* p = GameObject::Create("P");
    GameObject* c = GameObject::Create("C", p->transform());
    // With false as the last argument the per-frame hooks stay out of the record, so the strings
    // compared below hold just the enable, disable and destroy hooks.
    p->AddComponent<Recorder>(&j, "p", false);
    auto* cr = c->AddComponent<Recorder>(&j, "c", false);
    Weak<GameObject> wp(p), wc(c);
    Weak<Recorder> wr(cr);
    // Converts from a reference to a derived type, and must empty together with it.
    Weak<Object> asObject(wr);
    Frames(1);
    j.clear();

    Destroy(p);
    // Until the frame ends the tree is still there and still found.
    EXPECT_TRUE(wp && wc && wr && asObject);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 2u);
    EXPECT_EQ(Join(j), "");

    Frames(1);
    EXPECT_FALSE(wp);
    EXPECT_FALSE(wc);
    EXPECT_FALSE(wr);
    EXPECT_FALSE(asObject);
    EXPECT_EQ(wr.get(), nullptr);
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 0u);
    // The whole subtree is disabled first, then destroyed children first.
    EXPECT_EQ(Join(j), "p.OnDisable c.OnDisable c.OnDestroy p.OnDestroy");
}

class DelayedDestroyTest : public EngineTest {
protected:
    // 0.125 s has an exact binary form, so sums of frame times hit delays such as 0.25 and 0.5
    // without rounding error.
    DelayedDestroyTest() : EngineTest(0.125) {}
};

TEST_F(DelayedDestroyTest, DelayCountsGameTime) {
    struct Row {
        float delay;
        int framesUntilGone;
    };
    // A delay ends with the first frame that reaches it: 0.3 s lies between 2 frames (0.25 s) and
    // 3 frames (0.375 s), so it takes 3. A delay of 0 still waits for the end of the current
    // frame.
    const Row rows[] = {{0.0f, 1}, {0.25f, 2}, {0.3f, 3}, {0.5f, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.delay);
        Weak<GameObject> w(GameObject::Create("Timed"));
        Destroy(w.get(), row.delay);
        int frames = 0;
        // The cap of 10 frames turns an object that stays alive into a failed check instead of an
        // endless loop.
        while (w && frames < 10) {
            Frames(1);
            ++frames;
        }
        EXPECT_EQ(frames, row.framesUntilGone);
    }
}

TEST_F(DelayedDestroyTest, DelayStandsStillWhileTimeIsStopped) {
    Weak<GameObject> w(GameObject::Create("Timed"));
    Destroy(w.get(), 0.25f);
    Time::setTimeScale(0);
    // Ten frames would be 1.25 s at normal speed, five times the delay, yet none of it counts at
    // time scale 0.
    Frames(10);
    EXPECT_TRUE(w);
    Time::setTimeScale(1);
    // The full 0.25 s is still to go, which is 2 frames of 0.125 s.
    Frames(2);
    EXPECT_FALSE(w);
}

TEST_F(DestroyTest, DestroyingAComponentKeepsItsObject) {
    GameObject* go = GameObject::Create("Go");
    Weak<GameObject> wgo(go);
    auto* r = go->AddComponent<Recorder>(&j, "r", false);
    Weak<Recorder> wr(r);
    Frames(1);
    j.clear();
    Destroy(r);
    Destroy(r);  // twice is harmless
    // The component can still be found on its object until the frame ends.
    EXPECT_EQ(go->GetComponent<Recorder>(), r);
    Frames(1);
    EXPECT_FALSE(wr);
    EXPECT_TRUE(wgo);
    EXPECT_EQ(go->GetComponent<Recorder>(), nullptr);
    EXPECT_TRUE(go->components().empty());
    // Each hook appears once although Destroy() was called twice.
    EXPECT_EQ(Join(j), "r.OnDisable r.OnDestroy");
}

TEST_F(DestroyTest, DestroyImmediateActsAtOnce) {
    GameObject* go = GameObject::Create("Go");
    go->AddComponent<Recorder>(&j, "r", false);
    Weak<GameObject> w(go);
    j.clear();
    DestroyImmediate(go);
    EXPECT_FALSE(w);
    EXPECT_EQ(Join(j), "r.OnDisable r.OnDestroy");
    DestroyImmediate(w.get());  // a null is ignored
    Frames(1);
}

// Destroys its victims at once from its Update, whether or not they already ticked this frame.
class Killer : public Component {
public:
    // Weak, so a victim that is already gone, for instance because an earlier one took it along,
    // reads as null and is ignored.
    std::vector<Weak<Object>> victims;
    void Update() override {
        for (auto& v : victims) DestroyImmediate(v.get());
        // Emptied so that the next Update has nothing left to destroy.
        victims.clear();
    }
};

TEST_F(DestroyTest, DestroyingOthersDuringUpdateIsSafe) {
    auto* before = GameObject::Create("Before")->AddComponent<Recorder>(&j, "before", false);
    auto* killer = GameObject::Create("Killer")->AddComponent<Killer>();
    GameObject* after = GameObject::Create("After");
    after->AddComponent<Recorder>(&j, "after", false);
    Frames(1);
    EXPECT_EQ(before->updates, 1);
    // One victim was created before the killer and one after it, which puts the killer's Update
    // between theirs. The engine's walk over the components must cope with losing entries on both
    // sides of the current one.
    killer->victims = {Weak<Object>(before->gameObject()), Weak<Object>(after)};
    j.clear();
    // The second frame shows that nothing of the destroyed pair is ticked later on.
    Frames(2);
    EXPECT_EQ(Join(j), "before.OnDisable before.OnDestroy after.OnDisable after.OnDestroy");
    EXPECT_EQ(FindObjectsOfType<Recorder>().size(), 0u);
}

// Queues the destruction of another object from its own OnDestroy.
class Chain : public Component {
public:
    Weak<GameObject> next;
    void OnDestroy() override {
        // Runs while the end-of-frame destruction is under way, so the new request joins a queue
        // that is being worked off.
        if (next) Destroy(next.get());
    }
};

TEST_F(DestroyTest, DestructionQueuedByOnDestroyHappensTheSameFrame) {
    GameObject* a = GameObject::Create("A");
    GameObject* b = GameObject::Create("B");
    GameObject* c = GameObject::Create("C");
    // A's end queues B and B's end queues C. One pass over the queue would leave B and C for later
    // frames; a single frame has to clear the whole chain.
    a->AddComponent<Chain>()->next = b;
    b->AddComponent<Chain>()->next = c;
    Weak<GameObject> wb(b), wc(c);
    Destroy(a);
    Frames(1);
    EXPECT_FALSE(wb);
    EXPECT_FALSE(wc);
}

// Takes its whole object down at once when it goes, as some views do.
class TakesObjectAlong : public Component {
public:
    // The counter belongs to the test, since the component is gone by the time it is read; it has
    // to outlive the component.
    explicit TakesObjectAlong(int* calls) : calls_(calls) {}
    void OnDestroy() override {
        ++*calls_;
        // Re-enters the destruction: the object may already be on its way out, and this component
        // certainly is. Neither may lead to a second OnDestroy.
        DestroyImmediate(gameObject());
    }

private:
    int* calls_;
};

TEST_F(DestroyTest, OnDestroyThatDestroysItsObjectAtOnceRunsOnce) {
    struct Row {
        const char* what;
        bool componentOnly;
    };
    // The first row destroys just the component, whose OnDestroy then brings down the object. In
    // the second the object is already being destroyed when the same call comes in.
    for (const Row& row : {Row{"component", true}, Row{"object", false}}) {
        SCOPED_TRACE(row.what);
        int calls = 0;
        GameObject* go = GameObject::Create("Go");
        auto* c = go->AddComponent<TakesObjectAlong>(&calls);
        go->AddComponent<Recorder>(&j, "other", false);
        GameObject::Create("Child", go->transform())->AddComponent<Recorder>(&j, "child", false);
        Weak<GameObject> w(go);
        j.clear();
        if (row.componentOnly)
            Destroy(c);
        else
            Destroy(go);
        Frames(1);
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(w);
        // Exactly one: 0 would mean that the nested destruction skipped the sibling, 2 that both
        // the outer and the nested one reached it.
        EXPECT_EQ(std::count(j.begin(), j.end(), "other.OnDestroy"), 1);
        EXPECT_EQ(std::count(j.begin(), j.end(), "child.OnDestroy"), 1);
    }
}

TEST_F(DestroyTest, WeakReferenceToALiveObjectComparesAndConverts) {
    GameObject* go = GameObject::Create("Go");
    Weak<GameObject> a(go), b(go), none;
    EXPECT_TRUE(a == b);
    EXPECT_TRUE(a == go);
    EXPECT_FALSE(none);
    Weak<Object> base(a);
    EXPECT_EQ(base.get(), static_cast<Object*>(go));
    DestroyImmediate(go);
    // Comparison goes by what the references read now, so one whose target has died equals one
    // that was never set.
    EXPECT_TRUE(a == none);  // both read as empty
}

}  // namespace
