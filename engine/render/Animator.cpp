/*
 * Plays keyframe clips on a transform hierarchy, driven by a state machine whose parameters are
 * all stored as floats. Each Update runs Advance, which moves the clip time and the cross-fade,
 * lets at most one transition fire, then writes the pose through Apply. Enter is the one way into
 * a state: it resolves the clip's curve paths to objects and records their present pose. A
 * cross-fade therefore blends from that frozen pose; the state being left does not go on playing.
 * The controller only describes states and is held as const, while values, time and bindings
 * belong to each Animator.
 */
#include "engine/render/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {
namespace {

Vec3 Read(const Transform* t, AnimProperty p) {
    switch (p) {
        case AnimProperty::LocalPosition:
            return t->localPosition();
        case AnimProperty::LocalEulerAngles:
            return t->localEulerAngles();
        case AnimProperty::LocalScale:
            return t->localScale();
    }
    return Vec3(0);
}

}  // namespace

// Needs keys in ascending time, and holds the first or last value outside their range. With keys
// at 0 and 2, time 0.5 gives t = 0.25; smooth turns that into 0.0625 * 2.5 = 0.15625, easing both
// ends.
Vec3 AnimCurve::Evaluate(float time) const {
    if (keys.empty()) return Vec3(0);
    if (time <= keys.front().time) return keys.front().value;
    for (size_t i = 1; i < keys.size(); ++i) {
        if (time <= keys[i].time) {
            const AnimKey& a = keys[i - 1];
            const AnimKey& b = keys[i];
            float span = b.time - a.time;
            // Keys almost at the same time act as a jump to the later value, which avoids dividing
            // by a tiny span.
            float t = span > 1e-6f ? (time - a.time) / span : 1.0f;
            if (smooth) t = t * t * (3 - 2 * t);
            return a.value + (b.value - a.value) * t;
        }
    }
    return keys.back().value;
}

// Reads only the last key of each curve, so it relies on the order Add sets up. A clip without
// keys has length 0, which callers treat as having no duration.
float AnimationClip::length() const {
    float len = 0;
    for (const AnimCurve& c : curves)
        if (!c.keys.empty()) len = std::max(len, c.keys.back().time);
    return len;
}

AnimationClip& AnimationClip::Add(std::string path, AnimProperty property,
                                  std::vector<AnimKey> keys, bool smooth) {
    std::sort(keys.begin(), keys.end(),
              [](const AnimKey& a, const AnimKey& b) { return a.time < b.time; });
    curves.push_back({std::move(path), property, std::move(keys), smooth});
    return *this;
}

void AnimatorController::AddParameter(std::string name, AnimParamType type, float defaultValue) {
    // The first definition of a name wins; a repeat is ignored, so its type and default have no
    // effect.
    if (FindParameter(name) >= 0) return;
    params_.push_back({std::move(name), type, type == AnimParamType::Trigger ? 0 : defaultValue});
}

void AnimatorController::AddState(std::string name, std::shared_ptr<const AnimationClip> clip,
                                  float speed) {
    states_.push_back({std::move(name), std::move(clip), speed});
}

void AnimatorController::AddTransition(AnimTransition transition) {
    transitions_.push_back(std::move(transition));
}

const AnimatorController::State* AnimatorController::FindState(std::string_view name) const {
    for (const State& s : states_)
        if (s.name == name) return &s;
    return nullptr;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < params_.size(); ++i)
        if (params_[i].name == name) return static_cast<int>(i);
    return -1;
}

Animator::Animator() {
    SetTicks(kTickUpdate);
}

Animator::Animator(std::shared_ptr<const AnimatorController> controller) : Animator() {
    SetController(std::move(controller));
}

// Builds values_ index for index with the controller's parameters, so these must all be added
// beforehand: a later one would have an index past the end. If the object is not active yet,
// current_ stays empty and OnEnable or Advance enters the default state.
void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    values_.clear();
    current_.clear();
    bindings_.clear();
    blend_ = 1;
    if (!controller_) return;
    for (const auto& p : controller_->parameters()) values_.push_back(p.defaultValue);
    if (gameObject() && isActiveAndEnabled()) Enter(controller_->defaultState(), 0, 0);
}

