#pragma once
// Dates on the engine's clock: the wall clock's reading when the clock was made, moved on by the
// engine's real-time clock (virtual in headless and offscreen runs). A span measured within one
// run on it agrees with every other delay of the run, such as an ad network's latency; spans
// that must hold across restarts stay on the wall clock.
#include <memory>

#include "session/Clock.h"

namespace SessionSystem {

class EngineClock : public Clock {
public:
    // Starts from the installed clock's "now", which also gives the time zone.
    EngineClock();

    DateTime UtcNow() const override;
    TimeSpan UtcOffsetAtUtc(int64_t utcTicks) const override;
    TimeSpan UtcOffsetAtLocal(int64_t localTicks) const override;

private:
    DateTime _startUtc;
    double _startEngine = 0;
};

}  // namespace SessionSystem
