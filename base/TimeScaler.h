#pragma once
// Eases the engine's time scale towards a target in real time, so it keeps moving while game time
// stands still. `time` is a rate per real second: each frame closes time x (real frame time) of
// the remaining gap.
#include "base/CrossSceneSingelton.h"
#include "engine/routine/Routine.h"

class TimeScaler : public CrossSceneSingelton<TimeScaler> {
public:
    TimeScaler() { SetTicks(kTickNone); }

    // Replaces any running easing.
    void Scale(float timeScale, float time);
    // Stops the easing and sets the time scale to 1.
    void Reset();
    bool IsEasing() const { return _easing.IsRunning(); }

private:
    static engine::Routine Ease(float timeScale, float time);

    engine::RoutineHandle _easing;
};
