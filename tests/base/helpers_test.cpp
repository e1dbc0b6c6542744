// The shared visual and UI helpers: model variants, ids, random picks, spinners, billboards,
// sprite animations, greyscale, vector helpers and the Android toast.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>

#include "base/AndroidNativePopup.h"
#include "base/FakeModelFlip.h"
#include "base/GreyscaleEnabler.h"
#include "base/HelpExtension.h"
#include "base/Id.h"
#include "base/IdFactory.h"
#include "base/LookAtCamera.h"
#include "base/ObjectRotator.h"
#include "base/SpriteAnimationController.h"
#include "base/VectorExtensionMethods.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/platform/JavaBridge.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "standins/PluginStandin.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Steps the engine until game time has moved on by the given seconds. The small margin keeps
// rounding in the summed step times from costing one extra step. It ends only if game time
// advances, so a test that sets the time scale to 0 counts its steps instead.
void RunFor(engine::Engine& e, double seconds) {
    const double until = engine::Time::timeAsDouble() + seconds;
    while (engine::Time::timeAsDouble() < until - 1e-9) e.Step();
}

// Calls each setter in turn and checks all four models after it, so a setter that shows its own
// model but forgets to hide another one fails.
TEST(FakeModelFlipTest, ShowsOneVariantAtATime) {
    engine::Engine e;
    GameObject* root = GameObject::Create("Cart");
    auto* flip = root->AddComponent<FakeModelFlip>();
    GameObject* v[4];
    for (int i = 0; i < 4; ++i) v[i] = GameObject::Create("v", root->transform());
    flip->ClockState = v[0];
    flip->ReverseState = v[1];
    flip->EndState = v[2];
    flip->EndReverseState = v[3];
    struct Row {
        void (FakeModelFlip::*call)();
        bool shown[4];
    };
    // The first state comes again at the end, to show that the end-reverse model is also hidden
    // when the state moves on.
    const Row rows[] = {{&FakeModelFlip::SetClockState, {true, false, false, false}},
                        {&FakeModelFlip::SetReversState, {false, true, false, false}},
                        {&FakeModelFlip::SetEndState, {false, false, true, false}},
                        {&FakeModelFlip::SetEndReverseState, {false, false, false, true}},
                        {&FakeModelFlip::SetClockState, {true, false, false, false}}};
    for (const Row& r : rows) {
        (flip->*r.call)();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(v[i]->activeSelf(), r.shown[i]) << i;
    }
}

// A model without end variants must not vanish: the end setters do nothing when their object is
// unset, instead of hiding the other two.
TEST(FakeModelFlipTest, EndVariantsNeedTheirModel) {
    engine::Engine e;
    GameObject* root = GameObject::Create("Locomotive");
    auto* flip = root->AddComponent<FakeModelFlip>();
    GameObject* clock = GameObject::Create("c", root->transform());
    GameObject* reverse = GameObject::Create("r", root->transform());
    flip->ClockState = clock;
    flip->ReverseState = reverse;
    flip->SetEndState();
    flip->SetEndReverseState();
    // Both models are still active as they were created, because neither call has touched them.
    EXPECT_TRUE(clock->activeSelf());
    EXPECT_TRUE(reverse->activeSelf());
    flip->SetReversState();
    EXPECT_FALSE(clock->activeSelf());
    EXPECT_TRUE(reverse->activeSelf());
}

