// Layers set to ignore each other never meet: no push, no report; the rest meet as before.
// Changing a layer or the ignore setting while two colliders touch ends their touch.
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "physics_test_util.h"

namespace physicstest {
namespace {

using engine::GameObject;
using engine::Physics;

// Checks that the ignore setting between two layers decides whether their colliders meet, through
// contact hooks, through pushing and while a touch is under way. Each test builds boxes with the
// fixture's helpers, sets layers, steps frames and then reads positions or a Listener's running
// counts. The fixture makes a new engine per test, and the last test relies on no ignored pair
// carrying over from the earlier ones.
class LayerTest : public PhysicsTest {};

// A mover drives through a resting box; what each side hears, by layers and bodies.
struct MeetCase {
    const char* name;
    // The mover needs a Rigidbody, so it can't be Body::None: the test calls SetUseGravity on it
    // without a null check.
    Body mover, other;
    bool otherTrigger;
    int moverLayer, otherLayer;
    bool heard;
};

class LayerMeetTest : public LayerTest, public ::testing::WithParamInterface<MeetCase> {};

TEST_P(LayerMeetTest, OnlyPairsOfIgnoredLayersGoUnheard) {
    const MeetCase& c = GetParam();
    Physics::IgnoreLayerCollision(8, 9);
    // A layer can be paired with itself, so two objects both on layer 9 don't meet, while two on
    // layer 8 still do.
    Physics::IgnoreLayerCollision(9, 9);
    GameObject* mover = Box("Mover", {-3, 0.5f, 0}, {1, 1, 1}, c.mover);
    mover->GetComponent<engine::Rigidbody>()->SetUseGravity(false);
    mover->AddComponent<Driver>(Vec3(5, 0, 0));
    mover->SetLayer(c.moverLayer);
    GameObject* other = Box("Other", {0, 0.5f, 0}, {1, 1, 1}, c.other, c.otherTrigger);
    other->SetLayer(c.otherLayer);
    Listener* heardByMover = Listen(mover);
    Listener* heardByOther = Listen(other);
    // At 5 units a second and 0.02 s a frame the mover advances 0.1 per frame, from x = -3 to
    // about 5. The unit boxes overlap only while it is within 1 of the origin, so it enters and
    // leaves well inside the 80 frames.
    Frames(80);
    const auto kind = c.otherTrigger ? Report::TriggerEnter : Report::Collision;
    EXPECT_EQ(heardByMover->Count(kind), c.heard ? 1 : 0);
    EXPECT_EQ(heardByOther->Count(kind), c.heard ? 1 : 0);
    EXPECT_EQ(physics().touchingPairCount(), 0u);  // the mover has passed
}

// GoogleTest finds this by overload and prints the case's name in failures instead of its raw
// bytes.
void PrintTo(const MeetCase& c, std::ostream* os) {
    *os << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, LayerMeetTest,
    ::testing::Values(
        MeetCase{"KinematicPairOfIgnoredLayers", Body::Kinematic, Body::Kinematic, false, 8, 9,
                 false},
        MeetCase{"KinematicPairWithinAnIgnoredLayer", Body::Kinematic, Body::Kinematic, false, 9, 9,
                 false},
        MeetCase{"KinematicAndStaticOfIgnoredLayers", Body::Kinematic, Body::None, false, 9, 8,
                 false},
        MeetCase{"TriggerOfAnIgnoredLayer", Body::Kinematic, Body::None, true, 8, 9, false},
        MeetCase{"KinematicPairOfOtherLayers", Body::Kinematic, Body::Kinematic, false, 8, 10,
                 true},
        MeetCase{"LayerThatIgnoresOnlyOthers", Body::Kinematic, Body::Kinematic, false, 8, 8, true},
        MeetCase{"DefaultLayers", Body::Kinematic, Body::None, false, 0, 0, true},
        MeetCase{"TriggerOfOtherLayers", Body::Kinematic, Body::None, true, 8, 0, true}),
    [](const auto& tp) { return std::string(tp.param.name); });

TEST_F(LayerTest, IgnoredLayersDoNotPush) {
    Physics::IgnoreLayerCollision(3, 4);
    Floor()->SetLayer(4);
    GameObject* falling = Box("Falling", {0, 2, 0}, {1, 1, 1}, Body::Dynamic);
    falling->SetLayer(3);
    GameObject* resting = Box("Resting", {3, 2, 0}, {1, 1, 1}, Body::Dynamic);
    Frames(100);
    // Two seconds of free fall cover nearly 20 units, so even with some drag a box starting at 2
    // ends far below -5.
    EXPECT_LT(falling->transform()->position().y, -5.0f);  // through the floor
    EXPECT_NEAR(resting->transform()->position().y, 0.5f, 0.03f);
}

// A trigger pair that becomes ignored ends with an exit; once met again, a new enter.
TEST_F(LayerTest, IgnoringWhileTouchingEndsTheTouch) {
    GameObject* zone = Box("Zone", {0, 0.5f, 0}, {4, 1, 4}, Body::None, true);
    zone->SetLayer(5);
    // The zone has no body, so this one must have one for the pair to be reported.
    GameObject* inside = Box("Inside", {0, 0.5f, 0}, {1, 1, 1}, Body::Kinematic);
    inside->SetLayer(6);
    Listener* heard = Listen(zone);
    Frames(2);
    ASSERT_EQ(heard->Count(Report::TriggerEnter), 1);

    Physics::IgnoreLayerCollision(5, 6);
    // Asked in the opposite order to the call above: the setting holds for the pair, whichever
    // layer comes first.
    EXPECT_TRUE(Physics::GetIgnoreLayerCollision(6, 5));
    Frames(2);
    EXPECT_EQ(heard->Count(Report::TriggerExit), 1);

    Physics::IgnoreLayerCollision(5, 6, false);
    Frames(2);
    // Counts run from the start of the test, so 2 means one new enter.
    EXPECT_EQ(heard->Count(Report::TriggerEnter), 2);

    // Moving the object to an ignored layer is taken up at the next step.
    Physics::IgnoreLayerCollision(5, 7);
    inside->SetLayer(7);
    Frames(2);
    EXPECT_EQ(heard->Count(Report::TriggerExit), 2);
    EXPECT_EQ(physics().touchingPairCount(), 0u);
}

TEST_F(LayerTest, LayersOutOfRangeAreLoggedAndChangeNothing) {
    std::vector<std::string> warnings;
    int id =
        engine::Log::AddCallback([&](const std::string& m, const std::string&, engine::LogType t) {
            if (t == engine::LogType::Warning) warnings.push_back(m);
        });
    GameObject* go = Box("Box", {0, 0.5f, 0}, {1, 1, 1}, Body::Kinematic);
    go->SetLayer(4);
    for (int bad : {-1, 32, 1000}) go->SetLayer(bad);
    Physics::IgnoreLayerCollision(4, 32);
    Physics::IgnoreLayerCollision(-1, 4);
    // Delivers waiting messages while the callback is still registered; it must then be removed
    // before `warnings`, which it captures by reference, goes out of scope.
    engine::Log::DispatchPending();
    engine::Log::RemoveCallback(id);
    EXPECT_EQ(go->layer(), 4);
    // Three refused SetLayer calls and two refused ignore calls give one warning each.
    EXPECT_EQ(warnings.size(), 5u);
    for (int l = 0; l < engine::GameObject::kLayers; ++l)
        EXPECT_FALSE(Physics::GetIgnoreLayerCollision(4, l)) << l;
}

}  // namespace
}  // namespace physicstest
