// The effects that belong to one car: its tyre marks and the pieces of its wreck.
#include <gtest/gtest.h>

#include "cars_test_util.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "gameplay/GameManager.h"
#include "gameplay/RagdollBit.h"
#include "gameplay/WayTracesEffect.h"

namespace {

using carstest::BareWorld;
using engine::Vec3;

// Builds one car or one wreck piece by hand in a bare world and checks how its look changes over
// time. A frame here is one fixed step of 0.02 s, so the tests count frames where they mean time.
// Trails and renderers are created before the component that uses them, since nothing in the tests
// hands them over. The tyre marks then follow the progress of the car's mover and the level end
// event, while the wreck piece needs only its start colour and passing time.
class CarEffectsTest : public BareWorld {};

TEST_F(CarEffectsTest, TyreMarksStartInTheSecondSegmentStayOnceParkedAndFadeAtLevelEnd) {
    RailTrack* path = Path({{0, 0, 0}, {0, 0, 4}, {2, 0, 4}, {2, 0, 6}});
    engine::GameObject* car = engine::GameObject::Create("Car");
    engine::GameObject* marks = engine::GameObject::Create("TyreMarks", car->transform());
    engine::TrailRenderer* trails[2];
    int i = 0;
    for (const char* name : {"BLeft", "BRight"}) {
        engine::GameObject* side = engine::GameObject::Create(name, marks->transform());
        trails[i] = side->AddComponent<engine::TrailRenderer>();
        trails[i]->time = 30;
        ++i;
    }
    auto* effect = marks->AddComponent<WayTracesEffect>();
    // The effect has to be on the child already, because the mover finds it while being added: the
    // link is checked below before any frame has run.
    auto* mover = car->AddComponent<TracksMovement>();
    mover->isCar = true;
    mover->track = path;
    mover->movementSpeed = 0.5f;  // 25 steps per segment
    EXPECT_EQ(mover->_wayTracesEffect, effect);
    EXPECT_FALSE(trails[0]->emitting);
    EXPECT_FALSE(trails[1]->emitting);

    // Segment 1 begins after 26 frames; 40 % into it is 10 steps later.
    Frames(26 + 10);
    EXPECT_FALSE(trails[0]->emitting);
    Frames(1);
    EXPECT_TRUE(trails[0]->emitting);
    EXPECT_TRUE(trails[1]->emitting);
    EXPECT_TRUE(effect->_enabled);

    // Three segments of about 26 frames take 78 frames, and 37 + 60 = 97 have run by the check, so
    // the car is parked.
    Frames(60);
    ASSERT_TRUE(mover->isCompleted);
    for (auto* t : trails) {
        EXPECT_FALSE(t->emitting);
        // Parking raises the trail time from the 30 set above, which keeps the marks from expiring
        // while the stage goes on.
        EXPECT_FLOAT_EQ(t->time, 500);
    }
    EXPECT_TRUE(effect->_paused);
    EXPECT_GT(trails[0]->positionCount(), 5);

    GameManager::OnLevelEnd.Invoke();
    for (auto* t : trails) EXPECT_FLOAT_EQ(t->time, 0.5f);
    // 30 frames are 0.6 s, just beyond the 0.5 s that points may now live, so the trail runs
    // empty.
    Frames(30);
    EXPECT_EQ(trails[0]->positionCount(), 0);

    // A mover that is gone no longer listens.
    const size_t listeners = GameManager::OnLevelEnd.size();
    engine::Destroy(car);
    Frames(1);
    EXPECT_EQ(GameManager::OnLevelEnd.size(), listeners - 1);
    GameManager::OnLevelEnd.Invoke();
}

TEST_F(CarEffectsTest, WreckPieceTakesTheColourHoldsThenFadesEveryMaterialAndHides) {
    engine::GameObject* piece = engine::GameObject::Create("Door");
    engine::Weak<engine::GameObject> kept(piece);
    std::vector<engine::MeshRenderer*> renderers;
    for (const char* name : {"Panel", "Handle"}) {
        engine::GameObject* part = engine::GameObject::Create(name, piece->transform());
        // Each part gets its own material, so a colour or fade that reached only one of them would
        // fail the loops below.
        renderers.push_back(part->AddComponent<engine::MeshRenderer>(
            engine::Mesh::Box(), engine::Material::Create(engine::ShaderKind::Lit)));
    }
    auto* bit = piece->AddComponent<RagdollBit>();
    ASSERT_EQ(bit->renderers.size(), 2u);
    const engine::Color wreck(0.2f, 0.4f, 0.9f, 1);
    bit->SetStartColor(wreck);
    for (auto* r : renderers) EXPECT_EQ(r->material()->color(), wreck);

    Frames(45);  // 0.9 s: still whole
    for (auto* r : renderers) {
        EXPECT_EQ(r->material()->renderMode(), engine::RenderMode::Opaque);
        EXPECT_FLOAT_EQ(r->material()->color().a, 1);
    }
    Frames(25);  // 1.4 s: halfway through the fade
    const float a0 = renderers[0]->material()->color().a;
    EXPECT_NEAR(a0, 0.5f, 0.06f);
    for (auto* r : renderers) {
        EXPECT_EQ(r->material()->renderMode(), engine::RenderMode::Fade);
        // The materials must fade in step, so the alpha has to equal the first one's exactly; only
        // the halfway value itself has a tolerance.
        EXPECT_FLOAT_EQ(r->material()->color().a, a0);
        EXPECT_FLOAT_EQ(r->material()->color().b, wreck.b);
    }
    EXPECT_TRUE(piece->activeSelf());
    Frames(25);  // 1.9 s: gone from view, but still there until the stage is cleared
    EXPECT_FALSE(piece->activeSelf());
    EXPECT_TRUE(kept);
}

}  // namespace
