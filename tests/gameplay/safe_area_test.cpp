// The crossing zone and the signal light: red while any train part is inside, green when empty.
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "gameplay/SafeArea.h"
#include "gameplay_test_util.h"

namespace {

using engine::Vec3;

class SafeAreaTest : public gptest::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Start();
        // The stage's own trains stay out of the way: the zone here stands far off.
        for (auto& part : settings()->currentTrains)
            if (engine::GameObject* go = part.get()) engine::Destroy(go);
        Step();
        engine::GameObject* zone = engine::GameObject::Create("Zone");
        zone->transform()->SetPosition(kZone);
        area_ = zone->AddComponent<SafeArea>();
        auto* box = zone->AddComponent<engine::BoxCollider>();
        box->SetSize({3, 2, 3});
        box->SetIsTrigger(true);
    }

    engine::GameObject* Part(const std::string& tag, const Vec3& offset) {
        engine::GameObject* go = engine::GameObject::Create("Train");
        go->SetTag(tag);
        go->transform()->SetPosition(kZone + offset);
        auto* body = go->AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        go->AddComponent<engine::BoxCollider>()->SetSize({0.6f, 0.8f, 1.4f});
        return go;
    }
    void MoveTo(engine::GameObject* go, const Vec3& offset) {
        go->transform()->SetPosition(kZone + offset);
        Run(0.05);
    }
    bool Green() {
        const bool green = game()->greenLight->IsKeywordEnabled("_EMISSION");
        EXPECT_NE(green, game()->redLight->IsKeywordEnabled("_EMISSION"));
        EXPECT_EQ(platform()->spotlight->color,
                  green ? engine::Color::Green() : engine::Color::Red());
        return green;
    }

    static constexpr Vec3 kZone{300, 0, 0};
    static constexpr Vec3 kOut{0, 0, 8};
    SafeArea* area_ = nullptr;
};

TEST_F(SafeAreaTest, AnEmptyZoneTurnsTheLightGreenOnItsFirstFrame) {
    // Red, as at every stage start; the platform's own zone is empty and already free.
    game()->SetLight(0);
    EXPECT_FALSE(area_->_wayFree);
    Run(0.05);
    EXPECT_TRUE(area_->_wayFree);
    EXPECT_TRUE(Green());
}

TEST_F(SafeAreaTest, ANewZoneWithATrainInsideNeverShowsGreen) {
    // Frames of 1/60 s and steps of 1/50 s: one frame in six has no physics step. A zone made
    // just before such a frame used to call itself free there, a frame before the train inside
    // it was reported: a one-frame green blink and two signal sounds.
    engine::Destroy(area_->gameObject());
    Step();
    for (int phase = 0; phase < 6; ++phase) {
        SCOPED_TRACE("phase " + std::to_string(phase));
        game()->SetLight(0);
        Step();
        engine::GameObject* zone = engine::GameObject::Create("Zone");
        zone->transform()->SetPosition(kZone);
        zone->AddComponent<SafeArea>();
        auto* box = zone->AddComponent<engine::BoxCollider>();
        box->SetSize({3, 2, 3});
        box->SetIsTrigger(true);
        engine::GameObject* train = Part("Train", {0, 0, 0});
        for (int frame = 0; frame < 8; ++frame) {
            Step();
            ASSERT_FALSE(Green()) << "frame " << frame;
        }
        engine::Destroy(zone);
        engine::Destroy(train);
        // Eleven frames a round: each round starts at another of the six phases.
        Step();
        Step();
    }
}

TEST_F(SafeAreaTest, TwoTrainsInTheZoneKeepItRedUntilTheSecondLeaves) {
    engine::GameObject* a = Part("Train", kOut);
    engine::GameObject* b = Part("HardTrain", -kOut);
    engine::GameObject* car = Part("Car", {kOut.z, 0, 0});
    Run(0.05);
    ASSERT_TRUE(Green());

    MoveTo(a, {0, 0, 0});
    EXPECT_FALSE(Green());
    MoveTo(b, {0.5f, 0, 0});
    EXPECT_FALSE(Green());
    EXPECT_EQ(area_->_triggers.size(), 2u);
    // Anything else passing changes nothing.
    MoveTo(car, {-0.5f, 0, 0.5f});
    EXPECT_EQ(area_->_triggers.size(), 2u);

    MoveTo(a, kOut);
    EXPECT_FALSE(Green());
    EXPECT_EQ(area_->_triggers.size(), 1u);
    MoveTo(b, -kOut);
    EXPECT_TRUE(Green());
    EXPECT_TRUE(area_->_triggers.empty());

    // A part destroyed inside the zone leaves it too.
    MoveTo(a, {0, 0, 0});
    EXPECT_FALSE(Green());
    engine::Destroy(a);
    Run(0.05);
    EXPECT_TRUE(Green());
}

}  // namespace

namespace {

class CrossingLightTest : public gptest::GameTest {};

// On a real stage the platform's own zone drives the light as the trains pass the crossings.
TEST_F(CrossingLightTest, FollowsTheTrainsAtTheCrossings) {
    Start();
    game()->HideAndPlay();
    int red = 0, green = 0;
    for (int frame = 0; frame < 60 * 13; ++frame) {
        Step();
        float nearest = 1e9f;
        const engine::Vec3 centre = platform()->middlePos->position();
        for (auto& part : settings()->currentTrains)
            if (part && part->name() == "Train") {
                const engine::Vec3 p = part->transform()->position() - centre;
                nearest = std::min(nearest, std::abs(p.x));
            }
        const bool lit = game()->greenLight->IsKeywordEnabled("_EMISSION");
        // The zone runs along the road, a little wider than it; a part counts from its end.
        if (nearest < 1.9f) {
            ASSERT_FALSE(lit) << "frame " << frame;
            ++red;
        } else if (nearest > 2.4f) {
            ASSERT_TRUE(lit) << "frame " << frame;
            ++green;
        }
    }
    // Each lap passes both crossings.
    EXPECT_GT(red, 60);
    EXPECT_GT(green, 60);
}

}  // namespace
