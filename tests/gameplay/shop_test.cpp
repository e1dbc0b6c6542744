// The car shop: what a new player has, switching cars in and out of use, buying, the random
// purchase, coins for a video, the logo's gift, and what the store keeps.
#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "ads/EmptyGlobalAdsController.h"
#include "ads/GlobalAds.h"
#include "base/GreyscaleEnabler.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gameplay/CarDefinition.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/RandomBuyCar.h"
#include "gameplay/RewardCoins.h"
#include "gameplay_test_util.h"

namespace {

// Drives the shop through calls such as SelectCar, BuyCarButton and BuyRandom, then compares what
// CurrentCarManager holds, what the car buttons and the waiting queue show, and what Prefs stored.
// Each test calls Start() itself, because one of them has to install its ad controller before the
// game comes up. A restart is engine_.reset() followed by another Start(), which reads back the
// stored values. The ad controller is global rather than part of the engine object, so tests that
// replace it rely on TearDown to put the empty one back. Panel changes and rewards take time, so
// they are checked after Run().
class ShopTest : public gptest::GameTest {
protected:
    void TearDown() override {
        // Without this a VideoReady installed by one test would still offer videos in the next.
        GlobalAdsService::GlobalAds::Init(
            std::make_shared<GlobalAdsService::EmptyGlobalAdsController>());
        GameTest::TearDown();
    }
    CurrentCarManager* cars() { return CurrentCarManager::Instance(); }
    const CarDefinition& car(size_t i) { return cars()->avaialableCars[i]; }
    // Walks the button's subtree with an explicit stack and returns the first match, so a name
    // should occur once under a button. The index is not checked, and the helpers below use the
    // result without a null test: a renamed child crashes them rather than failing an expectation.
    engine::GameObject* Child(size_t button, const char* name) {
        std::vector<engine::Transform*> open{game()->carButtons[button]->transform()};
        while (!open.empty()) {
            engine::Transform* t = open.back();
            open.pop_back();
            if (t->gameObject()->name() == name) return t->gameObject();
            for (auto* c : t->children()) open.push_back(c);
        }
        return nullptr;
    }
    // The tint carries the car's state: opaque green is in use, opaque white is owned but switched
    // off, and white at a quarter alpha is not owned.
    engine::Color Selected(size_t button) {
        return Child(button, "Car Selected")->GetComponent<engine::Image>()->color;
    }
    bool Grey(size_t button) {
        auto* grey = Child(button, "Car Sprite")->GetComponent<GreyscaleEnabler>();
        auto* image = Child(button, "Car Sprite")->GetComponent<engine::Image>();
        // Both parts are needed: the image must use the enabler's own material, and that material
        // must have the effect turned on.
        return image->material == grey->_greyscaleUI &&
               grey->_greyscaleUI->GetFloat("_UseChB") == 1;
    }
    // Empties are skipped and repeats collapse, so this tells which cars the queue contains, not
    // how many; compare carQueue.size() for that.
    std::set<int32_t> QueueCars() {
        std::set<int32_t> out;
        for (auto& c : platform()->carQueue)
            if (c) out.insert(c->GetComponent<CarDefinitionContainer>()->carIndex);
        return out;
    }
    std::vector<RandomBuyCar*> RandomButtons() {
        return engine::FindObjectsOfType<RandomBuyCar>(true);
    }
    bool Badges() {
        return cars()->newCarOne->gameObject()->activeSelf() &&
               cars()->newCarTwo->gameObject()->activeSelf();
    }
    // After 0.7 s the panel stands at shopInsidePos, which the first test checks to within 1e-3.
    void OpenShop() {
        game()->ShowCarShop();
        Run(0.7);
    }
};

// Checks the starting state in the manager, the queue and the shop panel. Car 0 is the free one
// the player begins with, so the loops over cars for sale start at 1.
TEST_F(ShopTest, ANewPlayerHasTheStartingCoinsAndOnlyTheFirstCar) {
    Start();
    ASSERT_GE(cars()->avaialableCars.size(), 6u);
    ASSERT_EQ(game()->carButtons.size(), cars()->avaialableCars.size());
    EXPECT_EQ(cars()->points(), 1000);
    EXPECT_EQ(cars()->inGameCoinsDisplay->text, "1000");
    EXPECT_EQ(car(0).cost, 0);
    EXPECT_TRUE(car(0).wasBought && car(0).used);
    std::set<std::string> names, models;
    for (size_t i = 1; i < cars()->avaialableCars.size(); ++i) {
        EXPECT_FALSE(car(i).wasBought || car(i).used);
        EXPECT_GT(car(i).cost, 0);
        names.insert(car(i).name);
        models.insert(car(i).prefab.name());
        // Only neighbours are compared, so cars further apart in the list may share a colour.
        EXPECT_NE(car(i).destroyColor, car(i - 1).destroyColor);
    }
    // A set drops repeats, so a full-sized set means that no two cars for sale share a name; the
    // models are checked the same way.
    EXPECT_EQ(names.size(), cars()->avaialableCars.size() - 1);
    EXPECT_EQ(models.size(), cars()->avaialableCars.size() - 1);
    EXPECT_EQ(QueueCars(), std::set<int32_t>{0});

    OpenShop();
    EXPECT_TRUE(game()->shopPanel->activeSelf());
    EXPECT_LT(glm::distance(game()->shopPanel->transform()->position(),
                            game()->shopInsidePos->position()),
              1e-3f);
    EXPECT_EQ(Selected(0), engine::Color(0, 1, 0, 1));
    EXPECT_FALSE(Grey(0));
    for (size_t i = 1; i < game()->carButtons.size(); ++i) {
        EXPECT_EQ(Selected(i), engine::Color(1, 1, 1, 0.25f));
        EXPECT_TRUE(Grey(i));
        EXPECT_EQ(Child(i, "Cars Text")->GetComponent<engine::Text>()->text, car(i).name);
    }
    // 1000 coins buy a car, so the badges are up.
    EXPECT_TRUE(Badges());

    game()->ReturnToMenu();
    Run(0.7);
    EXPECT_FALSE(game()->shopPanel->activeSelf());
    EXPECT_TRUE(game()->mainMenuPanel->gameObject()->activeSelf());
    EXPECT_FALSE(game()->coinsParent->activeSelf());
}

// SelectCar toggles an owned car, but refuses when that would leave none in use. The test meets
// the refusal twice: with car 0 alone at the start, and with car 1 alone at the end.
TEST_F(ShopTest, TheLastCarInUseCannotBeSwitchedOff) {
    Start();
    OpenShop();
    game()->SelectCar(0);
    EXPECT_TRUE(car(0).used);
    // A refused switch must not write to the store either, hence the missing key rather than a
    // stored 1.
    EXPECT_FALSE(engine::Prefs::HasKey("CarUse0"));
    // A car not owned does not answer.
    game()->SelectCar(1);
    EXPECT_FALSE(car(1).used);

    // Ownership alone does not put the car in use; the SelectCar call that follows does.
    cars()->SetCarBought(1, true);
    game()->SelectCar(1);
    EXPECT_TRUE(car(1).used);
    // Each count is 0 or 1, so the sum equals the size only if no other car is queued: {0, 1}
    // gives 2 and 2, while {0, 4} would give 1 and 2. The queue need not contain both cars.
    EXPECT_EQ(QueueCars().count(0) + QueueCars().count(1), QueueCars().size());
    game()->SelectCar(0);
    EXPECT_FALSE(car(0).used);
    EXPECT_EQ(engine::Prefs::GetInt("CarUse0", -1), 0);
    EXPECT_EQ(engine::Prefs::GetInt("CarUse1", -1), 1);
    // The queue is rebuilt at once with the car still in use; the preview shows the last switched.
    EXPECT_EQ(QueueCars(), std::set<int32_t>{1});
    EXPECT_EQ(platform()->carQueue.size(), platform()->carStartQueuePositions.size());
    EXPECT_EQ(cars()->previewCar->sprite.texture, car(0).sprite.texture);
    EXPECT_EQ(Selected(0), engine::Color(1, 1, 1, 1));
    EXPECT_EQ(Selected(1), engine::Color(0, 1, 0, 1));
    game()->SelectCar(1);
    EXPECT_TRUE(car(1).used);
    // After a frame, only one queue's worth of cars may exist; cars left over from an earlier
    // queue would raise the count.
    Step();
    EXPECT_EQ(engine::FindObjectsOfType<CarDefinitionContainer>().size(),
              platform()->carStartQueuePositions.size());
}

// The balance is set to the price itself to test the boundary: equal is enough. A bought car goes
// into use at once, and both facts are stored.
TEST_F(ShopTest, BuyingWithExactlyThePriceLeavesNothingAndHidesTheBadges) {
    Start();
    OpenShop();
    RandomBuyCar* random = RandomButtons().front();
    cars()->SetPoints(car(1).cost);
    game()->BuyCarButton(1, random);
    EXPECT_EQ(cars()->points(), 0);
    EXPECT_EQ(engine::Prefs::GetInt("Money", -1), 0);
    EXPECT_TRUE(car(1).wasBought);
    EXPECT_TRUE(car(1).used);
    EXPECT_EQ(engine::Prefs::GetInt("Car1", -1), 1);
    EXPECT_EQ(engine::Prefs::GetInt("CarUse1", -1), 1);
    EXPECT_EQ(Selected(1), engine::Color(0, 1, 0, 1));
    EXPECT_FALSE(Grey(1));
    EXPECT_FALSE(cars()->isNewCarAvailable());
    // isNewCarAvailable() answers at once, but the badges are read a frame later.
    Step();
    EXPECT_FALSE(cars()->newCarOne->gameObject()->activeSelf());
    EXPECT_FALSE(cars()->newCarTwo->gameObject()->activeSelf());

    // Too few coins: a message under the button and no change.
    gptest::LogRecorder log;
    game()->BuyCarButton(2, random);
    EXPECT_FALSE(car(2).wasBought);
    EXPECT_EQ(cars()->points(), 0);
    engine::Transform* button = game()->carButtons[2]->transform();
    // A button has four children of its own, so the message is the fifth, at index 4. The
    // assertion guards the GetChild(4) below, and the count is back to four once the message has
    // expired.
    ASSERT_EQ(button->childCount(), 5u);
    auto* message = button->GetChild(4)->gameObject()->GetComponentInChildren<engine::Text>();
    EXPECT_EQ(message->text, "You need " + std::to_string(car(2).cost) + " coins.");
    Run(2.5);
    EXPECT_EQ(button->childCount(), 4u);

    // Outside the button list nothing happens.
    cars()->SetPoints(100000);
    // One past the last button and one before the first. The balance is ample, so a refusal can
    // only come from the index.
    game()->BuyCarButton(static_cast<int32_t>(game()->carButtons.size()), random);
    game()->BuyCarButton(-1, random);
    EXPECT_EQ(cars()->points(), 100000);
}

// Draws until the set runs out. Each draw must buy exactly one car not yet owned, at the same
// price, and the button hides itself once nothing is left.
TEST_F(ShopTest, RandomPurchaseOffersItsSetUntilEveryCarOfItIsOwned) {
    Start();
    cars()->SetPoints(100000);
    OpenShop();
    RandomBuyCar* random = RandomButtons().front();
    // The test needs the button whose set begins with car 0, and the search may list it first or
    // last.
    if (random->_indexes.front() != 0) random = RandomButtons().back();
    ASSERT_EQ(random->_priceTxt->text, std::to_string(car(1).cost) + " Coins");
    // Taken before the first draw, because the list shrinks as cars are bought and is empty at the
    // end.
    std::vector<int32_t> offered = random->GetIndexesForBuy();
    ASSERT_GE(offered.size(), 3u);
    std::set<int32_t> bought;
    for (size_t k = 0; k < offered.size(); ++k) {
        EXPECT_TRUE(random->gameObject()->activeSelf());
        random->BuyRandom();
        for (int32_t i : offered)
            if (car(static_cast<size_t>(i)).wasBought) bought.insert(i);
        // A draw that landed on an owned car would leave the set one short of k + 1, and a double
        // purchase would make it one too large.
        EXPECT_EQ(bought.size(), k + 1);
    }
    EXPECT_EQ(cars()->points(), 100000 - static_cast<int32_t>(offered.size()) * car(1).cost);
    EXPECT_TRUE(random->GetIndexesForBuy().empty());
    EXPECT_FALSE(random->gameObject()->activeSelf());
    // Bought cars are in use: the queue now draws from all of them.
    for (int32_t i : offered) EXPECT_TRUE(car(static_cast<size_t>(i)).used);
}

// The button shows what a draw charges, wherever the given car stands in its set.
TEST_F(ShopTest, RandomPurchaseShowsThePriceItCharges) {
    Start();
    cars()->SetPoints(100000);
    OpenShop();
    RandomBuyCar* random = RandomButtons().front();
    const int32_t sold = random->_indexes.back();
    const int32_t price = car(static_cast<size_t>(sold)).cost;
    ASSERT_GT(price, 0);
    // Car 0 is already owned, so the draw has a single candidate and its price is known. With car
    // 0 last, a label read from the last entry would say "0 Coins".
    random->_indexes = {sold, 0};
    // Switching the button off and on makes it work out its label again from the changed set.
    random->gameObject()->SetActive(false);
    random->gameObject()->SetActive(true);
    EXPECT_EQ(random->_priceTxt->text, std::to_string(price) + " Coins");
    random->BuyRandom();
    EXPECT_TRUE(car(static_cast<size_t>(sold)).wasBought);
    EXPECT_EQ(cars()->points(), 100000 - price);
}

// Two full rounds show that the counter starts over: press 25 leaves 1000 coins and a count of 25,
// press 26 gives 11000 and 0, and press 52 gives 21000 and 0.
TEST_F(ShopTest, EveryTwentySixthLogoPressGivesTenThousandCoins) {
    Start();
    gptest::LogRecorder log;
    for (int press = 1; press <= 52; ++press) {
        game()->ShopLogoPress();
        const int gifts = press / 26;
        ASSERT_EQ(cars()->points(), 1000 + 10000 * gifts) << "press " << press;
        ASSERT_EQ(game()->shopClicks, press % 26);
    }
    EXPECT_EQ(log.Count("Add Money"), 2u);
    EXPECT_EQ(engine::Prefs::GetInt("Money", 0), 21000);
}

// A negative balance is stored as 0, not just shown so. With 0 coins a price of 1 is refused and a
// price of 0 accepted, so the comparison includes equality.
TEST_F(ShopTest, TheBalanceNeverGoesBelowZero) {
    Start();
    cars()->SetPoints(-5);
    EXPECT_EQ(cars()->points(), 0);
    EXPECT_EQ(engine::Prefs::GetInt("Money", -1), 0);
    EXPECT_FALSE(cars()->TryConfirmPurchase(1));
    EXPECT_TRUE(cars()->TryConfirmPurchase(0));
}

TEST_F(ShopTest, OwnershipAndCoinsSurviveARestartAndTheResetTakesEffectThen) {
    Start();
    cars()->SetPoints(700);
    // Car 3 costs 500, so 700 coins leave the 200 expected after the restart. Buying also puts it
    // in use, which is what allows car 0 to be switched off next.
    game()->BuyCarButton(3, nullptr);
    game()->SelectCar(0);
    engine_.reset();
    Start();
    EXPECT_EQ(cars()->points(), 200);
    EXPECT_TRUE(car(3).wasBought && car(3).used);
    EXPECT_FALSE(car(0).used);
    EXPECT_EQ(QueueCars(), std::set<int32_t>{3});

    // The reset changes what the next start reads and leaves the running game's cars as they are.
    game()->ResetPlayer();
    EXPECT_TRUE(car(3).wasBought);  // until the next start
    engine_.reset();
    Start();
    EXPECT_EQ(cars()->points(), 1000);
    EXPECT_FALSE(car(3).wasBought);
    // Car 0 had been switched off: with no car in use, car 0 still drives.
    EXPECT_FALSE(car(0).used);
    EXPECT_EQ(QueueCars(), std::set<int32_t>{0});
}

// A controller with a rewarded video ready, which reports as the player chose.
class VideoReady : public GlobalAdsService::EmptyGlobalAdsController {
public:
    // Read when the video is shown, so a test must set it before pressing the button.
    bool watchToTheEnd = true;
    bool loaded = true;
    int shown = 0;
    bool IsRewardAdLoaded() const override { return loaded; }
    void ShowRewardAd(AdsSystem::AdCallback, AdsSystem::AdCallback onRewarded,
                      AdsSystem::AdCallback onClosed) override {
        ++shown;
        // Exactly one of the two callbacks fires for a showing; the first argument is ignored.
        AdsSystem::Fire(watchToTheEnd ? onRewarded : onClosed);
    }
};

// The offer is decided when the shop opens, so the test closes and reopens it after each change of
// what the controller has ready.
TEST_F(ShopTest, CoinsForAVideo) {
    Start();
    engine::Button* button = nullptr;
    RewardCoins* reward = nullptr;
    // The main menu carries a RewardCoins as well, so the shop's is picked by its owning object.
    for (RewardCoins* r : engine::FindObjectsOfType<RewardCoins>(true))
        if (r->gameObject() == game()->shopPanel) reward = r;
    ASSERT_NE(reward, nullptr);
    button = reward->_rewardBtn.front();
    // Nothing loaded: the button stays hidden.
    OpenShop();
    EXPECT_FALSE(button->gameObject()->activeSelf());
    game()->ReturnToMenu();
    Run(0.7);

    auto ads = std::make_shared<VideoReady>();
    GlobalAdsService::GlobalAds::Init(ads);
    OpenShop();
    ASSERT_TRUE(button->gameObject()->activeSelf());
    button->onClick.Invoke();
    EXPECT_EQ(ads->shown, 1);
    // The click itself pays nothing yet; the 200 coins are there 0.15 s later.
    EXPECT_EQ(cars()->points(), 1000);
    Run(0.15);
    EXPECT_EQ(cars()->points(), 1200);
    EXPECT_FALSE(button->gameObject()->activeSelf());

    // Closed before the reward: the offer goes, no coins.
    game()->ReturnToMenu();
    Run(0.7);
    OpenShop();
    ads->watchToTheEnd = false;
    button->onClick.Invoke();
    Run(0.15);
    EXPECT_EQ(cars()->points(), 1200);
    EXPECT_FALSE(button->gameObject()->activeSelf());
}

// The menu is often up before the first video has loaded: the offer appears when one arrives.
// Once a video was watched from it, the offer is over until the menu shows it again.
TEST_F(ShopTest, CoinsForAVideoAppearWhenAVideoArrivesOnceAVisit) {
    // Installed before Start() so that the menu comes up with no video loaded.
    auto ads = std::make_shared<VideoReady>();
    ads->loaded = false;
    GlobalAdsService::GlobalAds::Init(ads);
    Start();
    RewardCoins* reward = nullptr;
    for (RewardCoins* r : engine::FindObjectsOfType<RewardCoins>(true))
        if (r->gameObject() == game()->mainMenuPanel->gameObject()) reward = r;
    ASSERT_NE(reward, nullptr);
    engine::GameObject* button = reward->_rewardBtn.front()->gameObject();
    Step();
    EXPECT_FALSE(button->activeSelf());
    ads->loaded = true;
    // One frame is enough: the open menu notices the loaded video without being shown again.
    Step();
    ASSERT_TRUE(button->activeSelf());

    reward->_rewardBtn.front()->onClick.Invoke();
    Run(0.15);
    EXPECT_EQ(cars()->points(), 1200);
    EXPECT_FALSE(button->activeSelf());
    // The next video loads while the menu is still up: no second offer in this visit.
    ads->loaded = false;
    Step();
    // Going from not loaded to loaded repeats the change that brought the first offer up, and
    // three frames give it time to reappear wrongly.
    ads->loaded = true;
    Step(3);
    EXPECT_FALSE(button->activeSelf());
    game()->mainMenuPanel->gameObject()->SetActive(false);
    game()->mainMenuPanel->gameObject()->SetActive(true);
    EXPECT_TRUE(button->activeSelf()) << "the menu shown again offers it";
}

}  // namespace
