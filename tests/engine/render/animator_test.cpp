// Animators: bool parameters and triggers driving clips of child transforms, with cross-fades.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Animator.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

// Checks a two-state animator and a trigger-driven one by stepping an engine frame by frame and
// reading back the transforms they move. The engine is a member, so it exists before SetUp creates
// the objects, and the fixture holds those objects by raw pointer. A test adds an Animator to the
// root, whose clips move the child arm or the root's own scale. Parameters set between steps only
// show their effect after Run or Step has advanced the engine.
class AnimatorTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = GameObject::Create("Root");
        arm_ = GameObject::Create("Arm", root_->transform());
    }
    // Turns seconds into whole frames at 60 per second, rounded to the nearest: Run(0.25f)
    // computes 15.5 and takes 15 steps.
    void Run(float seconds) {
        for (int i = 0, n = int(seconds * 60 + 0.5f); i < n; ++i) engine_.Step();
    }
    // Folds angles above 180 into negative ones, so an arm at 280 degrees reads as -80 and
    // compares directly with the clip's keys.
    float ArmZ() const {
        float z = arm_->transform()->localEulerAngles().z;
        return z > 180 ? z - 360 : z;
    }
    Engine engine_;
    GameObject* root_ = nullptr;
    GameObject* arm_ = nullptr;
};

// The barrier: "Closed" and "Open" states switched by the bool "IsOpen".
std::shared_ptr<AnimatorController> Barrier() {
    auto open = std::make_shared<AnimationClip>();
    open->Add("Arm", AnimProperty::LocalEulerAngles, {{0, {0, 0, 0}}, {0.5f, {0, 0, -80}}});
    auto closed = std::make_shared<AnimationClip>();
    closed->Add("Arm", AnimProperty::LocalEulerAngles, {{0, {0, 0, -80}}, {0.5f, {0, 0, 0}}});
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("IsOpen", AnimParamType::Bool);
    c->AddState("Closed", closed);
    c->AddState("Open", open);
    // The last value is the cross-fade in seconds. It is shorter than the 0.5 second swing, so the
    // arm is still moving when the fade ends.
    c->AddTransition({"Closed", "Open", {{"IsOpen", AnimConditionMode::If}}, 0.1f});
    c->AddTransition({"Open", "Closed", {{"IsOpen", AnimConditionMode::IfNot}}, 0.1f});
    return c;
}

TEST_F(AnimatorTest, BoolParameterOpensAndClosesTheBarrier) {
    auto* anim = root_->AddComponent<Animator>(Barrier());
    Run(1);
    EXPECT_EQ(anim->currentStateName(), "Closed");
    EXPECT_NEAR(ArmZ(), 0, 0.01f);
    anim->SetBool("IsOpen", true);
    // 15 frames are about half of the 0.5 second swing. The state name already reads Open while
    // the arm is still between its end angles, hence the wide bounds.
    Run(0.25f);
    EXPECT_EQ(anim->currentStateName(), "Open");
    EXPECT_LT(ArmZ(), -5);  // on its way
    EXPECT_GT(ArmZ(), -75);
    Run(0.5f);
    EXPECT_NEAR(ArmZ(), -80, 0.01f);
    EXPECT_TRUE(anim->GetBool("IsOpen"));
    // Held open, it stays open.
    Run(1);
    EXPECT_NEAR(ArmZ(), -80, 0.01f);
    anim->SetBool("IsOpen", false);
    Run(1);
    EXPECT_EQ(anim->currentStateName(), "Closed");
    EXPECT_NEAR(ArmZ(), 0, 0.01f);
}

