#pragma once
// Small animations defined in code. A clip moves, turns or scales named child transforms over
// time; an animator controller holds states (each playing a clip), parameters (bool, trigger,
// float, int) and transitions with conditions; an Animator component runs one controller on its
// object, cross-fading between states.
//
// Example: a barrier with states "Closed" and "Open" and a bool "IsOpen"; a popup with triggers
// "Show" and "Hide".
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

enum class AnimProperty : uint8_t { LocalPosition, LocalEulerAngles, LocalScale };

struct AnimKey {
    float time = 0;
    Vec3 value{0, 0, 0};
};

// Keys in time order; values between keys follow a smooth ease (or a straight line).
struct AnimCurve {
    std::string path;  // child path below the animator's object, "a/b"; empty: the object itself
    AnimProperty property = AnimProperty::LocalPosition;
    std::vector<AnimKey> keys;
    bool smooth = true;
    Vec3 Evaluate(float time) const;
};

struct AnimationClip {
    std::string name;
    bool loop = false;
    std::vector<AnimCurve> curves;
    float length() const;
    AnimationClip& Add(std::string path, AnimProperty property, std::vector<AnimKey> keys,
                       bool smooth = true);
};

enum class AnimParamType : uint8_t { Bool, Trigger, Float, Int };
enum class AnimConditionMode : uint8_t { If, IfNot, Greater, Less, Equals };

struct AnimCondition {
    std::string parameter;
    AnimConditionMode mode = AnimConditionMode::If;  // If: bool true or trigger set
    float threshold = 0;
};

struct AnimTransition {
    std::string from;  // empty: from any state
    std::string to;
    std::vector<AnimCondition> conditions;
    float duration = 0.1f;  // cross-fade, seconds
    bool hasExitTime = false;
    float exitTime = 1;  // normalized time of `from` that must have passed
    bool canTransitionToSelf = false;
};

class AnimatorController {
public:
    void AddParameter(std::string name, AnimParamType type, float defaultValue = 0);
    void AddState(std::string name, std::shared_ptr<const AnimationClip> clip, float speed = 1);
    void AddTransition(AnimTransition transition);
    // The first state added unless set.
    void SetDefaultState(std::string name) { defaultState_ = std::move(name); }

    struct Param {
        std::string name;
        AnimParamType type;
        float defaultValue;
    };
    struct State {
        std::string name;
        std::shared_ptr<const AnimationClip> clip;
        float speed;
    };
    const std::vector<Param>& parameters() const { return params_; }
    const std::vector<State>& states() const { return states_; }
    const std::vector<AnimTransition>& transitions() const { return transitions_; }
    const std::string& defaultState() const {
        return defaultState_.empty() && !states_.empty() ? states_.front().name : defaultState_;
    }
    const State* FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

private:
    std::vector<Param> params_;
    std::vector<State> states_;
    std::vector<AnimTransition> transitions_;
    std::string defaultState_;
};

class Animator : public Component {
public:
    Animator();
    explicit Animator(std::shared_ptr<const AnimatorController> controller);

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

    float speed = 1;
    bool useUnscaledTime = false;  // keeps animating while the game's time scale is 0

    // Unknown names log a warning and change nothing.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;

    // Jumps to a state (no cross-fade) at a normalized time.
    void Play(std::string_view state, float normalizedTime = 0);
    const std::string& currentStateName() const { return current_; }
    bool IsInState(std::string_view state) const { return current_ == state; }
    bool isInTransition() const { return blend_ < 1; }
    // Time in the current state over its clip's length (grows past 1 for clips that ended).
    float normalizedTime() const;

    // Advances by dt seconds (Update calls this with the frame's time).
    void Advance(float dt);

    void OnEnable() override;
    void Update() override;

private:
    struct Binding {
        const AnimCurve* curve;
        Weak<GameObject> target;
        Vec3 fromValue;
        Quat fromRotation;
    };
    int Param(std::string_view name, const char* what) const;
    void Enter(std::string_view state, float time, float fade);
    bool Holds(const AnimCondition& c) const;
    void TryTransitions();
    void Apply();

    std::shared_ptr<const AnimatorController> controller_;
    std::vector<float> values_;
    std::string current_;
    const AnimatorController::State* CurrentState() const;
    float time_ = 0;
    float blend_ = 1;
    float fade_ = 0;
    std::vector<Binding> bindings_;
};

}  // namespace engine
