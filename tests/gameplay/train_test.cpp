// Trains on their rings: placement of every part for both directions, pickups, running,
// and wrecking carts or the whole train.
#include <gtest/gtest.h>

#include <cmath>

#include "base/FakeModelFlip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "gameplay/Pickup.h"
#include "gameplay/Train.h"
#include "gameplay/TrainCart.h"
#include "gameplay_test_util.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Builds trains from small hand-made entries and compares every part with positions worked out
// independently on a circle around the platform's middle. Entry makes the record of one train,
// Summon swaps the stage's trains for those entries, and OnRing and Tangent give the place and
// direction a part should have at an angle. Tests that need motion call HideAndPlay first, because
// trains stand still until play is live. Destroyed parts are checked through weak handles after
// some frames have run.
TrainEntry Entry(int carts, bool reversed, LevelType ring = LevelType::Single, int pickup = 0,
                 float speed = 0.4f, float delay = 0) {
    TrainEntry t;
    t.numberOfCarts = carts;
    // A true normalDirection means the reversed way round: such trains get negative spacing and
    // show their reverse models.
    t.normalDirection = reversed;
    t.trackType = ring;
    t.pickupType = pickup;
    t.trainSpeed = speed;
    t.initialDelay = delay;
    return t;
}

// Adds the circle geometry and the train swapping that the tests below share.
class TrainTest : public gptest::GameTest {
protected:
    // Replaces the stage's trains with these, as on a stage not yet visited (pickups ride).
    std::vector<Train*> Summon(const std::vector<TrainEntry>& trains) {
        // Start has already marked stage 0 as visited, and visited stages get no pickups. Without
        // this line the summoned trains would lack theirs.
        settings()->levelsVisited.erase(0);
        LevelEntry record;
        record.trains = trains;
        settings()->SummonTrainsForLevel(platform(), record);
        std::vector<Train*> out;
        // The list also holds carts and pickups. Only the locomotive has a Train component, so the
        // result has one entry per train, in the order of the records.
        for (auto& o : settings()->currentTrains)
            if (GameObject* go = o.get())
                if (auto* t = go->GetComponent<Train>()) out.push_back(t);
        return out;
    }
    Vec3 Centre() { return platform()->middlePos->position(); }
    // The angle is in degrees, from +z towards +x: 0 gives (0, 1.01, radius) from the centre and
    // 90 gives (radius, 1.01, 0). Whole turns do not matter, since sine and cosine repeat.
    Vec3 OnRing(float angle, float radius) {
        const float a = glm::radians(angle);
        return Centre() + Vec3(0, 1.01f, 0) + Vec3(radius * std::sin(a), 0, radius * std::cos(a));
    }
    // The way a part moves when running: +z of the part along the ring.
    Vec3 Heading(const GameObject* part) { return part->transform()->forward(); }
    // The derivative of the circle in OnRing, so a unit vector. At angle 0 it is +x, and -x for a
    // reversed train.
    Vec3 Tangent(float angle, bool reversed) {
        const float a = glm::radians(angle);
        Vec3 t(std::cos(a), 0, -std::sin(a));
        return reversed ? -t : t;
    }
    // False for a destroyed object as well as for an inactive one, so callers need no null check
    // of the object.
    static bool Shown(const engine::Weak<GameObject>& o) { return o && o->activeSelf(); }
};

