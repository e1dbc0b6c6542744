/*
 * Drives values over time through callbacks. The Do functions wrap a Transform's getter and setter
 * into a start and an apply function, and the resulting tween joins one system-wide list. Each
 * update advances the live entries: the delay runs out, the start value is captured, progress is
 * applied, and the completion runs at the end. Finishing or killing a tween only marks it done;
 * the update's last step removes it from the list.
 */
#include "engine/tween/Tween.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/time/Time.h"

namespace engine {

// Runs every live tween after the frame's Update.
class TweenSystem : public System {
public:
    int order() const override { return -50; }

    // The list holds pointers, so the returned reference survives growth of the vector. It dies
    // when the update erases the finished tween, so don't keep it beyond that.
    Tween& Add(std::unique_ptr<Tween> t) {
        tweens_.push_back(std::move(t));
        return *tweens_.back();
    }

    void OnUpdate() override {
        const float dt = Time::deltaTime();
        const float udt = Time::unscaledDeltaTime();
        const size_t n = tweens_.size();  // tweens made by completions start next frame
        // Walks by index because a callback may add a tween and reallocate the vector, which would
        // invalidate iterators.
        for (size_t i = 0; i < n; ++i) {
            Tween* t = tweens_[i].get();
            if (t->done_) continue;
            // An empty life_ alone is ambiguous: hasLife_ tells a tween that never had a life
            // object from one whose object is gone. This check must come before Advance, whose
            // callbacks use the target.
            if (t->hasLife_ && !t->life_) {
                t->done_ = true;  // target gone: end without completing
                continue;
            }
            t->Advance(t->realTime_ ? udt : dt);
        }
        // Erasing waits until the loop is over, so a tween killed by a callback, even the one now
        // running, stays allocated until here.
        std::erase_if(tweens_, [](const auto& t) { return t->done_; });
    }

    int Kill(const void* target, bool complete) {
        int n = 0;
        for (size_t i = 0; i < tweens_.size(); ++i) {
            Tween* t = tweens_[i].get();
            if (!t->done_ && t->target_ == target) {
                t->Kill(complete);
                ++n;
            }
        }
        return n;
    }

