// References the gameplay keeps to objects it does not own read as empty once those objects are
// destroyed, however the destruction is ordered.
#include <gtest/gtest.h>

#include "cars_test_util.h"
#include "engine/render/TrailRenderer.h"
#include "gameplay/GameLevel.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelLoader.h"
#include "gameplay/WayTracesEffect.h"

namespace {

using carstest::BareWorld;

class LifetimeTest : public BareWorld {};

TEST_F(LifetimeTest, MoverOutlivesItsTyreMarks) {
    RailTrack* path = Path({{0, 0, 0}, {0, 0, 4}, {2, 0, 4}, {2, 0, 6}});
    engine::GameObject* car = engine::GameObject::Create("Car");
    engine::GameObject* marks = engine::GameObject::Create("TyreMarks", car->transform());
    for (const char* name : {"BLeft", "BRight"})
        engine::GameObject::Create(name, marks->transform())->AddComponent<engine::TrailRenderer>();
    marks->AddComponent<WayTracesEffect>();
    auto* mover = car->AddComponent<TracksMovement>();
    mover->isCar = true;
    mover->track = path;
    mover->movementSpeed = 0.5f;
    Frames(40);
    ASSERT_TRUE(mover->_wayTracesEffect);

    engine::Destroy(marks);
    Frames(2);
    EXPECT_FALSE(mover->_wayTracesEffect);
    // Steps on to the end of the path, and the level's end, without the marks.
    GameManager::OnLevelEnd.Invoke();
    Frames(80);
    EXPECT_TRUE(mover->isCompleted);
}

TEST_F(LifetimeTest, LoopingMoverOutlivesTheCentreItFaces) {
    RailTrack* loop = Path({{0, 0, 0}, {4, 0, 0}, {4, 0, 4}, {0, 0, 4}});
    engine::GameObject* centre = engine::GameObject::Create("Middle");
    centre->transform()->SetPosition({2, 0, 2});
    engine::GameObject* balloon = engine::GameObject::Create("Balloon");
    auto* drift = balloon->AddComponent<TracksMovement>();
    drift->track = loop;
    drift->loopAnimation = true;
    drift->interpolateRotation = true;
    drift->movementSpeed = 0.5f;
    drift->gameCentre = centre->transform();
    Frames(10);
    engine::Destroy(centre);
    Frames(2);
    EXPECT_FALSE(drift->gameCentre);
    const engine::Quat facing = balloon->transform()->rotation();
    const engine::Vec3 before = balloon->transform()->position();
    Frames(20);
    // It keeps going round, turned as it was when the centre went.
    EXPECT_NE(balloon->transform()->position(), before);
    EXPECT_EQ(balloon->transform()->rotation(), facing);
}

TEST_F(LifetimeTest, PlatformResetSkipsAMoverDestroyedElsewhere) {
    RailTrack* path = Path({{0, 0, 0}, {0, 0, 4}});
    engine::GameObject* platform = engine::GameObject::Create("Platform");
    auto* level = platform->AddComponent<GameLevel>();
    TracksMovement* stays = Car(path, 1);
    TracksMovement* goes = Car(path, 1);
    level->trains = {stays, goes};
    Frames(10);
    engine::Destroy(goes->gameObject());
    Frames(2);
    level->ResetPlatform();
    EXPECT_EQ(stays->currentRailSegmentIndex, 0);
    EXPECT_EQ(stays->currentRailSegmentRatio, 0);
    EXPECT_FALSE(level->trains[1]);
}

}  // namespace

namespace {

// What one run of the controller changes is gone in the next engine of the same process.
TEST(RunScopeTest, ControllerStaticsStartAfreshWithEachEngine) {
    int raised = 0;
    {
        engine::Engine first;
        GameManager::OnLevelEnd.Add([&raised] { ++raised; });
        ++GameManager::_updateCount;
        GameManager::s_timeToInter = 2;
        LevelLoader::configURL = "http://127.0.0.1:1/storage/Tollbrook/levels.json";
        GameManager::OnLevelEnd.Invoke();
        EXPECT_EQ(raised, 1);
    }
    engine::Engine second;
    GameManager::OnLevelEnd.Invoke();
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(GameManager::OnLevelEnd.size(), 0u);
    EXPECT_EQ(GameManager::_updateCount, 0);
    EXPECT_EQ(GameManager::s_timeToInter, 0);
    EXPECT_EQ(LevelLoader::configURL, std::string());
    EXPECT_EQ(LevelLoader::Instance(), nullptr);
}

}  // namespace
