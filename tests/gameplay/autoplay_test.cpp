// The autoplay bot: it plays a stage through the scripted input alone, carefully, and a run
// repeats for its seed; it acts a human reaction after it decides, and a careful player risks a
// car for a coin riding behind a train.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/LevelSettings.h"
#include "gameplay/RagdollBit.h"
#include "gameplay_test_util.h"

#include <nlohmann/json.hpp>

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

// A level file whose first stage is the one given; the shipped stages follow.
std::string WithFirstStage(const std::string& stage) {
    nlohmann::json file = nlohmann::json::parse(gptest::ShippedLevels());
    file["levels"][0] = nlohmann::json::parse(stage);
    return file.dump();
}

// With no train the road is always clear and the light green: the hand goes down the moment the
// stage is in play, a reaction later, as long as the style's reaction takes, and not the same
// for every seed.
TEST_F(AutoplayTest, EachStyleHoldsAReactionAfterThePlayCanStart) {
    gptest::WriteFile(assetsDir_ + "/levels.json",
                      WithFirstStage(R"({"numLevel": 0, "numberOfParkings": 6, "trains": []})"));
    for (AutoStyle style : {AutoStyle::Careful, AutoStyle::FirstTime}) {
        SCOPED_TRACE(AutoStyleName(style));
        const AutoPlayer::Reaction reaction = AutoPlayer::ReactionOf(style);
        std::set<long> delays;
        for (uint64_t seed = 1; seed <= 5; ++seed) {
            engine_.reset();
            engine::Prefs::DeleteAll();
            Start(seed);
            AutoPlayer& bot = AutoPlayer::Install(*engine_, seed, style);
            double canPlay = -1;
            while (!bot.holding() && engine::Time::timeAsDouble() < 30) {
                Step();
                if (canPlay < 0 && !game()->mainMenuPanel->gameObject()->activeSelf())
                    canPlay = engine::Time::timeAsDouble();
            }
            ASSERT_TRUE(bot.holding());
            const double delay = engine::Time::timeAsDouble() - canPlay;
            EXPECT_GE(delay, reaction.least - 0.02);
            EXPECT_LE(delay, reaction.most + 0.04);
            delays.insert(std::lround(delay * 100));
        }
        EXPECT_GE(delays.size(), 3u) << "a reaction is drawn for each decision";
    }
}

// A coin rides behind a quick train: the careful player times a car to take it close behind
// the last cart, and stays careful otherwise.
TEST_F(AutoplayTest, TheCarefulPlayerTakesTheCoinRidingBehindATrain) {
    gptest::WriteFile(assetsDir_ + "/levels.json",
                      WithFirstStage(R"({"numLevel": 0, "numberOfParkings": 8, "trains": [
                          {"numberOfCarts": 3, "trainSpeed": 0.45, "normalDirection": true,
                           "pickupType": 0}]})"));
    Start(2);
    AutoPlayer& bot = AutoPlayer::Install(*engine_, 2, AutoStyle::Careful);
    const int train = settings()->Train_Coin_Value;
    while (game()->activeLevel == 0 && engine::Time::timeAsDouble() < 90) Step();
    ASSERT_EQ(game()->activeLevel, 1) << "the stage is won";
    EXPECT_EQ(bot.stats().trainCoins, train);
    EXPECT_LE(bot.stats().crashes, 3);
    EXPECT_GE(bot.stats().coinsEarned, train);
}

}  // namespace
