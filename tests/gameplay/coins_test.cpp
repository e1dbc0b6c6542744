// Coins in play: a driving car collects the coin on its space, a train's pickup is taken off the
// train, and every coin flies to the counter and is credited on arrival.
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/EffectsManager.h"
#include "gameplay/Pickup.h"
#include "gameplay/RailTrack.h"
#include "gameplay/TracksMovement.h"
#include "gameplay/Train.h"
#include "gameplay_test_util.h"

namespace {

class CoinsTest : public gptest::GameTest {
protected:
    int32_t Balance() { return CurrentCarManager::Instance()->points(); }
    engine::Transform* Counter() { return EffectsManager::Instance()->coinFinalPos->transform(); }
    // The flying coins now on the canvas.
    std::vector<engine::GameObject*> Flying() {
        std::vector<engine::GameObject*> out;
        for (auto* t : EffectsManager::Instance()->mainCanvas->transform()->children())
            if (t->gameObject()->name() == "FlyingCoin") out.push_back(t->gameObject());
        return out;
    }
};

TEST_F(CoinsTest, ADrivingCarCollectsTheCoinOnItsSpaceAndDrivesOn) {
    Start();
    game()->HideAndPlay();
    for (auto& part : settings()->currentTrains)
        if (engine::GameObject* go = part.get()) engine::Destroy(go);
    Run(0.5);
    // The first space with a coin becomes the lowest free one.
    GameLevel* level = platform();
    size_t space = 0;
    Pickup* coin = nullptr;
    for (; space < level->tracks.size() && !coin; ++space)
        for (auto* child : level->tracks[space]->nodes[3]->children())
            if ((coin = child->gameObject()->GetComponent<Pickup>())) break;
    ASSERT_NE(coin, nullptr);
    --space;
    for (size_t i = 0; i < space; ++i) level->tracks[i]->isTaken = true;
    engine::Weak<engine::GameObject> coinObject(coin->gameObject());
    const int32_t value = coin->CountPoints;
    const int32_t before = Balance();

    game()->SpawnCar();
    game()->DriveCar();
    TracksMovement* car = game()->currentCarMovement.get();
    ASSERT_EQ(car->parkingSpaceIndex, static_cast<int32_t>(space));
    double collectedAt = -1;
    while (engine::Time::timeAsDouble() < 20 && !car->isCompleted) {
        Step();
        if (collectedAt < 0 && !coinObject) collectedAt = engine::Time::timeAsDouble();
    }
    ASSERT_GT(collectedAt, 0);
    EXPECT_TRUE(car->isCompleted);
    EXPECT_FALSE(car->crashed);
    // The value arrives with the flying coin, 1.2 s after the touch.
    const double parkedAt = engine::Time::timeAsDouble();
    if (parkedAt < collectedAt + 1.1) {
        EXPECT_EQ(Balance(), before);
    }
    Run(std::max(0.0, collectedAt + 1.3 - parkedAt));
    EXPECT_EQ(Balance(), before + value);
    EXPECT_TRUE(Flying().empty());
}

TEST_F(CoinsTest, APickupCollectedFromATrainNoLongerFollowsIt) {
    Start();
    Train* train = nullptr;
    for (auto& part : settings()->currentTrains)
        if (auto* t = part ? part->GetComponent<Train>() : nullptr)
            if (!t->pickups.empty()) train = t;
    ASSERT_NE(train, nullptr) << "stage 0 carries a pickup on its first visit";
    engine::GameObject* coin = train->pickups.front().get();
    engine::Weak<engine::GameObject> coinRef(coin);
    Pickup* pickup = coin->GetComponent<Pickup>();
    EXPECT_EQ(pickup->CountPoints, settings()->Train_Coin_Value);
    const engine::Vec3 at = coin->transform()->position();
    const int32_t before = Balance();

    pickup->Collect();
    pickup->Collect();  // a second touch before it goes counts for nothing
    EXPECT_TRUE(train->pickups.empty());
    train->movementTime += 1;
    train->UpdateMovement();
    EXPECT_EQ(coin->transform()->position(), at);
    ASSERT_EQ(Flying().size(), 1u);
    auto* label = Flying()[0]->GetComponentInChildren<engine::Text>();
    EXPECT_EQ(label->text, "+ " + std::to_string(settings()->Train_Coin_Value));
    // The sparkle burst plays where the coin was, as a root object.
    auto* sparkle = engine::FindObjectOfType<engine::ParticleSystem>();
    ASSERT_NE(sparkle, nullptr);
    EXPECT_TRUE(sparkle->isPlaying());
    Step();
    EXPECT_FALSE(coinRef);

    Run(1.1);
    EXPECT_EQ(Balance(), before);
    Run(0.2);
    EXPECT_EQ(Balance(), before + settings()->Train_Coin_Value);
    EXPECT_EQ(engine::Prefs::GetInt("Money", 0), before + settings()->Train_Coin_Value);
    // The counter icon shakes.
    EXPECT_GT(engine::Tweens::ActiveCount(Counter()), 0);
    Run(0.4);
    EXPECT_EQ(Counter()->localScale(), engine::Vec3(1, 1, 1));
}

TEST_F(CoinsTest, ACoinCollectedJustBeforeTheStageEndsIsStillCreditedAndCoinsAddUp) {
    Start();
    const int32_t before = Balance();
    EffectsManager* effects = EffectsManager::Instance();
    effects->CreateCoin({0, 0.5f, 12}, 10);
    Run(0.3);
    effects->CreateCoin({2, 0.5f, 12}, 50);
    // The next stage is built while both are in the air.
    game()->SetActiveLevel(1, true, false);
    ASSERT_EQ(Flying().size(), 2u);
    Run(0.95);
    EXPECT_EQ(Balance(), before + 10);
    Run(0.3);
    EXPECT_EQ(Balance(), before + 60);
    // The coin starts where the world point shows on the screen and ends on the counter.
    effects->CreateCoin(platform()->tracks[0]->nodes[3]->position(), 5);
    engine::GameObject* flying = Flying().back();
    engine::Weak<engine::GameObject> flyingRef(flying);
    const engine::Vec3 screen =
        game()->playerCamera->WorldToScreenPoint(platform()->tracks[0]->nodes[3]->position());
    const engine::Vec2 from(flying->transform()->position());
    EXPECT_LT(glm::distance(from, engine::Vec2(screen.x, screen.y)), 1.0f);
    const engine::Vec2 to(Counter()->position());
    Run(1.18);
    ASSERT_TRUE(flyingRef);
    EXPECT_LT(glm::distance(engine::Vec2(flying->transform()->position()), to),
              0.05f * glm::distance(from, to));
    Run(0.05);
    EXPECT_FALSE(flyingRef);
    EXPECT_EQ(Balance(), before + 65);
}

// The balance never wraps: coins near the top stop at the top, and nothing takes it below 0.
TEST_F(CoinsTest, EveryChangeOfTheBalanceSaturates) {
    constexpr int32_t kTop = std::numeric_limits<int32_t>::max();
    Start();
    CurrentCarManager* cars = CurrentCarManager::Instance();
    struct Row {
        const char* name;
        int32_t start;
        int64_t delta;
        int32_t expected;
    };
    const Row rows[] = {
        {"a coin near the top", kTop - 5, 100000, kTop},
        {"the top itself", kTop, 1, kTop},
        {"the logo's gift near the top", kTop - 9999, 10000, kTop},
        {"more spent than held", 10, -100, 0},
        {"an ordinary coin", 100, 50, 150},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        cars->SetPoints(r.start);
        cars->AddPoints(r.delta);
        EXPECT_EQ(Balance(), r.expected);
        EXPECT_EQ(engine::Prefs::GetInt("Money", -1), r.expected);
    }
    // Coins credited through the game's own paths: a coin's arrival and the shop logo's gift.
    cars->SetPoints(kTop - 1);
    EffectsManager::Instance()->CreateCoin({0, 0, 0}, LevelFile::kMaxCoinValue);
    Run(2);
    EXPECT_EQ(Balance(), kTop);
    for (int i = 0; i < 26; ++i) game()->ShopLogoPress();
    EXPECT_EQ(Balance(), kTop);
    // A negative price is no gift.
    cars->SetPoints(100);
    EXPECT_TRUE(cars->TryConfirmPurchase(-50));
    EXPECT_EQ(Balance(), 100);
}

}  // namespace
