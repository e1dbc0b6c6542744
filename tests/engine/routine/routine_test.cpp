// Routines: waits in game time, real time, frames and conditions; ownership and stopping; routines
// awaiting routines; exceptions.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "engine/routine/Routine.h"
#include "tests/engine/core/core_test_util.h"

using namespace engine;
using namespace coretest;

namespace {

// A routine owner that can run a setup from its Start, i.e. inside a frame as the game does.
class Host : public Component {
public:
    std::function<void(Host*)> onStart;
    std::function<void()> once;  // run by the next Update
    int touched = 0;
    int updates = 0;
    Journal* journal = nullptr;
    void Start() override {
        if (onStart) onStart(this);
    }
    void Update() override {
        ++updates;
        if (journal) journal->push_back("update");
        // Empties once before the call, so the function runs a single time, while the temporary
        // keeps its captures alive until it returns.
        if (once) std::exchange(once, nullptr)();
    }
};

// Counts the live frames of routines: a local in a routine frame that is freed on stop.
struct Alive {
    explicit Alive(int* n) : n_(n) { ++*n_; }
    ~Alive() { --*n_; }
    // A copy would lower the counter a second time without having raised it.
    Alive(const Alive&) = delete;
    Alive& operator=(const Alive&) = delete;
    int* n_;
};

Routine Ticker(Host* self, int* ticks, int* alive) {
    // Calling Ticker does not get this far: the body first runs when StartRoutine accepts the
    // routine, so a refused one leaves both counters alone.
    Alive a(alive);
    for (;;) {
        ++*ticks;
        ++self->touched;  // touches its owner each time: a resume into a dead owner fails ASan
        co_await NextFrame{};
    }
}

Routine Note(Journal* j, const char* what) {
    for (;;) {
        j->push_back(what);
        co_await NextFrame{};
    }
}

class RoutineTest : public EngineTest {
protected:
    // Frames of 0.125 s are exact in binary, so a wait of 0.25 s ends after two frames with no
    // rounding to allow for.
    RoutineTest() : EngineTest(0.125) {}
    // This body runs before ticks and alive are destroyed. Left to the base class, the engine
    // would go after them, and Alive's destructor would write to dead members.
    ~RoutineTest() override { engine_.reset(); }  // routines still running write to the counters

