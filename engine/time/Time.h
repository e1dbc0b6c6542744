#pragma once
// Game time and real time of the running engine. Game time follows the writable time scale; real
// time does not. All readers are on the main thread.
#include <cstdint>

namespace engine {

class Time {
public:
    // Seconds of game time since start (stops while the time scale is 0).
    static float time();
    // Seconds of real time since start.
    static float unscaledTime();
    // Game seconds of the current frame (0 while the time scale is 0).
    static float deltaTime();
    // Real seconds of the current frame.
    static float unscaledDeltaTime();
    // The fixed step of game time (0.02 s); inside FixedUpdate deltaTime() returns it too.
    static float fixedDeltaTime();
    static float timeScale();
    static void setTimeScale(float scale);
    static int64_t frameCount();
    static double timeAsDouble();
    static double unscaledTimeAsDouble();

    // Used by the main loop; game code never calls these.
    struct State {
        double time = 0, unscaledTime = 0;
        double deltaTime = 0, unscaledDeltaTime = 0;
        double fixedDeltaTime = 0.02;
        float timeScale = 1;
        int64_t frameCount = 0;
        bool inFixedStep = false;
    };
    static State& state();
};

// Turns a span of game time into whole fixed steps; the remainder carries to the next frame.
// At most maxSteps run in one frame so a long hitch cannot spiral; the excess is dropped.
class FixedStepper {
public:
    explicit FixedStepper(double step = 0.02, int maxSteps = 8)
        : step_(step), maxSteps_(maxSteps) {}
    // Adds game seconds and returns how many steps are due now.
    int Advance(double gameSeconds);
    double step() const { return step_; }
    double remainder() const { return accumulator_; }
    void Reset() { accumulator_ = 0; }

private:
    double step_;
    int maxSteps_;
    double accumulator_ = 0;
};

}  // namespace engine