TEST_F(TrainTest, PartsStandOnTheRingBehindTheLocomotiveInBothDirections) {
    Start();
    for (bool reversed : {false, true}) {
        SCOPED_TRACE(reversed);
        std::vector<Train*> trains = Summon({Entry(3, reversed)});
        ASSERT_EQ(trains.size(), 1u);
        Train* train = trains[0];
        const float r = LevelSettings::kSingleRadius;
        // The single ring widens the spacing by 1.75 degrees.
        const float step = reversed ? -16.75f : 16.75f;
        // The base spacing is 15 degrees, so the single ring gives 15 + 1.75 = 16.75. The reverse
        // offset is the same number with its sign turned.
        EXPECT_FLOAT_EQ(train->trainCartAngleOffset, 16.75f);
        EXPECT_FLOAT_EQ(train->trainCartAngleOffsetReverse, -16.75f);
        EXPECT_LT(glm::distance(train->transform()->position(), OnRing(0, r)), 1e-4f);
        EXPECT_LT(glm::distance(Heading(train->gameObject()), Tangent(0, reversed)), 1e-4f);
        ASSERT_EQ(train->trainCarts.size(), 3u);
        for (int k = 0; k < 3; ++k) {
            // Cart k stands k + 1 places behind the locomotive, and a reversed train adds 0.05 of
            // a place. Cart 0 is therefore at -16.75 degrees going forward and at 1.05 * 16.75 =
            // 17.5875 reversed.
            const float slot = static_cast<float>(k) + (reversed ? 1.05f : 1.0f);
            const float angle = -slot * step;
            GameObject* cart = train->trainCarts[static_cast<size_t>(k)].get();
            EXPECT_LT(glm::distance(cart->transform()->position(), OnRing(angle, r)), 1e-4f) << k;
            EXPECT_LT(glm::distance(Heading(cart), Tangent(angle, reversed)), 1e-4f) << k;
            EXPECT_EQ(cart->name(), "Train");
            auto* part = cart->GetComponent<TrainCart>();
            EXPECT_EQ(part->cartIndex, k);
            EXPECT_FALSE(part->isMainLocomotive);
            EXPECT_EQ(part->parentTrain.get(), train);
            auto* flip = cart->GetComponent<FakeModelFlip>();
            // In a train of several carts the last one shows the end piece for its direction, and
            // the others show the plain model. Exactly one of the four variants is visible.
            const bool last = k == 2;
            EXPECT_EQ(Shown(flip->ClockState), !last && !reversed);
            EXPECT_EQ(Shown(flip->ReverseState), !last && reversed);
            EXPECT_EQ(Shown(flip->EndState), last && !reversed);
            EXPECT_EQ(Shown(flip->EndReverseState), last && reversed);
        }
        auto* loco = train->gameObject()->GetComponent<TrainCart>();
        EXPECT_TRUE(loco->isMainLocomotive);
        EXPECT_EQ(train->gameObject()->name(), "Train");
        auto* headFlip = train->gameObject()->GetComponent<FakeModelFlip>();
        EXPECT_EQ(Shown(headFlip->ReverseState), reversed);
        EXPECT_EQ(Shown(headFlip->ClockState), !reversed);

        // The pickup rides one place behind the last cart.
        ASSERT_EQ(train->pickups.size(), 1u);
        GameObject* coin = train->pickups[0].get();
        EXPECT_EQ(coin->name(), "Pickup");
        // With three carts the pickup takes place 4: -4 * 16.75 = -67 degrees going forward, 4.05
        // * 16.75 = 67.8375 reversed.
        const float coinAngle = -(reversed ? 4.05f : 4.0f) * step;
        EXPECT_LT(glm::distance(coin->transform()->position(), OnRing(coinAngle, r)), 1e-4f);
        EXPECT_EQ(coin->GetComponent<Pickup>()->CountPoints, settings()->Train_Coin_Value);
        EXPECT_EQ(coin->GetComponent<Pickup>()->parentTrain.get(), train);
        // Every object of the train is listed for the stage.
        EXPECT_EQ(settings()->currentTrains.size(), 5u);
        // The count of 5 is one locomotive, three carts and one pickup. It holds in the second
        // round too, so Summon replaces the earlier train instead of adding to it.
        Step();
    }
}

TEST_F(TrainTest, RunsAtItsPaceOnlyAfterItsDelayAndWhilePlayIsLive) {
    Start();
    game()->HideAndPlay();
    Train* fast = Summon({Entry(2, false, LevelType::Double, -1, 0.4f, 0.5f)})[0];
    const float r = LevelSettings::kDoubleRadius;
    EXPECT_FLOAT_EQ(fast->trainCartAngleOffset, 15);
    // Just short of the 0.5 second delay, so the train must still stand at angle 0.
    Run(0.48);
    EXPECT_LT(glm::distance(fast->transform()->position(), OnRing(0, r)), 1e-4f);
    // 75 x speed degrees a second: 30 at the default speed.
    Run(1.0);
    // After 1.48 seconds in all, about 0.98 are spent moving. The angle is taken from the train's
    // own movementTime, so the rounding of the delay to whole frames does not disturb the position
    // check. Cart 1 is two places of 15 degrees behind, hence angle - 30.
    const float angle = fast->movementTime * 30;
    EXPECT_NEAR(fast->movementTime, 1.0, 0.05);
    EXPECT_LT(glm::distance(fast->transform()->position(), OnRing(angle, r)), 1e-3f);
    EXPECT_LT(glm::distance(fast->trainCarts[1]->transform()->position(), OnRing(angle - 30, r)),
              1e-3f);

    // A pause has to hold the exact position, so this comparison has no tolerance. The run after
    // it shows that the train moves on once the pause ends.
    game()->gamePaused = true;
    const Vec3 frozen = fast->transform()->position();
    Run(1);
    EXPECT_EQ(fast->transform()->position(), frozen);
    game()->gamePaused = false;
    Run(0.2);
    EXPECT_NE(fast->transform()->position(), frozen);
}

