/*
 * Runs each animation as a coroutine, with animationState as the signal between them. A newcomer
 * that finds a loop running sets Stopping and waits; the loop notices at its next frame, leaves
 * and sets Wait, which lets the newcomer begin. An animation that ends starts the following entry
 * of Animations, if there is one.
 */
#include "base/SpriteAnimationController.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/ui/Image.h"

void SpriteAnimationController::Awake() {
    thisImage = gameObject()->GetComponent<engine::Image>();
    if (PlayOnAwake) Play();
    // An unnamed entry takes its index as its name, so the third becomes "2".
    for (size_t i = 0; i < Animations.size(); ++i)
        if (Animations[i].Name.empty()) Animations[i].Name = std::to_string(i);
}

void SpriteAnimationController::OnEnable() {
    if (nextIndex >= 0 && nextIndex < static_cast<int>(Animations.size()))
        Play(Animations[static_cast<size_t>(nextIndex)]);
}

void SpriteAnimationController::OnDisable() {
    // Its routines end with the disable.
    animationState = AnimationState::Wait;
}

void SpriteAnimationController::Play() {
    if (!Animations.empty()) Play(Animations.front());
}

void SpriteAnimationController::Play(const SpriteAnimation& spriteAnimation) {
    engine::StartRoutine(this, Playing(spriteAnimation));
}

// Works on its own copy of the animation, which stays valid while the routine is suspended.
engine::Routine SpriteAnimationController::Playing(SpriteAnimation animation) {
    if (animationState == AnimationState::InLoop) animationState = AnimationState::Stopping;
    auto released = [this] { return animationState != AnimationState::Stopping; };
    engine::WaitUntil untilReleased{released};
    co_await untilReleased;
    co_await engine::NextFrame{};

    animationState = AnimationState::InProgress;
    co_await engine::WaitForSeconds{animation.Delay};
    if (animation.Loop) animationState = AnimationState::InLoop;

    // The floor of 1 keeps a zero or negative FPS from breaking the division; 30 gives about 0.033
    // seconds a frame.
    const float frameTime = 1.0f / static_cast<float>(std::max(animation.FPS, 1));
    for (;;) {
        for (const engine::Sprite& frame : animation.Frames) {
            // Leaves just the pass over the frames; the InLoop test below then ends the outer loop
            // too.
            if (animationState == AnimationState::Stopping) break;
            if (thisImage) thisImage->sprite = frame;
            co_await engine::WaitForSeconds{frameTime};
        }
        // A non-looping animation is still InProgress here, so it ends after one pass.
        if (animationState != AnimationState::InLoop) break;
        // A looping animation without frames must still let the frame go by.
        if (animation.Frames.empty()) co_await engine::NextFrame{};
    }

    animationState = AnimationState::Wait;
    if (nextIndex + 1 < static_cast<int>(Animations.size())) {
        ++nextIndex;
        Play(Animations[static_cast<size_t>(nextIndex)]);
    }
}
