#pragma once
// Where the session tracker gets "now" and the device's time zone from. The system clock serves
// the game; tests install their own to walk through days and pauses.
#include <memory>

#include "session/DateTime.h"

namespace SessionSystem {

class Clock {
public:
    virtual ~Clock() = default;

    virtual DateTime UtcNow() const = 0;
    // Local time minus UTC at a UTC instant.
    virtual TimeSpan UtcOffsetAtUtc(int64_t utcTicks) const = 0;
    // Local time minus UTC for a local wall-clock time.
    virtual TimeSpan UtcOffsetAtLocal(int64_t localTicks) const = 0;

    // Local time.
    DateTime Now() const;
    // Local midnight of today.
    DateTime Today() const { return Now().Date(); }
    DateTime ToLocal(const DateTime& utc) const;
    DateTime ToUtc(const DateTime& local) const;

    static const Clock& Current();
    // Null puts the system clock back.
    static void Set(std::shared_ptr<const Clock> clock);
};

// The machine's clock and zone (the C library's view of TZ), moved by an offset: a simulated
// player base plays its later days today.
class SystemClock : public Clock {
public:
    explicit SystemClock(TimeSpan offset = TimeSpan(0)) : _offset(offset) {}
    DateTime UtcNow() const override;
    TimeSpan UtcOffsetAtUtc(int64_t utcTicks) const override;
    TimeSpan UtcOffsetAtLocal(int64_t localTicks) const override;

private:
    TimeSpan _offset;
};

}  // namespace SessionSystem
