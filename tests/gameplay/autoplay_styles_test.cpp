// The bot's styles: each repeats for its seed, each answers the rate-us popup that stops game
// time, the first-time player buys a car; and a run's limit ends it even while game time stands.
#include <gtest/gtest.h>

#include <cmath>

#include "content/RateUSPopupTemplate.h"
#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay_test_util.h"
#include "rateus/RateUIController.h"
#include "rateus/RateUS.h"

namespace {

using RateUsSystem::RateUS;

constexpr AutoStyle kStyles[] = {AutoStyle::Careful, AutoStyle::Eager, AutoStyle::FirstTime,
                                 AutoStyle::Impatient};

class AutoplayStyleTest : public gptest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        RegisterRateUSPopupTemplate();
    }
    // A fresh run (store and engine) with a bot of the style.
    AutoPlayer& Fresh(AutoStyle style, uint64_t seed) {
        engine_.reset();
        engine::Prefs::DeleteAll();
        Start(seed);
        return AutoPlayer::Install(*engine_, seed, style);
    }
    bool PopupUp() {
        RateUsSystem::RateUIController* popup = RateUS::Popup();
        return popup && popup->gameObject()->activeInHierarchy();
    }
};

TEST(AutoStyleNames, ParseAndName) {
    for (AutoStyle style : kStyles) EXPECT_EQ(ParseAutoStyle(AutoStyleName(style)), style);
    EXPECT_FALSE(ParseAutoStyle(""));
    EXPECT_FALSE(ParseAutoStyle("Careful"));
}

TEST_F(AutoplayStyleTest, EveryStyleRepeatsForItsSeed) {
    for (AutoStyle style : kStyles) {
        SCOPED_TRACE(AutoStyleName(style));
        AutoplayStats first;
        for (int run = 0; run < 2; ++run) {
            AutoPlayer& bot = Fresh(style, 11);
            Run(45);
            if (run == 0) {
                first = bot.stats();
                // It got past the menu and played.
                EXPECT_GT(first.carsParked, 0);
                EXPECT_FALSE(game()->mainMenuPanel->gameObject()->activeSelf());
            } else {
                EXPECT_EQ(bot.stats(), first);
            }
        }
    }
}

TEST_F(AutoplayStyleTest, EveryStyleAnswersTheRateUsPopupThatStopsGameTime) {
    AsPhone();
    for (AutoStyle style : kStyles) {
        SCOPED_TRACE(AutoStyleName(style));
        AutoPlayer& bot = Fresh(style, 4);
        engine::Prefs::DeleteKey("Rated");
        Run(1);
        gptest::LogRecorder log;
        RateUS::ShowRatePopup();
        ASSERT_TRUE(PopupUp());
        // Frames, not game seconds: game time eases to a stop under the popup.
        int frames = 0;
        while ((PopupUp() || engine::Time::timeScale() < 1) && frames < 60 * 30) {
            Step();
            ++frames;
        }
        EXPECT_FALSE(PopupUp());
        EXPECT_EQ(engine::Time::timeScale(), 1.0f);
        EXPECT_EQ(bot.stats().rateUsAnswered, 1);
        const size_t rated = log.Starting("RATE US: RATE_").size();
        switch (style) {
            case AutoStyle::Careful:
            case AutoStyle::Impatient:
                // Closed: no rating, and asked again in a later run.
                EXPECT_EQ(rated, 0u);
                EXPECT_FALSE(RateUS::Rated());
                break;
            case AutoStyle::Eager:
                EXPECT_EQ(log.Count("RATE US: RATE_5_STARS"), 1u);
                EXPECT_TRUE(RateUS::Rated());
                break;
            case AutoStyle::FirstTime:
                EXPECT_EQ(rated, 1u);
                break;
        }
    }
}

TEST_F(AutoplayStyleTest, FirstTimePlayerVisitsTheShopAndBuysACarItCanPayFor) {
    AutoPlayer& bot = Fresh(AutoStyle::FirstTime, 2);
    CurrentCarManager* cars = CurrentCarManager::Instance();
    ASSERT_TRUE(cars->isNewCarAvailable());
    Run(40);
    EXPECT_GE(bot.stats().carsBought, 1);
    EXPECT_GT(bot.stats().coinsSpent, 0);
    int owned = 0;
    for (const CarDefinition& car : cars->avaialableCars) owned += car.wasBought;
    EXPECT_EQ(owned, 1 + bot.stats().carsBought);
    // It left the shop and played.
    EXPECT_FALSE(game()->shopPanel->activeSelf());
    EXPECT_GT(bot.stats().carsParked, 0);
}

TEST_F(AutoplayStyleTest, TheEagerStyleLosesAndReplays) {
    AutoPlayer& bot = Fresh(AutoStyle::Eager, 6);
    for (int minute = 0; minute < 10 && bot.stats().attemptsLost == 0; ++minute) Run(60);
    Run(6);
    EXPECT_GE(bot.stats().attemptsLost, 1);
    EXPECT_GE(bot.loseTaps(), 1);
    EXPECT_GE(bot.stats().crashes, game()->maxCards);
    // The panel was answered: play goes on.
    EXPECT_FALSE(game()->losePanel->gameObject()->activeSelf());
}

// A limit of game seconds ends the run even when game time has stopped.
TEST_F(AutoplayStyleTest, SecondsLimitEndsTheRunWhateverTheTimeScale) {
    struct Row {
        float scale;
        double seconds;
        double realSeconds;  // what the run takes
    };
    const Row rows[] = {{1, 3, 3}, {0.5f, 3, 6}, {0, 3, 3}, {0.01f, 3, 3}};
    Start();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.scale);
        engine::Time::setTimeScale(r.scale);
        const double real = engine::Time::unscaledTimeAsDouble();
        const double game = engine::Time::timeAsDouble();
        engine_->Run(0, game + r.seconds);
        EXPECT_NEAR(engine::Time::unscaledTimeAsDouble() - real, r.realSeconds, 0.05);
    }
    engine::Time::setTimeScale(0);
    const int64_t frame = engine::Time::frameCount();
    engine_->Run(30, 0);
    EXPECT_EQ(engine::Time::frameCount(), frame + 30);
    engine::Time::setTimeScale(1);
}

}  // namespace
