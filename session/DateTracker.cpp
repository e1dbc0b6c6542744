#include "session/DateTracker.h"

#include <charconv>
#include <utility>
#include <variant>

#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "session/Clock.h"

namespace SessionSystem {

DateTracker::DateTracker(std::string trackName) : _trackName(std::move(trackName)) {}

DateTracker::DateTracker(std::string trackName, std::shared_ptr<const Clock> clock)
    : _trackName(std::move(trackName)), _clock(std::move(clock)) {}

const Clock& DateTracker::clock() const {
    return _clock ? *_clock : Clock::Current();
}

std::optional<std::string> StoredDateText(const std::string& key) {
    const engine::PrefValue* stored = engine::Prefs::Store().Find(key);
    if (!stored) return std::nullopt;
    if (const std::string* text = std::get_if<std::string>(stored)) return *text;
    const bool isInt = std::holds_alternative<int>(*stored);
    engine::Log::Warning("Stored date " + key + " holds " + (isInt ? "an int" : "a float") +
                         ", not a date text; it counts as absent");
    return std::nullopt;
}

std::optional<DateTime> DateTracker::Read(const std::string& key) const {
    const std::optional<std::string> stored = StoredDateText(key);
    if (!stored || stored->empty()) return std::nullopt;
    const std::string& text = *stored;
    int64_t data = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), data);
    std::optional<DateTime> value;
    if (ec == std::errc() && end == text.data() + text.size()) value = FromBinary(data, clock());
    if (!value)
        engine::Log::Warning("Stored date " + key + " = '" + text +
                             "' cannot be read back; it counts as absent");
    return value;
}

void DateTracker::Write(const std::string& key, const DateTime& value) const {
    engine::Prefs::SetString(key, std::to_string(ToBinary(value, clock())));
    engine::Prefs::Save();
}

DateTime DateTracker::StartTime() const {
    return Read(StartKey()).value_or(clock().Now());
}

DateTime DateTracker::EndTime() const {
    return Read(EndKey()).value_or(clock().Now());
}

TimeSpan DateTracker::TimeUntilSaveEnd() const {
    const DateTime end = EndTime();
    return end - clock().Now();
}

bool DateTracker::TimeEnded() const {
    return TimeUntilSaveEnd().count() <= 0;
}

TimeSpan DateTracker::TimeUntilSaveStart() const {
    const DateTime start = StartTime();
    return clock().Now() - start;
}

void DateTracker::SetStartTime() {
    Write(StartKey(), clock().Now());
}

void DateTracker::SetStartTime(const DateTime& dataTime) {
    Write(StartKey(), dataTime);
}

void DateTracker::SetEndTime(const DateTime& dataTime) {
    Write(EndKey(), dataTime);
}

void DateTracker::SetEndTime(int hours, int minutes, int seconds) {
    const TimeSpan span((int64_t{hours} * 3'600 + int64_t{minutes} * 60 + seconds) *
                        DateTime::kTicksPerSecond);
    Write(EndKey(), clock().Now() + span);
}

}  // namespace SessionSystem