TEST_F(TrainTest, ReversedTrainTurnsTheOtherWayAndLapsKeepItOnTheRing) {
    Start();
    game()->HideAndPlay();
    Train* back = Summon({Entry(1, true, LevelType::Triple, -1, 0.6f)})[0];
    EXPECT_FLOAT_EQ(back->trainCartAngleOffsetReverse, -18.75f);
    Run(0.5);
    // A reversed train counts its movement time downwards, which is what turns the angle the other
    // way.
    EXPECT_LT(back->movementTime, 0);
    // Several laps: the angle is corrected by one turn per step at most, positions hold.
    back->movementTime = -30;
    back->UpdateMovement();
    // -30 * 0.6 * 75 = -1350 degrees, or 3.75 turns back, which is the same place as 90 degrees.
    const float angle = -30 * 0.6f * 75;
    EXPECT_LT(
        glm::distance(back->transform()->position(), OnRing(angle, LevelSettings::kTripleRadius)),
        1e-3f);
    // A one-cart train shows the plain variant, not the end piece.
    auto* flip = back->trainCarts[0]->GetComponent<FakeModelFlip>();
    EXPECT_TRUE(Shown(flip->ReverseState));
    EXPECT_FALSE(Shown(flip->EndReverseState));
}

TEST_F(TrainTest, TrainWithoutCartsAndOtherRings) {
    Start();
    // Value 7 is none of the known rings. Such a train must still be built, on the fallback radius
    // and with the plain 15 degree spacing.
    TrainEntry odd = Entry(0, false, static_cast<LevelType>(7), 0);
    Train* lone = Summon({odd})[0];
    EXPECT_TRUE(lone->trainCarts.empty());
    EXPECT_FLOAT_EQ(lone->movementRingRadius, LevelSettings::kOtherRadius);
    EXPECT_FLOAT_EQ(lone->trainCartAngleOffset, 15);
    // With no carts the pickup moves up to the first place behind the locomotive, at -15 degrees.
    ASSERT_EQ(lone->pickups.size(), 1u);
    EXPECT_LT(glm::distance(lone->pickups[0]->transform()->position(),
                            OnRing(-15, LevelSettings::kOtherRadius)),
              1e-4f);
    // Pickup templates out of range carry none.
    for (int pickup : {-1, 1, 99}) {
        Train* t = Summon({Entry(2, false, LevelType::Single, pickup)})[0];
        EXPECT_TRUE(t->pickups.empty()) << pickup;
        Step();
    }
}

TEST_F(TrainTest, OnlyTheFirstTrainIsHeard) {
    Start();
    // The rings differ, so it is the place in the list and not the ring that decides which train
    // is heard.
    std::vector<Train*> trains = Summon(
        {Entry(1, false), Entry(1, false, LevelType::Double), Entry(1, true, LevelType::Triple)});
    ASSERT_EQ(trains.size(), 3u);
    for (size_t k = 0; k < trains.size(); ++k) {
        auto* sound = trains[k]->gameObject()->GetComponent<engine::AudioSource>();
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->enabled(), k == 0);
        EXPECT_EQ(sound->isPlaying(), k == 0);
    }
}

TEST_F(TrainTest, PickupsOnlyOnStagesNotYetVisited) {
    Start();
    // Record 0 of the shipped list carries a pickup; the first build came before the visit.
    ASSERT_GE(settings()->levels[0].trains[0].pickupType, 0);
    // Counts what Start built by itself; Summon would clear the visited mark that this test is
    // about.
    size_t pickups = 0;
    for (auto& o : settings()->currentTrains) pickups += o && o->name() == "Pickup";
    EXPECT_EQ(pickups, 1u);
    EXPECT_TRUE(settings()->levelsVisited.contains(0));
    // Played again after a restart: no pickups.
    game()->SetActiveLevel(0, false, true);
    pickups = 0;
    for (auto& o : settings()->currentTrains) pickups += o && o->name() == "Pickup";
    EXPECT_EQ(pickups, 0u);
    EXPECT_EQ(settings()->currentTrains.size(),
              1u + static_cast<size_t>(settings()->levels[0].trains[0].numberOfCarts));
}

