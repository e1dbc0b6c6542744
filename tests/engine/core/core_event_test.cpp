// Events and their subscriptions: the raise order, what changes during a raise, a subscription
// that ends with its holder or its event, and run events that one engine's run keeps to itself.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/core/RunScoped.h"

namespace {

using engine::Event;
using engine::Subscription;

TEST(EventTest, HandlersRunInOrderAndChangesDuringARaiseFollowTheRules) {
    Event<int> event;
    std::vector<std::string> heard;
    Subscription second, third, late;
    event.Add([&](int n) {
        heard.push_back("first " + std::to_string(n));
        // Taken off before its turn in this raise: it does not run.
        third.Reset();
        // Added during the raise: heard from the next one.
        if (!late.active())
            late = event.Subscribe([&](int m) { heard.push_back("late " + std::to_string(m)); });
    });
    second = event.Subscribe([&](int n) {
        heard.push_back("second " + std::to_string(n));
        // A handler that takes itself off finishes this call.
        second.Reset();
        heard.push_back("second done");
    });
    third = event.Subscribe([&](int n) { heard.push_back("third " + std::to_string(n)); });
    EXPECT_EQ(event.size(), 3u);

    event.Invoke(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 1", "second 1", "second done"}));
    heard.clear();
    event.Invoke(2);
    EXPECT_EQ(heard, (std::vector<std::string>{"first 2", "late 2"}));
    EXPECT_EQ(event.size(), 2u);
}

TEST(EventTest, ASubscriptionEndsWithItsHolderAndMovesWithIt) {
    Event<> event;
    int heard = 0;
    {
        Subscription held = event.Subscribe([&] { ++heard; });
        event.Invoke();
        Subscription moved = std::move(held);
        EXPECT_FALSE(held.active());
        EXPECT_TRUE(moved.active());
        event.Invoke();
    }
    event.Invoke();
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(event.empty());

    // Assigning over a subscription ends the one it held.
    Subscription slot = event.Subscribe([&] { heard += 10; });
    slot = event.Subscribe([&] { heard += 100; });
    event.Invoke();
    EXPECT_EQ(heard, 102);
    EXPECT_EQ(event.size(), 1u);
}

TEST(EventTest, AnEventThatGoesFirstLeavesItsSubscriptionsNothingToUndo) {
    Subscription outlives;
    {
        auto event = std::make_unique<Event<>>();
        outlives = event->Subscribe([] {});
        EXPECT_TRUE(outlives.active());
        // A moved event keeps its handlers.
        Event<> moved = std::move(*event);
        event.reset();
        EXPECT_TRUE(outlives.active());
        EXPECT_EQ(moved.size(), 1u);
    }
    EXPECT_FALSE(outlives.active());
    outlives.Reset();
    Subscription never;
    never.Reset();
    EXPECT_FALSE(never.active());
}

TEST(EventTest, ClearTakesOffEveryHandlerEvenDuringARaise) {
    Event<> event;
    int after = 0;
    Subscription kept;
    event.Add([&] { event.Clear(); });
    kept = event.Subscribe([&] { ++after; });
    event.Invoke();
    event.Invoke();
    EXPECT_EQ(after, 0);
    EXPECT_FALSE(kept.active());
}

struct PingTag;

TEST(RunEventTest, ARunHearsOnlyItsOwnHandlersAndItsSubscriptionsEndWithIt) {
    static engine::RunEvent<PingTag, int> ping;
    int first = 0, second = 0;
    Subscription fromFirstRun;
    {
        engine::Engine run;
        fromFirstRun = ping.Subscribe([&](int n) { first += n; });
        ping.Invoke(1);
    }
    EXPECT_FALSE(fromFirstRun.active());
    {
        engine::Engine run;
        EXPECT_TRUE(ping.empty());
        Subscription now = ping.Subscribe([&](int n) { second += n; });
        ping.Invoke(5);
    }
    fromFirstRun.Reset();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 5);
}

struct CountTag {
    static constexpr int kInitial = 7;
};
struct NameTag;

TEST(RunValueTest, EachRunStartsFromTheInitialValue) {
    static engine::RunValue<int, CountTag> count;
    static engine::RunValue<std::string, NameTag> name;
    for (int run = 0; run < 2; ++run) {
        engine::Engine e;
        EXPECT_EQ(count.value(), 7);
        EXPECT_EQ(name.value(), "");
        count = 9;
        name = "set in run " + std::to_string(run);
        EXPECT_EQ(count.value(), 9);
    }
}

}  // namespace