    // A null target counts all live tweens. Those done but not yet erased are left out.
    int Count(const void* target) const {
        int n = 0;
        for (auto& t : tweens_)
            if (!t->done_ && (!target || t->target_ == target)) ++n;
        return n;
    }

private:
    std::vector<std::unique_ptr<Tween>> tweens_;
};

namespace {
TweenSystem& Sys() {
    return Engine::Get().GetSystem<TweenSystem>();
}
}  // namespace

Tween::Tween(const void* target, Object* life, float duration, std::function<void(float)> apply,
             std::function<void()> start, bool raw)
    : target_(target),
      life_(life),
      hasLife_(life != nullptr),
      duration_(duration),
      raw_(raw),
      apply_(std::move(apply)),
      start_(std::move(start)) {}

bool Tween::Advance(float dt) {
    if (done_) return false;
    if (delay_ > 0) {
        delay_ -= dt;
        if (delay_ > 0) return true;
        // Time beyond the delay counts towards the tween: a delay of 0.1 with a dt of 0.25 starts
        // it with 0.15 already elapsed.
        dt = -delay_;
        delay_ = 0;
    }
    // The start value is read here, after the delay, not when the tween is made, so changes to the
    // target in the meantime are respected.
    if (!started_) {
        started_ = true;
        if (start_) start_();
    }
    elapsed_ += dt;
    // A zero or negative duration finishes on the first advance and avoids the division.
    float p = duration_ <= 0 ? 1.0f : std::min(1.0f, elapsed_ / duration_);
    apply_(raw_ ? p : Evaluate(ease_, p));
    if (p >= 1.0f) {
        // Set before the completion runs, so the callback sees the tween as inactive and a Kill
        // from inside it returns at once.
        done_ = true;
        if (onComplete_) {
            auto fn = std::move(onComplete_);
            // An exception from a completion is logged here, so the other tweens still get their
            // update.
            try {
                fn();
            } catch (const std::exception& e) {
                Log::Exception(std::string("Tween completion: ") + e.what());
            }
        }
        return false;
    }
    return true;
}

void Tween::Kill(bool complete) {
    if (done_) return;
    // Completing needs a living target; if it has been destroyed, the tween just ends without
    // touching it or running the completion.
    if (complete && (!hasLife_ || life_)) {
        // A tween killed before its first advance, perhaps still in its delay, has no start value
        // yet, and apply_ may read it.
        if (!started_) {
            started_ = true;
            if (start_) start_();
        }
        elapsed_ = duration_;
        apply_(raw_ ? 1.0f : Evaluate(ease_, 1.0f));
        done_ = true;
        if (onComplete_) {
            auto fn = std::move(onComplete_);
            fn();
        }
        return;
    }
    done_ = true;
}

Tween& Tweens::Add(std::unique_ptr<Tween> tween) {
    return Sys().Add(std::move(tween));
}

// Passes raw as true, so apply gets linear progress and SetEase has no effect on these tweens.
Tween& Tweens::Custom(const void* target, Object* life, float duration,
                      std::function<void(float)> apply, std::function<void()> start) {
    return Add(
        std::make_unique<Tween>(target, life, duration, std::move(apply), std::move(start), true));
}

// Returns 0 when there is no engine or no tween system.
int Tweens::Kill(const void* target, bool complete) {
    TweenSystem* s = Engine::TryGet() ? Engine::Get().FindSystem<TweenSystem>() : nullptr;
    return s ? s->Kill(target, complete) : 0;
}

int Tweens::ActiveCount() {
    TweenSystem* s = Engine::TryGet() ? Engine::Get().FindSystem<TweenSystem>() : nullptr;
    return s ? s->Count(nullptr) : 0;
}

int Tweens::ActiveCount(const void* target) {
    TweenSystem* s = Engine::TryGet() ? Engine::Get().FindSystem<TweenSystem>() : nullptr;
    return s ? s->Count(target) : 0;
}

namespace {
// The setters hold a bare Transform pointer, so the game object serves as the life that ends the
// tween. The Transform itself remains the target, and that is the pointer Kill and ActiveCount
// must be given.
Object* LifeOf(Transform* t) {
    return t->gameObject();
}
}  // namespace

Tween& Tweens::DoMove(Transform* t, const Vec3& to, float duration) {
    return To<Vec3>(
        t, LifeOf(t), [t] { return t->position(); }, [t](const Vec3& v) { t->SetPosition(v); }, to,
        duration);
}

Tween& Tweens::DoLocalMove(Transform* t, const Vec3& to, float duration) {
    return To<Vec3>(
        t, LifeOf(t), [t] { return t->localPosition(); },
        [t](const Vec3& v) { t->SetLocalPosition(v); }, to, duration);
}

Tween& Tweens::DoLocalMoveY(Transform* t, float to, float duration) {
    return To<float>(
        t, LifeOf(t), [t] { return t->localPosition().y; },
        [t](const float& y) {
            // Rereads the whole position on each call, so x and z changed by other code in the
            // meantime are kept.
            Vec3 p = t->localPosition();
            p.y = y;
            t->SetLocalPosition(p);
        },
        to, duration);
}

// The angles become a quaternion before blending, and slerp takes the shorter way round: from 0 to
// 270 degrees about one axis turns 90 degrees backwards, and whole turns are lost.
Tween& Tweens::DoRotate(Transform* t, const Vec3& euler, float duration) {
    return DoRotateQuaternion(t, EulerDegrees(euler), duration);
}

Tween& Tweens::DoRotateQuaternion(Transform* t, const Quat& to, float duration) {
    return To<Quat>(
        t, LifeOf(t), [t] { return t->rotation(); }, [t](const Quat& q) { t->SetRotation(q); }, to,
        duration);
}

Tween& Tweens::DoLocalRotate(Transform* t, const Vec3& euler, float duration) {
    return To<Quat>(
        t, LifeOf(t), [t] { return t->localRotation(); },
        [t](const Quat& q) { t->SetLocalRotation(q); }, EulerDegrees(euler), duration);
}

Tween& Tweens::DoScale(Transform* t, const Vec3& to, float duration) {
    return To<Vec3>(
        t, LifeOf(t), [t] { return t->localScale(); }, [t](const Vec3& v) { t->SetLocalScale(v); },
        to, duration);
}

namespace {

// Damped oscillation: `vibrato` swings, each past the start by `elasticity` of the last, fading
// linearly to exactly zero at the end.
float PunchCurve(float p, int vibrato, float elasticity) {
    if (p >= 1) return 0;
    float swings = static_cast<float>(std::max(1, vibrato));
    // The sine makes one half-wave per swing. With vibrato 4 and elasticity 0.5, p = 0.125 gives 1
    // * 0.875 = 0.875, and p = 0.375 gives -1 * 0.5 * 0.625 = -0.3125. Elasticity 0 removes the
    // backward swings.
    float s = std::sin(p * swings * std::numbers::pi_v<float>);
    if (s < 0) s *= std::clamp(elasticity, 0.0f, 1.0f);
    return s * (1 - p);
}

Tween& Punch(Transform* t, const Vec3& punch, float duration, int vibrato, float elasticity,
             bool scale) {
    // Shared because start writes the value and apply reads it, each from its own copy of the
    // pointer.
    auto from = std::make_shared<Vec3>();
    auto start = [t, from, scale] { *from = scale ? t->localScale() : t->localPosition(); };
    auto apply = [t, from, punch, vibrato, elasticity, scale](float p) {
        Vec3 v = *from + punch * PunchCurve(p, vibrato, elasticity);
        if (p >= 1) v = *from;
        if (scale)
            t->SetLocalScale(v);
        else
            t->SetLocalPosition(v);
    };
    return Tweens::Custom(t, t->gameObject(), duration, apply, start);
}

Tween& Shake(Transform* t, float duration, const Vec3& strength, int vibrato, float randomness,
             bool snapping, bool fadeOut, bool scale) {
    struct State {
        Vec3 from{0};
        Vec3 offset{0};
        // No real step is -1, so the first apply always draws an offset.
        int step = -1;
        float angle = 0;
    };
    auto st = std::make_shared<State>();
    auto start = [t, st, scale] {
        st->from = scale ? t->localScale() : t->localPosition();
        st->angle = Random::Range(0.0f, 360.0f);
    };
    auto apply = [t, st, strength, vibrato, randomness, snapping, fadeOut, scale](float p) {
        Vec3 v = st->from;
        if (p < 1) {
            int steps = std::max(1, vibrato);
            // Progress is split into equal slots: with vibrato 10, p = 0.37 falls in slot 3. The
            // offset is held within a slot and only fades; a long frame that skips slots draws
            // just one new offset.
            int step = static_cast<int>(p * static_cast<float>(steps));
            if (step != st->step) {
                // Each new shake turns away from the last by about half a turn, give or take
                // the randomness, so that the motion reads as shaking rather than drifting.
                st->step = step;
                st->angle += 180.0f + Random::Range(-randomness, randomness);
                float a = glm::radians(st->angle);
                float b = glm::radians(Random::Range(-randomness, randomness));
                // A unit vector: a turns it in the xz plane and b tilts it towards y. Strength
                // then scales each axis, so a zero component keeps that axis still. Randomness 0
                // gives exact half turns with no tilt.
                Vec3 dir(std::cos(a) * std::cos(b), std::sin(b), std::sin(a) * std::cos(b));
                st->offset = dir * strength;
            }
            float k = fadeOut ? (1 - p) : 1.0f;
            v = st->from + st->offset * k;
            // Rounds the resulting value, not the offset. At p = 1 this block is skipped, so a
            // fractional start value comes back unrounded.
            if (snapping) v = glm::round(v);
        }
        if (scale)
            t->SetLocalScale(v);
        else
            t->SetLocalPosition(v);
    };
    return Tweens::Custom(t, t->gameObject(), duration, apply, start);
}

}  // namespace

Tween& Tweens::DoPunchScale(Transform* t, const Vec3& punch, float duration, int vibrato,
                            float elasticity) {
    return Punch(t, punch, duration, vibrato, elasticity, true);
}

Tween& Tweens::DoPunchPosition(Transform* t, const Vec3& punch, float duration, int vibrato,
                               float elasticity) {
    return Punch(t, punch, duration, vibrato, elasticity, false);
}

Tween& Tweens::DoShakePosition(Transform* t, float duration, const Vec3& strength, int vibrato,
                               float randomness, bool snapping, bool fadeOut) {
    return Shake(t, duration, strength, vibrato, randomness, snapping, fadeOut, false);
}

Tween& Tweens::DoShakeScale(Transform* t, float duration, const Vec3& strength, int vibrato,
                            float randomness, bool fadeOut) {
    return Shake(t, duration, strength, vibrato, randomness, false, fadeOut, true);
}

}  // namespace engine
