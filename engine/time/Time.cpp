/*
 * Keeps the clocks in one shared state, held as doubles and mostly read as floats, and cuts game
 * time into fixed steps whose remainder carries over between calls.
 */
#include "engine/time/Time.h"

#include <cmath>

namespace engine {

Time::State& Time::state() {
    static State s;
    return s;
}

float Time::time() {
    return static_cast<float>(state().time);
}
float Time::unscaledTime() {
    return static_cast<float>(state().unscaledTime);
}
float Time::deltaTime() {
    const State& s = state();
    return static_cast<float>(s.inFixedStep ? s.fixedDeltaTime : s.deltaTime);
}
float Time::unscaledDeltaTime() {
    return static_cast<float>(state().unscaledDeltaTime);
}
float Time::fixedDeltaTime() {
    return static_cast<float>(state().fixedDeltaTime);
}
float Time::timeScale() {
    return state().timeScale;
}
void Time::setTimeScale(float scale) {
    state().timeScale = scale < 0 ? 0 : scale;
}
int64_t Time::frameCount() {
    return state().frameCount;
}
double Time::timeAsDouble() {
    return state().time;
}
double Time::unscaledTimeAsDouble() {
    return state().unscaledTime;
}

// With step 0.02, 0.05 s gives 2 steps and carries 0.01. With a limit of 8, 0.25 s runs 8 steps,
// leaves 0.09, and fmod cuts that to 0.01. A zero or negative span adds nothing.
int FixedStepper::Advance(double gameSeconds) {
    if (gameSeconds > 0) accumulator_ += gameSeconds;
    // A small tolerance keeps 0.02 + 0.02 + ... from missing a step to rounding.
    const double eps = step_ * 1e-6;
    int steps = 0;
    while (accumulator_ + eps >= step_ && steps < maxSteps_) {
        accumulator_ -= step_;
        ++steps;
    }
    if (accumulator_ + eps >= step_) {
        accumulator_ = std::fmod(accumulator_, step_);  // dropped catch-up
        // fmod of a near multiple can leave almost a whole step, which would run early.
        if (accumulator_ + eps >= step_) accumulator_ = 0;
    }
    // The tolerance can let a step through slightly early, leaving a tiny negative remainder.
    if (accumulator_ < 0) accumulator_ = 0;
    return steps;
}

}  // namespace engine
