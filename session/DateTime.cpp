/*
 * Does calendar arithmetic on ticks counted from 0001-01-01 and converts them to and from a 64-bit
 * binary form and a fixed text form. FromParts and the date accessors rest on DaysFromCivil and
 * CivilFromDays, which undo each other. The binary form stores a local value as UTC ticks, so
 * writing and reading both need a Clock, and the wall time may read back differently in another
 * zone.
 */
#include "session/DateTime.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "session/Clock.h"

namespace SessionSystem {
namespace {

// Bits 0 to 61 hold the ticks, bit 62 marks UTC and bit 63 marks local; neither mark means
// Unspecified.
constexpr uint64_t kKindShift = 62;
constexpr uint64_t kTicksMask = (uint64_t{1} << kKindShift) - 1;
constexpr uint64_t kLocalMask = uint64_t{1} << 63;
constexpr uint64_t kUtcMask = uint64_t{1} << 62;
// Stored UTC ticks of a local time just after year 1 may come out below zero; they wrap to the
// top of the 62-bit range, as the binary form has always done.
constexpr int64_t kTicksCeiling = int64_t{1} << kKindShift;

// Days since 0001-01-01 of a proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // January and February count toward the previous year, which puts the leap day at the very end
    // of a year that starts in March.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day within the March-based year: 1 March gives 0, and 1 April gives (153 + 2) / 5 = 31.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The first constant moves the origin to 1970-01-01, the second to 0001-01-01. For 0001-01-01
    // itself, y is 0 and doe is 306, so the result is 306 - 719468 + 719162 = 0.
    return era * 146097 + static_cast<int64_t>(doe) - 719468 + 719162;
}

struct Civil {
    int year;
    unsigned month, day;
};

Civil CivilFromDays(int64_t days) {
    // Reverses the two shifts above. Day 0 gives z = 306 and mp = 10, hence day 1, month 1 and
    // year 0 + 1.
    const int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Leap days are taken out before dividing by 365, so that the last day of a leap year is not
    // counted into the next year.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return {static_cast<int>(y + (m <= 2)), m, d};
}

bool IsLeap(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

Civil CivilOf(int64_t ticks) {
    return CivilFromDays(ticks / DateTime::kTicksPerDay);
}

int64_t SecondOfDay(int64_t ticks) {
    return (ticks % DateTime::kTicksPerDay) / DateTime::kTicksPerSecond;
}

bool ReadNumber(std::string_view text, size_t at, size_t digits, int& out) {
    if (at + digits > text.size()) return false;
    // Checked digit by digit because from_chars would accept a leading minus sign.
    for (size_t i = at; i < at + digits; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    auto r = std::from_chars(text.data() + at, text.data() + at + digits, out);
    return r.ec == std::errc() && r.ptr == text.data() + at + digits;
}

}  // namespace

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute,
                                            int second, DateTimeKind kind) {
    // The month test must stand before DaysInMonth, which uses the month as an array index.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
        day > DaysInMonth(year, month) || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
        second < 0 || second > 59)
        return std::nullopt;
    const int64_t days =
        DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const int64_t seconds = days * 86'400 + hour * 3'600 + minute * 60 + second;
    return DateTime{seconds * kTicksPerSecond, kind};
}

int DateTime::Year() const {
    return CivilOf(ticks).year;
}
int DateTime::Month() const {
    return static_cast<int>(CivilOf(ticks).month);
}
int DateTime::Day() const {
    return static_cast<int>(CivilOf(ticks).day);
}
int DateTime::Hour() const {
    return static_cast<int>(SecondOfDay(ticks) / 3'600);
}
int DateTime::Minute() const {
    return static_cast<int>(SecondOfDay(ticks) / 60 % 60);
}
int DateTime::Second() const {
    return static_cast<int>(SecondOfDay(ticks) % 60);
}

DateTime DateTime::Date() const {
    return DateTime{ticks - ticks % kTicksPerDay, kind};
}

// Compares the tick days as they stand and ignores the kinds; neither side is converted.
bool DateTime::IsSameDay(const DateTime& other) const {
    return ticks / kTicksPerDay == other.ticks / kTicksPerDay;
}

DateTime DateTime::operator+(TimeSpan span) const {
    // The span is cut to the room left, so the sum stops at 0 or kMaxTicks instead of overflowing.
    // Ticks 5 plus a span of -8 has room -5 and gives 0.
    const int64_t room = span.count() >= 0 ? kMaxTicks - ticks : -ticks;
    const int64_t add =
        span.count() >= 0 ? std::min(span.count(), room) : std::max(span.count(), room);
    return DateTime{ticks + add, kind};
}

int64_t ToBinary(const DateTime& value, const Clock& clock) {
    if (value.kind == DateTimeKind::Local) {
        int64_t stored = value.ticks - clock.UtcOffsetAtLocal(value.ticks).count();
        if (stored < 0) stored += kTicksCeiling;
        return static_cast<int64_t>(static_cast<uint64_t>(stored) | kLocalMask);
    }
    const uint64_t kindBits = value.kind == DateTimeKind::Utc ? kUtcMask : 0;
    return static_cast<int64_t>(static_cast<uint64_t>(value.ticks) | kindBits);
}

std::optional<DateTime> FromBinary(int64_t data, const Clock& clock) {
    const auto bits = static_cast<uint64_t>(data);
    const bool local = (bits & kLocalMask) != 0;
    const bool utc = (bits & kUtcMask) != 0;
    int64_t ticks = static_cast<int64_t>(bits & kTicksMask);
    // ToBinary sets one mark at most, so data with both is refused.
    if (local && utc) return std::nullopt;
    if (local) {
        // Undoes the wrap for values in the last day of the 62-bit range. Midnight of 0001-01-01
        // at two hours ahead was stored as two hours below the ceiling; it becomes minus two hours
        // here, and the same offset brings it back to 0.
        if (ticks > kTicksCeiling - DateTime::kTicksPerDay) ticks -= kTicksCeiling;
        ticks += clock.UtcOffsetAtUtc(std::max<int64_t>(ticks, 0)).count();
        // A smaller offset than at storing can leave the sum negative: minus two hours plus one
        // hour is minus one hour, which a day more turns into 23:00 on the first day.
        if (ticks < 0) ticks += DateTime::kTicksPerDay;
        if (ticks < 0 || ticks > DateTime::kMaxTicks) return std::nullopt;
        return DateTime{ticks, DateTimeKind::Local};
    }
    if (ticks > DateTime::kMaxTicks) return std::nullopt;
    return DateTime{ticks, utc ? DateTimeKind::Utc : DateTimeKind::Unspecified};
}

// Fractions of a second and the kind are not written. ParseInvariant marks its result Local, so a
// UTC value comes back with the same fields but another kind.
std::string FormatInvariant(const DateTime& value) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", value.Month(), value.Day(),
                  value.Year(), value.Hour(), value.Minute(), value.Second());
    return text;
}

std::optional<DateTime> ParseInvariant(std::string_view text) {
    // MM/dd/yyyy HH:mm:ss
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    int month, day, year, hour, minute, second;
    if (!ReadNumber(text, 0, 2, month) || !ReadNumber(text, 3, 2, day) ||
        !ReadNumber(text, 6, 4, year) || !ReadNumber(text, 11, 2, hour) ||
        !ReadNumber(text, 14, 2, minute) || !ReadNumber(text, 17, 2, second))
        return std::nullopt;
    return DateTime::FromParts(year, month, day, hour, minute, second, DateTimeKind::Local);
}

}  // namespace SessionSystem