    int ticks = 0, alive = 0, tickerAlive = 0;
    Host* NewHost(const char* name = "Host") {
        return GameObject::Create(name)->AddComponent<Host>();
    }
    // Starts the routine from the owner's Update, as game code does, and runs that frame out.
    RoutineHandle StartInFrame(Host* h, Routine r) {
        RoutineHandle out;
        // std::function needs a callable it can copy. Sharing the routine through a pointer keeps
        // the lambda copyable whether or not Routine is.
        auto held = std::make_shared<Routine>(std::move(r));
        // Capturing out by reference holds only because the frame below runs this before the
        // function returns. The owner must therefore be active, or once would keep a dangling
        // reference.
        h->once = [&out, held, h] { out = StartRoutine(h, std::move(*held)); };
        Frames(1);
        return out;
    }
};

TEST_F(RoutineTest, NextFrameResumesOnceAFrameAfterUpdate) {
    Host* h = NewHost();
    h->journal = &j;
    h->onStart = [journal = &j](Host* self) { StartRoutine(self, Note(journal, "routine")); };
    Frames(3);
    // StartRoutine runs the body up to its first co_await, so "routine" comes before the first
    // update. The routine is not resumed in that same frame; in frames two and three it follows
    // the update.
    EXPECT_EQ(Join(j), "routine update update routine update routine");
}

TEST_F(RoutineTest, GameTimeWaitsStandStillAtTimeScaleZeroRealTimeWaitsGoOn) {
    Host* h = NewHost();
    bool gameDone = false, realDone = false;
    // The lambda captures nothing and takes its state as a parameter: parameters are copied into
    // the routine's frame, whereas captures would stay in the lambda object.
    auto gameWait = [](bool* done) -> Routine {
        co_await WaitForSeconds{0.25f};
        *done = true;
    };
    auto realWait = [](bool* done) -> Routine {
        co_await WaitForSecondsRealtime{0.25f};
        *done = true;
    };
    RoutineHandle g = StartRoutine(h, gameWait(&gameDone));
    RoutineHandle r = StartRoutine(h, realWait(&realDone));
    EXPECT_TRUE(g.IsRunning() && r.IsRunning());
    Time::setTimeScale(0);
    Frames(1);
    EXPECT_FALSE(realDone);
    Frames(1);  // 0.25 s of real time
    EXPECT_TRUE(realDone);
    EXPECT_FALSE(r.IsRunning());
    // Another 2.5 s of real time pass, and none of it may count towards the game time wait.
    Frames(20);
    EXPECT_FALSE(gameDone);
    EXPECT_TRUE(g.IsRunning());

    // The wait still needs its full 0.25 s: one frame brings it to 0.125 s, the second completes
    // it.
    Time::setTimeScale(1);
    Frames(1);
    EXPECT_FALSE(gameDone);
    Frames(1);
    EXPECT_TRUE(gameDone);
    EXPECT_EQ(RunningRoutineCount(), 0u);
}

TEST_F(RoutineTest, WaitUntilResumesOnceTheConditionHolds) {
    Host* h = NewHost();
    bool open = false;
    int stage = 0;
    auto body = [](bool* flag, int* st) -> Routine {
        std::function<bool()> cond = [flag] { return *flag; };
        WaitUntil wait{cond};
        *st = 1;
        co_await wait;
        *st = 2;
        co_await wait;  // already true: no frame passes
        *st = 3;
    };
    StartRoutine(h, body(&open, &stage));
    Frames(5);
    EXPECT_EQ(stage, 1);
    open = true;
    Frames(1);
    // One frame covers both steps: the first wait ends and sets 2, and the second finds the
    // condition true and goes straight on to 3.
    EXPECT_EQ(stage, 3);
}

// Each row ends a looping routine in one way; `extra` is how many more resumes it may still get
// (a deferred destroy lets the frame finish first).
struct StopRow {
    const char* how;
    std::function<void(Host*, RoutineHandle&)> stop;
    int extra;
};

TEST_F(RoutineTest, EndsWhenStoppedDisabledOrDestroyed) {
    const StopRow rows[] = {
        {"handle", [](Host*, RoutineHandle& r) { r.Stop(); }, 0},
        {"StopRoutine", [](Host*, RoutineHandle& r) { StopRoutine(r); }, 0},
        {"StopAllRoutines", [](Host* h, RoutineHandle&) { StopAllRoutines(h); }, 0},
        {"disable component", [](Host* h, RoutineHandle&) { h->SetEnabled(false); }, 0},
        {"deactivate object", [](Host* h, RoutineHandle&) { h->gameObject()->SetActive(false); },
         0},
        {"deactivate parent",
         [](Host* h, RoutineHandle&) { h->transform()->parent()->gameObject()->SetActive(false); },
         0},
        {"destroy component", [](Host* h, RoutineHandle&) { Destroy(h); }, 1},
        {"destroy object", [](Host* h, RoutineHandle&) { Destroy(h->gameObject()); }, 1},
        {"destroy parent now",
         [](Host* h, RoutineHandle&) { DestroyImmediate(h->transform()->parent()->gameObject()); },
         0},
    };
    for (const StopRow& row : rows) {
        SCOPED_TRACE(row.how);
        // The owner sits under a parent so that rows can also end the routine from one level up.
        GameObject* parent = GameObject::Create("Parent");
        GameObject* go = GameObject::Create("Owner", parent->transform());
        Host* h = go->AddComponent<Host>();
        // Some rows destroy the host or its parent, which leaves h and parent dangling. After the
        // stop, these weak references tell whether they may still be used.
        Weak<Host> owner(h);
        Weak<GameObject> parentRef(parent);
        ticks = alive = 0;
        RoutineHandle handle = StartInFrame(h, Ticker(h, &ticks, &alive));
        // A second handle to the same routine: ending it by any route must show here too, not just
        // in the handle that was used.
        RoutineHandle copy = handle;
        Frames(3);
        // One tick when the owner's Update started it, then one for each of the three frames.
        ASSERT_EQ(ticks, 4);
        ASSERT_EQ(alive, 1);
        ASSERT_TRUE(copy.IsRunning());

        row.stop(h, handle);
        Frames(3);
        // The immediate rows stay at 4. Destroy takes effect at the end of the next frame, so the
        // routine is resumed once more and reaches 5.
        EXPECT_EQ(ticks, 4 + row.extra);
        EXPECT_EQ(alive, 0);  // the routine's frame and its locals are gone
        EXPECT_FALSE(copy.IsRunning());
        EXPECT_FALSE(copy);
        EXPECT_EQ(RunningRoutineCount(), 0u);
        copy.Stop();  // stale handles are harmless

        if (owner) {
            // Coming back does not bring the routine back.
            parent->SetActive(true);
            // Rows switch off different levels, so parent, object and component are all switched
            // on again.
            go->SetActive(true);
            owner->SetEnabled(true);
            Frames(2);
            EXPECT_EQ(ticks, 4 + row.extra);
        }
        // Clears the scene for the next row; in the last row the parent is already gone.
        if (parentRef) DestroyImmediate(parentRef.get());
    }
}

TEST_F(RoutineTest, InactiveOwnerStartsNothing) {
    LogRecorder log;
    Host* h = NewHost();
    h->SetEnabled(false);
    RoutineHandle r = StartRoutine(h, Ticker(h, &ticks, &alive));
    EXPECT_FALSE(r);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(alive, 0);
    // Counted before the call with a null owner, so this test does not settle whether that one
    // logs as well.
    EXPECT_EQ(log.Count(LogType::Warning), 1u);
    EXPECT_FALSE(StartRoutine(nullptr, Ticker(h, &ticks, &alive)));
    Frames(2);
    EXPECT_EQ(ticks, 0);
}

Routine Counter(int* ticks) {
    for (;;) {
        ++*ticks;
        co_await NextFrame{};
    }
}

// Starts its routine while it is created, before its first frame.
class AwakeCounter : public Component {
public:
    explicit AwakeCounter(bool sleepAfterStart = false) : sleep_(sleepAfterStart) {}
    int ticks = 0;
    RoutineHandle handle;
    void Awake() override {
        // The routine writes to a member of its own component, so it has to end before the
        // component is freed.
        handle = StartRoutine(this, Counter(&ticks));
        if (sleep_) gameObject()->SetActive(false);  // before it was ever enabled
    }

private:
    bool sleep_;
};

TEST_F(RoutineTest, RoutineStartedWhenTheOwnerIsCreatedRuns) {
    auto* c = GameObject::Create("C")->AddComponent<AwakeCounter>();
    EXPECT_TRUE(c->handle.IsRunning());
    EXPECT_EQ(c->ticks, 1);
    Frames(3);
    // A lower bound: the start gave one tick, and whether the first frame also resumes the routine
    // is left open.
    EXPECT_GE(c->ticks, 3);
    c->SetEnabled(false);
    EXPECT_FALSE(c->handle.IsRunning());

    // Its object goes to sleep straight after: the routine ends and does not come back.
    auto* s = GameObject::Create("S")->AddComponent<AwakeCounter>(true);
    // The body ran up to its first co_await inside Awake, before the object was deactivated, hence
    // one tick.
    EXPECT_EQ(s->ticks, 1);
    Frames(3);
    EXPECT_EQ(s->ticks, 1);
    EXPECT_FALSE(s->handle.IsRunning());
    s->gameObject()->SetActive(true);
    Frames(3);
    EXPECT_EQ(s->ticks, 1);
}

// --- Routines awaiting routines --------------------------------------------------------------

Routine Child(Journal* j, int* alive, int frames) {
    Alive a(alive);
    j->push_back("child begin");
    // With frames at 0 the loop never waits, and the child finishes within the call that began it.
    for (int i = 0; i < frames; ++i) co_await NextFrame{};
    j->push_back("child end");
}

Routine ParentNamed(Journal* j, int* alive, int frames) {
    Alive a(alive);
    j->push_back("parent begin");
    // The child is a local of the parent's frame, so it is destroyed along with that frame if the
    // parent is stopped while waiting.
    auto c = Child(j, alive, frames);
    co_await c;
    j->push_back("parent end");
}

Routine ParentTemporary(Journal* j, int* alive, int frames) {
    Alive a(alive);
    j->push_back("parent begin");
    // The temporary lives until the whole co_await expression is done, so it is kept in the
    // parent's frame during the wait.
    co_await Child(j, alive, frames);
    j->push_back("parent end");
}

Routine GrandParent(Journal* j, int* alive) {
    Alive a(alive);
    auto p = ParentNamed(j, alive, 2);
    co_await p;
    j->push_back("grandparent end");
}

using ParentFn = Routine (*)(Journal*, int*, int);

class AwaitTest : public RoutineTest, public testing::WithParamInterface<ParentFn> {};

TEST_P(AwaitTest, ParentResumesWhenItsChildReturns) {
    Host* h = NewHost();
    RoutineHandle r = StartInFrame(h, GetParam()(&j, &alive, 2));
    EXPECT_EQ(Join(j), "parent begin child begin");
    EXPECT_EQ(alive, 2);
    Frames(1);
    EXPECT_EQ(Join(j), "parent begin child begin");
    Frames(1);
    // The child's second wait ends in this frame, and the parent goes on in the same one, without
    // losing a frame to the hand-over.
    EXPECT_EQ(Join(j), "parent begin child begin child end parent end");
    Frames(1);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(alive, 0);
}

TEST_P(AwaitTest, ChildWithoutWaitsReturnsAtOnce) {
    Host* h = NewHost();
    RoutineHandle r = StartRoutine(h, GetParam()(&j, &alive, 0));
    EXPECT_EQ(Join(j), "parent begin child begin child end parent end");
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(alive, 0);
}

TEST_P(AwaitTest, StoppingTheParentFreesTheWaitingChild) {
    Host* h = NewHost();
    RoutineHandle r = StartInFrame(h, GetParam()(&j, &alive, 5));
    Frames(1);
    EXPECT_EQ(alive, 2);
    // The handle names the parent alone, yet both frames must go: alive drops from 2 to 0.
    r.Stop();
    EXPECT_EQ(alive, 0);
    // Longer than the child's five waits, so a child that had survived would have written "child
    // end" by now.
    Frames(6);
    EXPECT_EQ(Join(j), "parent begin child begin");
}

TEST_P(AwaitTest, DestroyingTheOwnerFreesTheWaitingChild) {
    Host* h = NewHost();
    StartRoutine(h, GetParam()(&j, &alive, 5));
    Frames(1);
    DestroyImmediate(h->gameObject());
    EXPECT_EQ(alive, 0);
    Frames(6);
    EXPECT_EQ(Join(j), "parent begin child begin");
}

INSTANTIATE_TEST_SUITE_P(Forms, AwaitTest, testing::Values(&ParentNamed, &ParentTemporary),
                         [](const testing::TestParamInfo<ParentFn>& p) {
                             // These become part of the test names, where gtest accepts only
                             // letters, digits and underscores.
                             return p.param == &ParentNamed ? "NamedChild" : "TemporaryChild";
                         });

TEST_F(RoutineTest, NestedAwaitsUnwindInOrder) {
    Host* h = NewHost();
    StartInFrame(h, GrandParent(&j, &alive));
    EXPECT_EQ(alive, 3);
    // Two frames end the child's two waits, and all three levels then finish within the second.
    Frames(2);
    EXPECT_EQ(Join(j), "parent begin child begin child end parent end grandparent end");
    EXPECT_EQ(alive, 0);
}

// --- Exceptions ------------------------------------------------------------------------------

Routine Throws(int* alive) {
    Alive a(alive);
    // Waiting first makes the exception come out of a resume during a frame, not out of
    // StartRoutine.
    co_await NextFrame{};
    throw std::runtime_error("routine went wrong");
}

Routine AwaitsThrower(Journal* j, int* alive) {
    Alive a(alive);
    auto c = Throws(alive);
    co_await c;
    j->push_back("parent resumed");  // must not happen
}

TEST_F(RoutineTest, ExceptionIsLoggedAndEndsOnlyThatRoutine) {
    LogRecorder log({LogType::Exception});
    Host* h = NewHost();
    RoutineHandle bad = StartInFrame(h, AwaitsThrower(&j, &alive));
    // Counts in tickerAlive, so alive can be checked for 0 while this routine is still running.
    // The other one throws during the frame this call runs.
    RoutineHandle good = StartInFrame(h, Ticker(h, &ticks, &tickerAlive));
    Frames(2);

    EXPECT_FALSE(bad.IsRunning());
    EXPECT_EQ(alive, 0);
    EXPECT_TRUE(j.empty());
    ASSERT_EQ(log.Count(LogType::Exception), 1u);
    const auto* e = log.Find(LogType::Exception, "routine went wrong");
    ASSERT_NE(e, nullptr);
    EXPECT_FALSE(e->stackTrace.empty());

    // The owner and its other routine carry on.
    EXPECT_TRUE(good.IsRunning());
    // One tick at the start and one for each of the last two frames. The owner updated in all
    // four: two inside StartInFrame, two after.
    EXPECT_EQ(ticks, 3);
    EXPECT_EQ(h->updates, 4);
}

TEST_F(RoutineTest, RoutineMayStopItselfOrDisableItsOwner) {
    Host* h = NewHost();
    int resumed = 0;
    RoutineHandle self;
    auto body = [](RoutineHandle* me, Host* owner, int* n) -> Routine {
        // self is assigned once StartRoutine returns, so the body has to wait a frame before it
        // can use the handle.
        co_await NextFrame{};
        ++*n;
        me->Stop();
        co_await NextFrame{};
        ++*n;  // never reached
        (void)owner;
    };
    self = StartRoutine(h, body(&self, h, &resumed));
    auto disabler = [](Host* owner, int* n) -> Routine {
        co_await NextFrame{};
        ++*n;
        owner->SetEnabled(false);
        co_await NextFrame{};
        ++*n;  // never reached
    };
    StartRoutine(h, disabler(h, &resumed));
    Frames(5);
    // One from each routine; had neither ended, the count would be 4.
    EXPECT_EQ(resumed, 2);
    EXPECT_EQ(RunningRoutineCount(), 0u);
}

}  // namespace