TEST_F(TrainTest, HitCartTakesTheCartsBehindIt) {
    Start();
    game()->HideAndPlay();
    Train* train = Summon({Entry(4, false)})[0];
    // Keeps handles to all four carts, because trainCarts shrinks to the survivors during the
    // call.
    std::vector<engine::Weak<GameObject>> carts = train->trainCarts;
    GameObject* hit = carts[2].get();
    // Read before the hit, while the cart surely exists, to compare with the place of an explosion
    // later.
    const Vec3 hitAt = hit->transform()->position();
    // The arguments are the object, its index in the train and whether it is the locomotive; the
    // last flag matches the train's direction in these tests. Index 2 of 4 takes carts 2 and 3 and
    // leaves 0 and 1.
    train->DestroyCart(hit, 2, false, false);
    EXPECT_TRUE(game()->fadeInScreen->gameObject()->activeSelf());
    EXPECT_EQ(game()->fadeInScreen->color, engine::Color(1, 0.92f, 0.016f, 1));
    ASSERT_EQ(train->trainCarts.size(), 2u);
    size_t explosions = 0;
    bool near = false;
    // Explosions are found by name, and those with a parent are skipped. One is expected for each
    // lost cart, and at least one has to be where the hit cart stood.
    for (auto& go : engine::World::Get().objects())
        if (go->name() == "Explosion" && !go->transform()->parent()) {
            ++explosions;
            near |= glm::distance(go->transform()->position(), hitAt) < 1e-4f;
        }
    EXPECT_EQ(explosions, 2u);
    EXPECT_TRUE(near);
    // Gives the destroyed carts a few frames to go before their handles are tested.
    Run(0.05);
    EXPECT_TRUE(carts[0]);
    EXPECT_TRUE(carts[1]);
    EXPECT_FALSE(carts[2]);
    EXPECT_FALSE(carts[3]);
    // The rest runs on.
    const Vec3 before = train->transform()->position();
    Run(0.5);
    EXPECT_NE(train->transform()->position(), before);
    // Explosions have to clean up after themselves: after about 3.5 seconds no object of that name
    // may remain.
    Run(3);
    for (auto& go : engine::World::Get().objects()) EXPECT_NE(go->name(), "Explosion");
}

TEST_F(TrainTest, HitLocomotiveWrecksTheWholeTrainButNotItsPickup) {
    Start();
    Train* train = Summon({Entry(3, true)})[0];
    engine::Weak<GameObject> loco(train->gameObject());
    std::vector<engine::Weak<GameObject>> carts = train->trainCarts;
    // The pickup is held separately, since it is not one of trainCarts and must outlive the train
    // it followed.
    engine::Weak<GameObject> coin = train->pickups[0];
    train->DestroyCart(loco.get(), 0, true, true);
    // The locomotive has to leave the stage's list during the call itself, so this is checked
    // before any frame runs.
    for (auto& o : settings()->currentTrains) EXPECT_NE(o.get(), loco.get());
    Run(0.05);
    EXPECT_FALSE(loco);
    for (auto& c : carts) EXPECT_FALSE(c);
    ASSERT_TRUE(coin);
    const Vec3 coinAt = coin->transform()->position();
    Run(1);
    EXPECT_EQ(coin->transform()->position(), coinAt);
    // Nothing for an empty object.
    Train* other = Summon({Entry(1, false)})[0];
    other->DestroyCart(nullptr, 0, true, false);
    Run(0.05);
    EXPECT_EQ(other->trainCarts.size(), 1u);
}

TEST_F(TrainTest, SpeedGrowsOnlyPastTheWholeList) {
    Start();
    // Has to be set before Summon, because the speed is fixed when the train is built. With 40
    // records this is 83, past the list twice over, and the entry's 0.4 becomes 1.2. Index 5 lies
    // within the list and leaves 0.4 unchanged.
    settings()->trueLevelIndex = static_cast<int32_t>(settings()->levels.size()) * 2 + 3;
    Train* t = Summon({Entry(1, false, LevelType::Single, -1, 0.4f)})[0];
    EXPECT_FLOAT_EQ(t->trainMovementSpeed, 1.2f);
    settings()->trueLevelIndex = 5;
    t = Summon({Entry(1, false, LevelType::Single, -1, 0.4f)})[0];
    EXPECT_FLOAT_EQ(t->trainMovementSpeed, 0.4f);
}

}  // namespace
