// The autoplay bot: it plays a stage through the scripted input alone, carefully, and a run
// repeats for its seed.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/RagdollBit.h"
#include "gameplay_test_util.h"

namespace {

// What one run comes to. Two runs with the same seed are compared through it as a whole.
struct Outcome {
    int parked = 0, crashes = 0, holds = 0, level = 0, coins = 0;
    // Game time of the first frame that shows a secured parking, or -1 if none came.
    float firstParkedAt = -1;
    // Compares the float time exactly too, so a repeated run has to park its first car on the same
    // frame.
    bool operator==(const Outcome&) const = default;
};

class AutoplayTest : public gptest::GameTest {
protected:
    // Plays for the given game seconds, comparing the counters after each step with those of the
    // step before.
    Outcome Play(uint64_t seed, double seconds) {
        Start(seed);
        AutoPlayer& bot = AutoPlayer::Install(*engine_, seed);
        Outcome out;
        const double until = engine::Time::timeAsDouble() + seconds;
        int32_t last = 0, budget = game()->carCount;
        while (engine::Time::timeAsDouble() < until) {
            Step();
            const int32_t now = game()->parkingsSecured;
            // Only rises count, and a fall just moves the baseline: readings of 2, 3, 0, 1 add 2 +
            // 1 + 1 = 4.
            if (now > last) out.parked += now - last;
            last = now;
            // The reverse of the parkings: only drops of the budget count, and a refill becomes
            // the new baseline.
            if (game()->carCount < budget) out.crashes += budget - game()->carCount;
            budget = game()->carCount;
            if (out.firstParkedAt < 0 && now > 0) out.firstParkedAt = engine::Time::time();
        }
        out.holds = bot.holds();
        out.level = game()->activeLevel;
        out.coins = CurrentCarManager::Instance()->points();
        return out;
    }
};

TEST_F(AutoplayTest, PlaysTheFirstStagesWithoutACrashAndRepeatsForItsSeed) {
    const Outcome out = Play(3, 22);
    EXPECT_FALSE(game()->mainMenuPanel->gameObject()->activeSelf());
    EXPECT_GT(out.holds, 0);
    // Stage 0 has three spaces: won, and the bot is on to the next one.
    EXPECT_GE(out.parked, 3);
    EXPECT_GE(out.level, 1);
    EXPECT_EQ(out.crashes, 0);
    EXPECT_GT(out.coins, CurrentCarManager::StartingMoney);

    // The engine goes first and then the store is emptied, so that the second run cannot start
    // from anything the first one saved.
    engine_.reset();
    engine::Prefs::DeleteAll();
    EXPECT_EQ(Play(3, 22), out);
}

}  // namespace