// Checks the platform choice under each platform kind, then the stored id counter. The platform
// configuration is global, so each pass replaces the one before.
TEST(IdTest, PlatformIdsAndTheCounter) {
    tbtest::TempDir dir;
    for (auto kind : {engine::PlatformKind::Desktop, engine::PlatformKind::Android,
                      engine::PlatformKind::IOS}) {
        engine::PlatformConfig pc;
        pc.kind = kind;
        pc.dataDir = dir.path();
        engine::Platform::Configure(pc);
        // Given two ids, the current platform picks one. Desktop has none of its own and gets the
        // fixed text "unexpected_platform". An id built from one string uses it for both.
        const Id pair("and-1", "ios-1");
        const Id same("both");
        const char* expected = kind == engine::PlatformKind::Android ? "and-1"
                               : kind == engine::PlatformKind::IOS   ? "ios-1"
                                                                     : "unexpected_platform";
        EXPECT_EQ(pair.CurrentPlatformId(), expected);
        EXPECT_EQ(same.AndroidId(), "both");
        EXPECT_EQ(same.IosId(), "both");
    }
    // Puts the default kind back, since the loop ended on iOS and the setting would otherwise stay
    // for what runs next.
    engine::PlatformConfig pc;
    pc.dataDir = dir.path();
    engine::Platform::Configure(pc);

    // The directory is new, so no counter is stored yet and the first id is 1.
    engine::Prefs::Open(dir.path());
    EXPECT_EQ(IdFactory::NextId(), 1);
    EXPECT_EQ(IdFactory::NextId(), 2);
    // The next run goes on from the stored counter.
    engine::Prefs::Close();
    // Closing and reopening the same directory stands for a restart of the app. Starting again at
    // 1 here would hand out ids already in use.
    engine::Prefs::Open(dir.path());
    EXPECT_EQ(IdFactory::NextId(), 3);
    // What is stored is the last id given out, not the next one.
    EXPECT_EQ(engine::Prefs::GetInt(IdFactory::PP_ID_KEY), 3);
    engine::Prefs::Close();
}

