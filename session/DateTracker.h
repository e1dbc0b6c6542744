#pragma once
// A pair of stored date-times under a track name: the preference entries name + "_START" and
// name + "_END", each the decimal text of the binary date-time form. An entry that is missing,
// empty or cannot be read back counts as absent and reads as now. Every set is flushed to
// storage at once.
#include <memory>
#include <optional>
#include <string>

#include "session/Clock.h"
#include "session/DateTime.h"

namespace SessionSystem {

// The text stored under key for a date: nothing when the key is absent, and nothing, with one
// log line, when it holds a number instead.
std::optional<std::string> StoredDateText(const std::string& key);

class DateTracker {
public:
    explicit DateTracker(std::string trackName);
    // On a clock of its own rather than the installed one.
    DateTracker(std::string trackName, std::shared_ptr<const Clock> clock);

    DateTime StartTime() const;
    DateTime EndTime() const;
    // EndTime minus now.
    TimeSpan TimeUntilSaveEnd() const;
    // The end is not in the future; also when no end was ever stored.
    bool TimeEnded() const;
    // Now minus StartTime.
    TimeSpan TimeUntilSaveStart() const;

    void SetStartTime();
    void SetStartTime(const DateTime& dataTime);
    void SetEndTime(const DateTime& dataTime);
    // Now plus that span.
    void SetEndTime(int hours, int minutes, int seconds);

    const std::string& trackName() const { return _trackName; }
    std::string StartKey() const { return _trackName + "_START"; }
    std::string EndKey() const { return _trackName + "_END"; }

private:
    const Clock& clock() const;
    std::optional<DateTime> Read(const std::string& key) const;
    void Write(const std::string& key, const DateTime& value) const;

    std::string _trackName;
    std::shared_ptr<const Clock> _clock;
};

}  // namespace SessionSystem
