#include "session/EngineClock.h"

#include <cmath>

#include "engine/time/Time.h"

namespace SessionSystem {

EngineClock::EngineClock()
    : _startUtc(Clock::Current().UtcNow()), _startEngine(engine::Time::unscaledTimeAsDouble()) {}

DateTime EngineClock::UtcNow() const {
    const double elapsed = engine::Time::unscaledTimeAsDouble() - _startEngine;
    return _startUtc +
           TimeSpan(std::llround(elapsed * static_cast<double>(DateTime::kTicksPerSecond)));
}

TimeSpan EngineClock::UtcOffsetAtUtc(int64_t utcTicks) const {
    return Clock::Current().UtcOffsetAtUtc(utcTicks);
}

TimeSpan EngineClock::UtcOffsetAtLocal(int64_t localTicks) const {
    return Clock::Current().UtcOffsetAtLocal(localTicks);
}

}  // namespace SessionSystem