const AnimatorController::State* Animator::CurrentState() const {
    return controller_ ? controller_->FindState(current_) : nullptr;
}

int Animator::Param(std::string_view name, const char* what) const {
    int i = controller_ ? controller_->FindParameter(name) : -1;
    if (i < 0)
        Log::Warning(std::string("Animator: ") + what + " \"" + std::string(name) +
                     "\" does not exist on " + (gameObject() ? gameObject()->name() : "?"));
    return i;
}

void Animator::SetBool(std::string_view name, bool value) {
    int i = Param(name, "parameter");
    if (i >= 0) values_[size_t(i)] = value ? 1.0f : 0.0f;
}

bool Animator::GetBool(std::string_view name) const {
    int i = Param(name, "parameter");
    return i >= 0 && values_[size_t(i)] != 0;
}

// Stays set until a transition that names it fires or ResetTrigger clears it, so it can be raised
// before the state that waits for it is reached.
void Animator::SetTrigger(std::string_view name) {
    int i = Param(name, "trigger");
    if (i >= 0) values_[size_t(i)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    int i = Param(name, "trigger");
    if (i >= 0) values_[size_t(i)] = 0;
}

void Animator::SetFloat(std::string_view name, float value) {
    int i = Param(name, "parameter");
    if (i >= 0) values_[size_t(i)] = value;
}

float Animator::GetFloat(std::string_view name) const {
    int i = Param(name, "parameter");
    return i >= 0 ? values_[size_t(i)] : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    SetFloat(name, float(value));
}

int Animator::GetInteger(std::string_view name) const {
    // Rounds to nearest, so a value set through SetFloat as 2.9 reads as 3, not 2.
    return static_cast<int>(std::lround(GetFloat(name)));
}

// Cuts to the state without a fade, and restarts it if it is already current. For a clip of length
// 4, a normalizedTime of 0.5 starts at time 2.
void Animator::Play(std::string_view state, float normalizedTime) {
    const AnimatorController::State* s = controller_ ? controller_->FindState(state) : nullptr;
    if (!s) {
        Log::Warning("Animator: state \"" + std::string(state) + "\" does not exist");
        return;
    }
    float len = s->clip ? s->clip->length() : 0;
    Enter(state, normalizedTime * len, 0);
}

// Not wrapped for loops: time 5 in a clip of length 2 gives 2.5. A state with no clip, or one of
// no length, counts as finished at 1.
float Animator::normalizedTime() const {
    const AnimatorController::State* s = CurrentState();
    float len = s && s->clip ? s->clip->length() : 0;
    return len > 1e-6f ? time_ / len : 1.0f;
}

// An unknown name leaves the current state running. Bindings point straight at the clip's curves,
// which stay alive because controller_ shares ownership of the clip. The pose must be read before
// Apply overwrites it.
void Animator::Enter(std::string_view name, float time, float fade) {
    const AnimatorController::State* s = controller_ ? controller_->FindState(name) : nullptr;
    if (!s) return;
    current_ = s->name;
    time_ = time;
    fade_ = fade;
    blend_ = fade > 0 ? 0.0f : 1.0f;
    bindings_.clear();
    if (s->clip) {
        for (const AnimCurve& c : s->clip->curves) {
            Transform* t = c.path.empty() ? transform() : transform()->Find(c.path);
            if (!t) {
                Log::Warning("Animator: no child \"" + c.path + "\" under " + gameObject()->name());
                continue;
            }
            // The pose as it stands is where the cross-fade starts.
            bindings_.push_back(
                {&c, Weak<GameObject>(t->gameObject()), Read(t, c.property), t->localRotation()});
        }
    }
    Apply();
}

bool Animator::Holds(const AnimCondition& c) const {
    int i = controller_->FindParameter(c.parameter);
    // A condition on an unknown parameter fails, so its transition cannot fire; TryTransitions
    // relies on this when it indexes by parameter without a check.
    if (i < 0) return false;
    float v = values_[size_t(i)];
    switch (c.mode) {
        case AnimConditionMode::If:
            return v != 0;
        case AnimConditionMode::IfNot:
            return v == 0;
        case AnimConditionMode::Greater:
            return v > c.threshold;
        case AnimConditionMode::Less:
            return v < c.threshold;
        case AnimConditionMode::Equals:
            return v == c.threshold;
    }
    return false;
}

void Animator::TryTransitions() {
    // Any-state transitions are looked at first, then those of the current state.
    for (int pass = 0; pass < 2; ++pass) {
        for (const AnimTransition& tr : controller_->transitions()) {
            bool anyState = tr.from.empty();
            if ((pass == 0) != anyState) continue;
            if (!anyState && tr.from != current_) continue;
            // Without this, an any-state transition whose conditions stay true would restart its
            // own target on each update.
            if (tr.to == current_ && !tr.canTransitionToSelf) continue;
            // Compares unwrapped time, so an exitTime of 2.5 on a looping clip waits for two and a
            // half rounds.
            if (tr.hasExitTime && normalizedTime() < tr.exitTime) continue;
            if (!std::all_of(tr.conditions.begin(), tr.conditions.end(),
                             [this](const AnimCondition& c) { return Holds(c); }))
                continue;
            // Triggers are used up by the transition that fired on them.
            for (const AnimCondition& c : tr.conditions) {
                int i = controller_->FindParameter(c.parameter);
                if (controller_->parameters()[size_t(i)].type == AnimParamType::Trigger)
                    values_[size_t(i)] = 0;
            }
            Enter(tr.to, 0, tr.duration);
            return;
        }
    }
}

void Animator::Advance(float dt) {
    if (!controller_) return;
    if (current_.empty()) Enter(controller_->defaultState(), 0, 0);
    const AnimatorController::State* s = CurrentState();
    if (!s) return;
    // The animator's speed scales both clip and fade, the state's speed only the clip. With speed
    // 2, state speed 0.5, fade 0.4 and dt 0.1, time grows by 0.1 and blend by 0.5.
    dt *= speed;
    time_ += dt * s->speed;
    if (blend_ < 1) blend_ = fade_ > 0 ? std::min(1.0f, blend_ + dt / fade_) : 1.0f;
    TryTransitions();
    Apply();
}

void Animator::Apply() {
    const AnimatorController::State* s = CurrentState();
    if (!s || !s->clip) return;
    float len = s->clip->length();
    float t = time_;
    // Wraps only the sampling time; time_ itself keeps growing for the exit-time test. Without
    // loop, Evaluate holds the last key past the end.
    if (s->clip->loop && len > 1e-6f) t = std::fmod(t, len);
    for (Binding& b : bindings_) {
        GameObject* go = b.target.get();
        // The target is held weakly, so an object destroyed during the state is skipped and the
        // other curves still play.
        if (!go) continue;
        Transform* tr = go->transform();
        Vec3 v = b.curve->Evaluate(t);
        switch (b.curve->property) {
            case AnimProperty::LocalPosition:
                tr->SetLocalPosition(blend_ < 1 ? glm::mix(b.fromValue, v, blend_) : v);
                break;
            case AnimProperty::LocalScale:
                tr->SetLocalScale(blend_ < 1 ? glm::mix(b.fromValue, v, blend_) : v);
                break;
            case AnimProperty::LocalEulerAngles: {
                // Within the clip the angles are interpolated as plain numbers, so keys at 0 and
                // 360 make a full turn. Only the cross-fade uses slerp, which takes the short way
                // round.
                Quat q = EulerDegrees(v);
                tr->SetLocalRotation(blend_ < 1 ? glm::slerp(b.fromRotation, q, blend_) : q);
                break;
            }
        }
    }
}

void Animator::OnEnable() {
    // Being enabled again resumes the state at its old time, since current_ is then still set.
    if (controller_ && current_.empty()) Enter(controller_->defaultState(), 0, 0);
}

void Animator::Update() {
    Advance(useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

}  // namespace engine
