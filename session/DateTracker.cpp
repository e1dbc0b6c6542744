/*
 * Keeps a start and an end moment in the engine preferences and measures spans from them to the
 * current clock. Getters go through Read and setters through Write, with nothing cached, so two
 * trackers of the same name share their entries.
 */
#include "session/DateTracker.h"

#include <charconv>
#include <utility>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "session/Clock.h"

namespace SessionSystem {

DateTracker::DateTracker(std::string trackName) : _trackName(std::move(trackName)) {}

std::optional<DateTime> DateTracker::Read(const std::string& key) {
    if (!engine::Prefs::HasKey(key)) return std::nullopt;
    const std::string text = engine::Prefs::GetString(key);
    if (text.empty()) return std::nullopt;
    int64_t data = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), data);
    std::optional<DateTime> value;
    // from_chars stops at the first character it cannot use, so "123abc" would pass as 123 without
    // the end check. A number beyond 64 bits fails through ec.
    if (ec == std::errc() && end == text.data() + text.size())
        value = FromBinary(data, Clock::Current());
    if (!value)
        engine::Log::Warning("Stored date " + key + " = '" + text +
                             "' cannot be read back; it counts as absent");
    return value;
}

void DateTracker::Write(const std::string& key, const DateTime& value) {
    engine::Prefs::SetString(key, std::to_string(ToBinary(value, Clock::Current())));
    engine::Prefs::Save();
}

DateTime DateTracker::StartTime() const {
    return Read(StartKey()).value_or(Clock::Current().Now());
}

DateTime DateTracker::EndTime() const {
    return Read(EndKey()).value_or(Clock::Current().Now());
}

TimeSpan DateTracker::TimeUntilSaveEnd() const {
    // Read before now: with no stored end this is itself a slightly earlier now, so the span comes
    // out zero or just below and TimeEnded holds.
    const DateTime end = EndTime();
    return end - Clock::Current().Now();
}

bool DateTracker::TimeEnded() const {
    return TimeUntilSaveEnd().count() <= 0;
}

TimeSpan DateTracker::TimeUntilSaveStart() const {
    const DateTime start = StartTime();
    return Clock::Current().Now() - start;
}

void DateTracker::SetStartTime() {
    Write(StartKey(), Clock::Current().Now());
}

void DateTracker::SetStartTime(const DateTime& dataTime) {
    Write(StartKey(), dataTime);
}

void DateTracker::SetEndTime(const DateTime& dataTime) {
    Write(EndKey(), dataTime);
}

void DateTracker::SetEndTime(int hours, int minutes, int seconds) {
    // Widened before multiplying, as 600,000 hours in seconds exceed an int. 1 h 30 min gives
    // 5,400 s, or 54,000,000,000 ticks.
    const TimeSpan span((int64_t{hours} * 3'600 + int64_t{minutes} * 60 + seconds) *
                        DateTime::kTicksPerSecond);
    Write(EndKey(), Clock::Current().Now() + span);
}

}  // namespace SessionSystem
