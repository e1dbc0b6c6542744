#pragma once
// Plays SpriteAnimations on the UI image of its object. A list of non-looping animations plays
// through in order (the last frame stays); a looping one runs until StopAnimating() or until
// another animation is started here, which stops it first and then takes over.
#include <vector>

#include "base/SpriteAnimation.h"
#include "engine/core/Component.h"
#include "engine/routine/Routine.h"

namespace engine {
class Image;
}

class SpriteAnimationController : public engine::Component {
public:
    SpriteAnimationController() { SetTicks(kTickNone); }

    engine::Image* thisImage = nullptr;
    std::vector<SpriteAnimation> Animations;
    AnimationState animationState = AnimationState::InProgress;
    bool PlayOnAwake = false;
    int nextIndex = 0;

    void Play();
    void Play(const SpriteAnimation& spriteAnimation);
    void StopAnimating() { animationState = AnimationState::Stopping; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine Playing(SpriteAnimation animation);
};