TEST_F(AnimatorTest, ReleasedMidwayTheBarrierTurnsBackFromWhereItIs) {
    auto* anim = root_->AddComponent<Animator>(Barrier());
    anim->SetBool("IsOpen", true);
    // 12 frames are 0.2 of the clip's 0.5 seconds, so the arm is near -32. The closing clip begins
    // at -80, and a cut to it would move the arm by almost 50 degrees, well past the tolerance of
    // 12.
    Run(0.2f);
    float midway = ArmZ();
    anim->SetBool("IsOpen", false);
    engine_.Step();
    // The cross-fade starts from the current pose, so there is no jump to fully open.
    EXPECT_NEAR(ArmZ(), midway, 12);
    Run(1);
    EXPECT_NEAR(ArmZ(), 0, 0.01f);
}

TEST_F(AnimatorTest, TriggersFireOnceAndRunInRealTimeWhenAsked) {
    auto show = std::make_shared<AnimationClip>();
    show->Add("", AnimProperty::LocalScale, {{0, {0, 0, 0}}, {0.3f, {1, 1, 1}}});
    auto hide = std::make_shared<AnimationClip>();
    hide->Add("", AnimProperty::LocalScale, {{0, {1, 1, 1}}, {0.3f, {0, 0, 0}}});
    auto c = std::make_shared<AnimatorController>();
    c->AddParameter("Show", AnimParamType::Trigger);
    c->AddParameter("Hide", AnimParamType::Trigger);
    // A state may have no clip. Being added first, it is also the one the animator is expected to
    // start in.
    c->AddState("Hidden", nullptr);
    c->AddState("Show", show);
    c->AddState("Hide", hide);
    c->AddTransition({"", "Show", {{"Show", AnimConditionMode::If}}, 0});
    c->AddTransition({"", "Hide", {{"Hide", AnimConditionMode::If}}, 0});
    auto* anim = root_->AddComponent<Animator>(c);
    anim->useUnscaledTime = true;
    Time::setTimeScale(0);  // a popup animates while the game is frozen

    engine_.Step();
    EXPECT_EQ(anim->currentStateName(), "Hidden");
    anim->SetTrigger("Show");
    Run(0.5f);
    EXPECT_EQ(anim->currentStateName(), "Show");
    EXPECT_NEAR(root_->transform()->localScale().x, 1, 1e-4f);
    // Half a second on a 0.3 second clip has run past its end, so the scale above is the last key
    // held.
    EXPECT_GE(anim->normalizedTime(), 1);
    anim->SetTrigger("Hide");
    // Withdrawn before a frame has run, the trigger must leave the state at Show.
    anim->ResetTrigger("Hide");
    Run(0.5f);
    EXPECT_EQ(anim->currentStateName(), "Show");
    anim->SetTrigger("Hide");
    Run(0.5f);
    EXPECT_EQ(anim->currentStateName(), "Hide");
    EXPECT_NEAR(root_->transform()->localScale().x, 0, 1e-4f);
    // The time scale is set through a static call, not on this animator, so it is put back. The
    // checks above are EXPECTs, and a failed one still gets here.
    Time::setTimeScale(1);
}

TEST_F(AnimatorTest, UnknownNamesAreLoggedAndChangeNothing) {
    std::vector<std::string> warnings;
    int id = Log::AddCallback([&](const std::string& msg, const std::string&, LogType type) {
        if (type == LogType::Warning) warnings.push_back(msg);
    });
    auto* anim = root_->AddComponent<Animator>(Barrier());
    // Differs from the real parameter only in the case of its first letter, so name lookup has to
    // be case-sensitive.
    anim->SetBool("isOpen", true);
    anim->Play("Opening");
    Run(1);
    Log::DispatchPending();
    // The callback writes to a local vector by reference, so it must be removed before the test
    // returns. That is why the ASSERT, which can return early, comes after it.
    Log::RemoveCallback(id);
    EXPECT_EQ(anim->currentStateName(), "Closed");
    EXPECT_FALSE(anim->GetBool("IsOpen"));
    ASSERT_GE(warnings.size(), 2u);
    EXPECT_NE(warnings[0].find("isOpen"), std::string::npos);
    EXPECT_NE(warnings[1].find("Opening"), std::string::npos);
}

}  // namespace
}  // namespace engine
