#pragma once
// Tweens: a value of a target driven from its current value to an end value over a duration,
// in game time unless marked real time. A tween whose target is destroyed ends silently; killing
// the tweens of a target stops them where they are, without completing them.
//
//   engine::Tweens::DoMove(transform, target, 0.4f).SetEase(engine::Ease::OutCubic)
//       .OnComplete([this] { arrived = true; });
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/Easing.h"

namespace engine {

class Transform;

class Tween : public Object {
public:
    Tween& SetEase(Ease ease) {
        ease_ = ease;
        return *this;
    }
    Tween& OnComplete(std::function<void()> fn) {
        onComplete_ = std::move(fn);
        return *this;
    }
    // Real time instead of game time.
    Tween& SetUpdate(bool realTime) {
        realTime_ = realTime;
        return *this;
    }
    Tween& SetDelay(float seconds) {
        delay_ = seconds;
        return *this;
    }
    // Stops the tween; with complete, it jumps to its end and runs its completion first.
    void Kill(bool complete = false);
    bool IsActive() const { return !done_; }
    float duration() const { return duration_; }
    float elapsed() const { return elapsed_; }
    const void* target() const { return target_; }

    // Built by Tweens; `apply` receives the progress (eased unless raw) and, on the first call,
    // captures the start value.
    Tween(const void* target, Object* life, float duration, std::function<void(float)> apply,
          std::function<void()> start, bool raw);

private:
    friend class TweenSystem;
    bool Advance(float dt);  // false once finished
    const void* target_;
    Weak<Object> life_;
    bool hasLife_;
    float duration_;
    float elapsed_ = 0;
    float delay_ = 0;
    Ease ease_ = Ease::OutQuad;  // the usual default of tweening libraries
    bool realTime_ = false;
    bool raw_;
    bool started_ = false;
    bool done_ = false;
    std::function<void(float)> apply_;
    std::function<void()> start_;
    std::function<void()> onComplete_;
};

class Tweens {
public:
    // Generic tween of a value reached through getter and setter. target identifies the tween for
    // Kill; life (may be null) is the object whose destruction ends it.
    template <class T>
    static Tween& To(const void* target, Object* life, std::function<T()> getter,
                     std::function<void(const T&)> setter, T end, float duration) {
        auto from = std::make_shared<T>();
        // The end is set as given: a + (b - a) * 1 can miss b by a rounding.
        auto apply = [from, setter, end](float t) {
            setter(t >= 1.0f ? end : LerpValue(*from, end, t));
        };
        auto start = [from, getter] { *from = getter(); };
        return Add(std::make_unique<Tween>(target, life, duration, apply, start, false));
    }
    // A tween that gets raw progress (the shakes and punches use their own curves).
    static Tween& Custom(const void* target, Object* life, float duration,
                         std::function<void(float)> apply, std::function<void()> start = {});

    // Kills every tween of target; returns how many. Completing runs their completions.
    static int Kill(const void* target, bool complete = false);
    static int ActiveCount();
    static int ActiveCount(const void* target);

    static Tween& DoMove(Transform* t, const Vec3& to, float duration);
    static Tween& DoLocalMove(Transform* t, const Vec3& to, float duration);
    static Tween& DoLocalMoveY(Transform* t, float to, float duration);
    static Tween& DoRotate(Transform* t, const Vec3& eulerDegrees, float duration);
    static Tween& DoRotateQuaternion(Transform* t, const Quat& to, float duration);
    static Tween& DoLocalRotate(Transform* t, const Vec3& eulerDegrees, float duration);
    static Tween& DoScale(Transform* t, const Vec3& to, float duration);
    // Oscillates the local scale around its start and returns exactly to it.
    static Tween& DoPunchScale(Transform* t, const Vec3& punch, float duration, int vibrato = 10,
                               float elasticity = 1);
    static Tween& DoPunchPosition(Transform* t, const Vec3& punch, float duration, int vibrato = 10,
                                  float elasticity = 1);
    // Random offsets of the local position / scale, back to the start at the end.
    static Tween& DoShakePosition(Transform* t, float duration, const Vec3& strength,
                                  int vibrato = 10, float randomness = 90, bool snapping = false,
                                  bool fadeOut = true);
    static Tween& DoShakeScale(Transform* t, float duration, const Vec3& strength, int vibrato = 10,
                               float randomness = 90, bool fadeOut = true);

    template <class T>
    static T LerpValue(const T& a, const T& b, float t) {
        if constexpr (std::is_same_v<T, Quat>)
            return glm::slerp(a, b, t);
        else if constexpr (std::is_same_v<T, Color>)
            return Color(a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
                         a.a + (b.a - a.a) * t);
        else
            return a + (b - a) * t;
    }

private:
    static Tween& Add(std::unique_ptr<Tween> tween);
};

}  // namespace engine
