#pragma once
// Calendar date-times in ticks of 100 ns since 0001-01-01 00:00:00, with a kind, and the two
// stored forms the session tracker uses: the signed 64-bit binary form (low 62 bits ticks, top
// two bits the kind: 10 local, kept as its UTC ticks; 01 UTC; 00 unspecified) and the invariant
// text "MM/dd/yyyy HH:mm:ss". Both read back the same on every platform.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace SessionSystem {

class Clock;

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

// A signed span in ticks.
using TimeSpan = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

struct DateTime {
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
    // 9999-12-31 23:59:59.9999999
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
    // 1970-01-01 00:00:00
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;

    int64_t ticks = 0;  // wall-clock ticks of its own kind (local time for Local)
    DateTimeKind kind = DateTimeKind::Unspecified;

    // Empty when a field is out of range (month 1-12, day within the month, year 1-9999, ...).
    static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0,
                                             int minute = 0, int second = 0,
                                             DateTimeKind kind = DateTimeKind::Unspecified);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const;
    int Minute() const;
    int Second() const;
    // Midnight of the same day, same kind.
    DateTime Date() const;
    bool IsSameDay(const DateTime& other) const;

    // Clamped to the calendar's range.
    DateTime operator+(TimeSpan span) const;
    // Ticks apart, whatever the kinds.
    TimeSpan operator-(const DateTime& other) const { return TimeSpan(ticks - other.ticks); }
    bool operator==(const DateTime&) const = default;
};

// The binary form; a local time is converted to UTC with the clock's zone.
int64_t ToBinary(const DateTime& value, const Clock& clock);
// Empty when the value cannot be a date-time (kind bits 11, ticks beyond the calendar).
std::optional<DateTime> FromBinary(int64_t data, const Clock& clock);

// "MM/dd/yyyy HH:mm:ss"
std::string FormatInvariant(const DateTime& value);
// Empty unless the text is exactly that form with a valid date and time; the kind is Local.
std::optional<DateTime> ParseInvariant(std::string_view text);

}  // namespace SessionSystem
