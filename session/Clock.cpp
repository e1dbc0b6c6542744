#include "session/Clock.h"

#include <chrono>
#include <ctime>

namespace SessionSystem {
namespace {

std::shared_ptr<const Clock>& Installed() {
    static std::shared_ptr<const Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

// Rounds down where plain division rounds toward zero: -1 / 10 is 0, but FloorDiv(-1, 10) is -1.
// Times before 1970 need this to fall in the right second.
int64_t FloorDiv(int64_t a, int64_t b) {
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

}  // namespace

DateTime Clock::Now() const {
    return ToLocal(UtcNow());
}

DateTime Clock::ToLocal(const DateTime& utc) const {
    // An Unspecified value is taken as UTC here, but as local time in ToUtc.
    if (utc.kind == DateTimeKind::Local) return utc;
    DateTime local = utc + UtcOffsetAtUtc(utc.ticks);
    local.kind = DateTimeKind::Local;
    return local;
}

DateTime Clock::ToUtc(const DateTime& local) const {
    if (local.kind == DateTimeKind::Utc) return local;
    DateTime utc = local + TimeSpan(-UtcOffsetAtLocal(local.ticks).count());
    utc.kind = DateTimeKind::Utc;
    return utc;
}

// The reference holds only while this clock stays installed, since Set may release the last owner.
const Clock& Clock::Current() {
    return *Installed();
}

void Clock::Set(std::shared_ptr<const Clock> clock) {
    Installed() = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

DateTime SystemClock::UtcNow() const {
    using namespace std::chrono;
    const int64_t sinceEpoch =
        duration_cast<TimeSpan>(system_clock::now().time_since_epoch()).count();
    return DateTime{DateTime::kUnixEpochTicks + sinceEpoch + _offset.count(), DateTimeKind::Utc};
}

TimeSpan SystemClock::UtcOffsetAtUtc(int64_t utcTicks) const {
    const std::time_t t = static_cast<std::time_t>(
        FloorDiv(utcTicks - DateTime::kUnixEpochTicks, DateTime::kTicksPerSecond));
    std::tm local{};
    if (!localtime_r(&t, &local)) return TimeSpan(0);
    return TimeSpan(static_cast<int64_t>(local.tm_gmtoff) * DateTime::kTicksPerSecond);
}

TimeSpan SystemClock::UtcOffsetAtLocal(int64_t localTicks) const {
    const DateTime wall{localTicks, DateTimeKind::Local};
    std::tm fields{};
    fields.tm_year = wall.Year() - 1900;
    fields.tm_mon = wall.Month() - 1;
    fields.tm_mday = wall.Day();
    fields.tm_hour = wall.Hour();
    fields.tm_min = wall.Minute();
    fields.tm_sec = wall.Second();
    // A negative value makes mktime work out whether daylight saving applies.
    fields.tm_isdst = -1;
    const std::time_t t = std::mktime(&fields);
    if (t == static_cast<std::time_t>(-1)) return TimeSpan(0);
    // The wall time is counted as if it were UTC, and the true UTC seconds are taken off. At two
    // hours ahead, noon on 1970-01-01 gives 43200 - 36000 = 7200.
    const int64_t wallSeconds =
        FloorDiv(localTicks - DateTime::kUnixEpochTicks, DateTime::kTicksPerSecond);
    return TimeSpan((wallSeconds - static_cast<int64_t>(t)) * DateTime::kTicksPerSecond);
}

}  // namespace SessionSystem
