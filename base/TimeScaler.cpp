#include "base/TimeScaler.h"

#include <algorithm>

#include "engine/time/Time.h"

engine::Routine TimeScaler::Ease(float timeScale, float time) {
    float last = engine::Time::timeScale();
    while (last != timeScale) {
        const float current = engine::Time::timeScale();
        const float factor = std::clamp(time * engine::Time::unscaledDeltaTime(), 0.0f, 1.0f);
        float next = current + (timeScale - current) * factor;
        // Float steps stall one ulp short of the target; the step that would make no progress
        // lands on it instead, so the easing ends.
        if (factor > 0 && next == current) next = timeScale;
        engine::Time::setTimeScale(next);
        last = engine::Time::timeScale();
        co_await engine::NextFrame{};
    }
}

void TimeScaler::Scale(float timeScale, float time) {
    _easing.Stop();
    // The engine refuses negative scales; a negative target would never be reached.
    _easing = engine::StartRoutine(this, Ease(std::max(0.0f, timeScale), time));
}

void TimeScaler::Reset() {
    _easing.Stop();
    engine::Time::setTimeScale(1);
}