// The rule under test is only that neighbours differ. An earlier string may come back later, so
// the set is checked with some slack.
TEST(IdTest, RandomStringsAreNeverTheSameTwiceInARow) {
    std::string last = IdFactory::RandomString();
    std::set<std::string> seen{last};
    for (int i = 0; i < 500; ++i) {
        std::string s = IdFactory::RandomString();
        EXPECT_NE(s, last);
        ASSERT_EQ(s.size(), 8u);
        for (char c : s) EXPECT_TRUE((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) << s;
        seen.insert(s);
        last = s;
    }
    // The class remembers its last string, which is what the next call has to differ from.
    EXPECT_EQ(IdFactory::_lastRandomString, last);
    // There are 501 strings in all, so at least 491 different ones allows for ten repeats. With 36
    // characters in 8 places, even a single repeat is unlikely.
    EXPECT_GT(seen.size(), 490u);
}

TEST(HelpExtensionTest, RandomPicksAndTheirErrors) {
    engine::Engine e;
    const std::vector<int> list{1, 2, 3};
    std::set<int> picked, pickedNext;
    // With even picks, the chance of 200 draws missing one of three items is about (2/3) to the
    // power of 200, so the sets below are complete for all practical purposes.
    for (int i = 0; i < 200; ++i) {
        picked.insert(HelpExtension::RandomItem(list));
        pickedNext.insert(HelpExtension::RandomItemNext(list));
    }
    EXPECT_EQ(picked, std::set<int>({1, 2, 3}));
    EXPECT_EQ(pickedNext, std::set<int>({1, 2, 3}));
    std::vector<int> bag{4, 5, 6};
    // RemoveRandom returns the item and takes it out of the list. The loop ends only because the
    // bag shrinks, and the set shows that each item came out.
    std::set<int> out;
    while (!bag.empty()) out.insert(HelpExtension::RemoveRandom(bag));
    EXPECT_EQ(out, std::set<int>({4, 5, 6}));
    const std::vector<int> empty;
    // Caught by hand because EXPECT_THROW checks the type but not the message. ADD_FAILURE is
    // reached only if nothing was thrown.
    try {
        HelpExtension::RandomItem(empty);
        ADD_FAILURE();
    } catch (const std::out_of_range& ex) {
        EXPECT_STREQ(ex.what(), "Cannot select a random item from an empty list");
    }
    EXPECT_THROW(HelpExtension::RandomItemNext(empty), std::out_of_range);
    try {
        // The bag was emptied by the loop above, so this call meets the empty case.
        HelpExtension::RemoveRandom(bag);
        ADD_FAILURE();
    } catch (const std::out_of_range& ex) {
        EXPECT_STREQ(ex.what(), "Cannot remove a random item from an empty list");
    }
}

TEST(HelpExtensionTest, ResetAndDelays) {
    engine::Engine e;
    GameObject* go = GameObject::Create("Thing");
    go->transform()->SetLocalPosition({1, 2, 3});
    go->transform()->SetLocalEulerAngles({10, 20, 30});
    go->transform()->SetLocalScale({2, 2, 2});
    HelpExtension::ResetTransform(go->transform());
    EXPECT_EQ(go->transform()->localPosition(), Vec3(0));
    EXPECT_EQ(go->transform()->localScale(), Vec3(1));
    // The identity rotation, with w given first.
    EXPECT_EQ(go->transform()->localRotation(), engine::Quat(1, 0, 0, 0));

    // The delays need a component to belong to. This one has no models set and serves only as
    // their owner.
    auto* owner = go->AddComponent<FakeModelFlip>();
    int delayed = 0, framed = 0;
    double at = -1;
    HelpExtension::Delay(owner, 0.3f, [&] {
        ++delayed;
        at = engine::Time::timeAsDouble();
    });
    // Taken before the request, so that the callback's frame can be compared with it: it has to
    // run in the very next frame, not in this one.
    const int64_t frame = engine::Time::frameCount();
    int64_t framedAt = -1;
    HelpExtension::DelayFrame(owner, [&] {
        ++framed;
        framedAt = engine::Time::frameCount();
    });
    // A delay without a callback has to run out quietly. The half second below takes it past its
    // end.
    HelpExtension::Delay(owner, 0.1f, nullptr);
    RunFor(e, 0.5);
    EXPECT_EQ(delayed, 1);
    // Never early, apart from rounding, and at most 0.04 s late, because a delay can only end on a
    // step.
    EXPECT_GE(at, 0.3 - 1e-6);
    EXPECT_LT(at, 0.34);
    EXPECT_EQ(framed, 1);
    EXPECT_EQ(framedAt, frame + 1);
}

// A speed of 3 gives 30 degrees a second about the chosen axis. The spin follows game time, so a
// time scale of 0 holds it still.
TEST(ObjectRotatorTest, SpinsTenDegreesPerUnitOfSpeedAndStopsWithTime) {
    engine::Engine e;
    GameObject* go = GameObject::Create("Spinner");
    auto* spin = go->AddComponent<ObjectRotator>();
    spin->_rotationSpeed = 3;
    spin->_randomizeStartRotation = false;
    spin->_y = true;
    // One step lets the component start before the first angle is read, so the measured second
    // contains only turning.
    e.Step();
    const float start = go->transform()->eulerAngles().y;
    RunFor(e, 1.0);
    float turned = go->transform()->eulerAngles().y - start;
    // The angle wraps at 360: going from 350 to 20 gives -330, and adding 360 makes it the 30
    // degrees really turned.
    if (turned < 0) turned += 360;
    // The tolerance of 0.6 degrees is 0.02 s of turning at this speed, as the measured time is
    // made of whole steps.
    EXPECT_NEAR(turned, 30, 0.6f);
    engine::Time::setTimeScale(0);
    const engine::Quat still = go->transform()->rotation();
    for (int i = 0; i < 30; ++i) e.Step();
    // Compared exactly, since thirty steps without game time must not change the rotation at all.
    EXPECT_EQ(go->transform()->rotation(), still);
    // The time scale is global and would otherwise stop the tests that run after this one.
    engine::Time::setTimeScale(1);
}

// The start angle is drawn when the object becomes active, and only for the chosen axis. Ten
// objects are tried because the result is random.
TEST(ObjectRotatorTest, RandomStartIsAWholeAngleAboutTheChosenAxes) {
    engine::Engine e;
    for (int i = 0; i < 10; ++i) {
        GameObject* go = GameObject::Create("Spinner");
        // Kept inactive while the fields are set, so that the component wakes with its axis and
        // speed in place.
        go->SetActive(false);
        auto* spin = go->AddComponent<ObjectRotator>();
        spin->_rotationSpeed = 5;
        spin->_z = true;
        go->SetActive(true);
        // Read without any step, so this is the start angle itself, before any turning has been
        // added.
        const Vec3 euler = go->transform()->eulerAngles();
        EXPECT_NEAR(euler.x, 0, 1e-3f);
        EXPECT_NEAR(euler.y, 0, 1e-3f);
        EXPECT_NEAR(euler.z, std::round(euler.z), 1e-2f);
        // Only the size of the speed is compared, so a spinner may turn in either direction.
        EXPECT_EQ(std::abs(spin->_rotationSpeed), 5);
    }
}

// The board's forward points from the camera towards the board, not at the camera. An axis marked
// in _lookAxis is left out of the turn.
TEST(LookAtCameraTest, FacesAwayFromTheCameraKeepingMarkedAxes) {
    engine::Engine e;
    GameObject* cam = GameObject::Create("Camera");
    // The board is given no camera directly; the tag marks this one as the main camera.
    cam->SetTag("MainCamera");
    cam->AddComponent<engine::Camera>();
    cam->transform()->SetPosition({0, 5, -10});
    GameObject* board = GameObject::Create("Board");
    board->transform()->SetPosition({3, 0, 2});
    board->AddComponent<LookAtCamera>();
    e.Step();
    // Here (3, -5, 12) before normalizing. The -5 is the pitch that the upright board further down
    // must not take over.
    const Vec3 away = glm::normalize(Vec3(3, 0, 2) - Vec3(0, 5, -10));
    EXPECT_LT(glm::distance(board->transform()->forward(), away), 1e-4f);

    GameObject* upright = GameObject::Create("Upright");
    upright->transform()->SetPosition({3, 0, 2});
    upright->AddComponent<LookAtCamera>()->_lookAxis = {1, 0, 0};
    e.Step();
    // The pitch toward the camera is dropped: it stays level.
    EXPECT_NEAR(upright->transform()->forward().y, 0, 1e-4f);
    // Still turned the right way in the other axes: the level direction (3, 0, 12) and the full
    // one have a dot product of about 0.93.
    EXPECT_GT(glm::dot(upright->transform()->forward(), away), 0.8f);

    // Nothing moved: it is not turned again. The camera moves, or the board: it follows.
    const uint64_t still = board->transform()->version();
    e.Step();
    // The version shows whether the transform was written to. An equal value means that the step
    // left the board alone and did not just set the same rotation again.
    EXPECT_EQ(board->transform()->version(), still);
    cam->transform()->SetPosition({-6, 5, -10});
    e.Step();
    EXPECT_LT(glm::distance(board->transform()->forward(),
                            glm::normalize(Vec3(3, 0, 2) - Vec3(-6, 5, -10))),
              1e-4f);
    // The camera stays put this time, so a component that watched only the camera would fail here.
    board->transform()->SetPosition({3, 0, 12});
    e.Step();
    EXPECT_LT(glm::distance(board->transform()->forward(),
                            glm::normalize(Vec3(3, 0, 12) - Vec3(-6, 5, -10))),
              1e-4f);
}

// Plays a list of two animations through once and records when each sprite first appears. The last
// sprite stays on the image afterwards.
TEST(SpriteAnimationTest, PlainAnimationsPlayInOrderAndTheLastFrameStays) {
    engine::Engine e;
    GameObject* go = GameObject::Create("Animated");
    auto* image = go->AddComponent<engine::Image>();
    // The sprites differ only by name, which is how the test tells them apart.
    auto frame = [](const char* n) {
        engine::Sprite s;
        s.name = n;
        return s;
    };
    // Three frames at 10 a second take 0.1 s each, so the second animation begins about 0.3 s
    // after this one. Its own frames, at 5 a second, last 0.2 s.
    SpriteAnimation a{"", {frame("a0"), frame("a1"), frame("a2")}, 10, 0, false};
    SpriteAnimation b{"named", {frame("b0"), frame("b1")}, 5, 0, false};
    // Set up as a template would: the list is in place before the controller wakes.
    go->SetActive(false);
    auto* anim = go->AddComponent<SpriteAnimationController>();
    anim->Animations = {a, b};
    go->SetActive(true);
    e.Step();
    EXPECT_EQ(anim->Animations[0].Name, "0");
    EXPECT_EQ(anim->Animations[1].Name, "named");
    // The test never sets this field: the controller found the image on its own object.
    EXPECT_EQ(anim->thisImage, image);
    // Each frame for 1/FPS seconds, starting the frame after the animation began.
    std::vector<std::pair<double, std::string>> shown;
    std::string last;
    // Both animations together need about 0.7 s, so 1.5 s leaves time for an unwanted repeat to be
    // noticed.
    while (engine::Time::timeAsDouble() < 1.5) {
        e.Step();
        // Only changes are recorded, so each entry holds the time at which a sprite was first
        // seen.
        if (image->sprite.name != last) {
            last = image->sprite.name;
            shown.push_back({engine::Time::timeAsDouble(), last});
        }
    }
    // Three frames and then two, each once. A replay of either animation would add entries.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].second, "a0");
    EXPECT_EQ(shown[3].second, "b0");
    EXPECT_EQ(shown[4].second, "b1");
    // Times are seen only at whole steps, so a frame may appear up to 0.02 s off its ideal length.
    EXPECT_NEAR(shown[1].first - shown[0].first, 0.1, 0.02);
    EXPECT_NEAR(shown[4].first - shown[3].first, 0.2, 0.02);
    EXPECT_EQ(image->sprite.name, "b1");
    // The index stays on the last animation instead of going back to 0 or past the end of the
    // list.
    EXPECT_EQ(anim->nextIndex, 1);
    EXPECT_EQ(anim->animationState, AnimationState::Wait);
}

// A looping animation ends in two ways: another one is played over it, or StopAnimating is called.
// Both lead to the Wait state.
TEST(SpriteAnimationTest, LoopRunsUntilStoppedOrReplaced) {
    engine::Engine e;
    GameObject* go = GameObject::Create("Animated");
    auto* image = go->AddComponent<engine::Image>();
    engine::Sprite s0, s1, x;
    s0.name = "s0";
    s1.name = "s1";
    x.name = "x";
    go->SetActive(false);
    auto* anim = go->AddComponent<SpriteAnimationController>();
    anim->Animations = {SpriteAnimation{"spin", {s0, s1}, 20, 0, true}};
    go->SetActive(true);
    e.Step();
    // Each round of two frames at 20 a second lasts 0.1 s, so after a second the loop has had
    // about ten chances to end by itself.
    RunFor(e, 1.0);
    EXPECT_EQ(anim->animationState, AnimationState::InLoop);
    // Another animation stops the loop and takes over.
    anim->Play(SpriteAnimation{"once", {x}, 10, 0, false});
    RunFor(e, 0.5);
    // The single frame is over after 0.1 s and is then held. Had the loop gone on underneath, s0
    // or s1 would be showing by now.
    EXPECT_EQ(image->sprite.name, "x");
    EXPECT_EQ(anim->animationState, AnimationState::Wait);
    // Without an argument it plays from the controller's list, so the loop set up at the start
    // runs again.
    anim->Play();
    RunFor(e, 0.3);
    EXPECT_EQ(anim->animationState, AnimationState::InLoop);
    anim->StopAnimating();
    RunFor(e, 0.3);
    EXPECT_EQ(anim->animationState, AnimationState::Wait);
    // The state alone would not show a loop that still changes sprites, so the picture is compared
    // over another 0.3 s, six frame times.
    const std::string held = image->sprite.name;
    RunFor(e, 0.3);
    EXPECT_EQ(image->sprite.name, held);
}

// The default look is a null material on the image. The grey look puts the shared material on it
// and switches the effect through a parameter.
TEST(GreyscaleTest, SwitchesTheMaterialAndItsParameter) {
    engine::Engine e;
    GameObject* go = GameObject::Create("Picture");
    auto* image = go->AddComponent<engine::Image>();
    auto* grey = go->AddComponent<GreyscaleEnabler>();
    // Both calls are made before a greyscale material is set. They must do nothing then, and the
    // image keeps its null material.
    grey->SetDefauldShader(false);
    grey->SetGreyscaleActive(true);
    EXPECT_EQ(image->material, nullptr);
    grey->_greyscaleUI = engine::Material::Create(engine::ShaderKind::UiGreyscale);
    grey->SetDefauldShader(false);
    EXPECT_EQ(image->material, grey->_greyscaleUI);
    grey->SetGreyscaleActive(true);
    // The value is read back from the very material that was assigned, so the switch changes that
    // object and not a private copy.
    EXPECT_FLOAT_EQ(grey->_greyscaleUI->GetFloat("_UseChB"), 1);
    grey->SetGreyscaleActive(false);
    EXPECT_FLOAT_EQ(grey->_greyscaleUI->GetFloat("_UseChB"), 0);
    grey->SetDefauldShader(true);
    EXPECT_EQ(image->material, nullptr);
}

TEST(VectorExtensionTest, ComponentsAndProjections) {
    using V = VectorExtensionMethods;
    EXPECT_EQ(V::xy(Vec3(1, 2, 3)), engine::Vec2(1, 2));
    EXPECT_EQ(V::WithX(Vec3(1, 2, 3), 9), Vec3(9, 2, 3));
    EXPECT_EQ(V::WithY(Vec3(1, 2, 3), 9), Vec3(1, 9, 3));
    EXPECT_EQ(V::WithZ(Vec3(1, 2, 3), 9), Vec3(1, 2, 9));
    EXPECT_EQ(V::WithX(engine::Vec2(1, 2), 9), engine::Vec2(9, 2));
    EXPECT_EQ(V::WithY(engine::Vec2(1, 2), 9), engine::Vec2(1, 9));
    EXPECT_EQ(V::WithZ(engine::Vec2(1, 2), 9), Vec3(1, 2, 9));
    struct Row {
        Vec3 dir, point, onLine;
        bool normalized;
        Vec3 axis, line;
    };
    // The third row worked through: (2, 0, 0) projected on the direction (1, 1, 0) gives (1, 1,
    // 0). For the line through (1, 0, 0) the offset (1, 0, 0) projects to (0.5, 0.5, 0), and
    // adding the point back gives (1.5, 0.5, 0). Only the second row passes its direction as
    // already normalized, and its length is indeed 1.
    const Row rows[] = {
        {{0, 0, 5}, {3, 4, 2}, {0, 0, 0}, false, {0, 0, 2}, {0, 0, 2}},
        {{1, 0, 0}, {3, 4, 2}, {0, 1, 0}, true, {3, 0, 0}, {3, 1, 0}},
        {{2, 2, 0}, {2, 0, 0}, {1, 0, 0}, false, {1, 1, 0}, {1.5f, 0.5f, 0}},
    };
    for (const Row& r : rows) {
        EXPECT_LT(glm::distance(V::NearestPointOnAxis(r.dir, r.point, r.normalized), r.axis),
                  1e-5f);
        EXPECT_LT(
            glm::distance(V::NearestPointOnLine(r.dir, r.point, r.onLine, r.normalized), r.line),
            1e-5f);
    }
}

TEST(AndroidToastTest, ThroughTheBridgeOrAnErrorLine) {
    tbtest::TempDir dir;
    engine::PlatformConfig pc;
    pc.dataDir = dir.path();
    engine::Platform::Configure(pc);
    // Takes out any bridge an earlier test may have left, so the first half really runs without
    // one.
    engine::JavaBridge::Install(nullptr);
    {
        tbtest::LogRecorder log;
        AndroidNativePopup::ShowAndroidToast("");
        EXPECT_TRUE(log.lines.empty());
        AndroidNativePopup::ShowAndroidToast("Saved");
        ASSERT_EQ(log.lines.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix and leaves the rest of the message open.
        EXPECT_EQ(log.lines[0].text.rfind("ShowAndroidToastError: ", 0), 0u);
        EXPECT_EQ(log.lines[0].type, engine::LogType::Error);
    }
    {
        auto standin = standins::PluginStandin::Install();
        tbtest::LogRecorder log;
        AndroidNativePopup::ShowAndroidToast("Saved");
        bool shown = false;
        // One line has to carry the text and none may be an error. Other lines are allowed, so the
        // check does not depend on how many there are.
        for (const auto& line : log.lines) {
            shown |= line.text.find("Saved") != std::string::npos;
            EXPECT_NE(line.type, engine::LogType::Error) << line.text;
        }
        EXPECT_TRUE(shown);
        engine::JavaBridge::Install(nullptr);
    }
}

}  // namespace
