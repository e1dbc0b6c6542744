// The stored date-time forms: the 64-bit tick encoding on a table of dates, the invariant day
// text, and stored values that cannot be read back.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/prefs/Prefs.h"
#include "session/DateTime.h"
#include "session/DateTracker.h"
#include "tests/app/ShellTestSupport.h"

namespace {

using SessionSystem::DateTime;
using SessionSystem::DateTimeKind;
using SessionSystem::TimeSpan;

// A zone with a fixed offset and a fixed now.
class FixedZone : public SessionSystem::Clock {
public:
    // A minute is 600,000,000 ticks of 100 ns. The offset is widened to 64 bits before the
    // multiplication, since 120 minutes already make 72,000,000,000 ticks, far beyond a 32-bit
    // int.
    explicit FixedZone(int offsetMinutes) : offset_(int64_t{offsetMinutes} * 600'000'000) {}
    DateTime UtcNow() const override { return now; }
    TimeSpan UtcOffsetAtUtc(int64_t) const override { return offset_; }
    // Same answer as for a UTC time, so converting to UTC and back uses one offset and there are
    // no skipped or repeated hours.
    TimeSpan UtcOffsetAtLocal(int64_t) const override { return offset_; }
    DateTime now{0, DateTimeKind::Utc};

private:
    TimeSpan offset_;
};

// The parts are the wall clock in a zone that is offsetMinutes ahead of UTC. The offset matters
// for Local rows only, as those are stored in UTC ticks.
struct Row {
    int year, month, day, hour, minute, second;
    DateTimeKind kind;
    int offsetMinutes;
    int64_t binary;  // what the stored text holds
};

// Values worked out apart from this code (calendar arithmetic in another language): ticks of
// 100 ns since 0001-01-01, UTC ticks for a local time, kind in the two top bits.
const std::vector<Row> kRows = {
    {1, 1, 1, 0, 0, 0, DateTimeKind::Utc, 0, 4611686018427387904},
    {1, 1, 1, 0, 0, 0, DateTimeKind::Unspecified, 0, 0},
    {1970, 1, 1, 0, 0, 0, DateTimeKind::Utc, 0, 5233041986427387904},
    {1970, 1, 1, 0, 0, 0, DateTimeKind::Unspecified, 0, 621355968000000000},
    {1970, 1, 1, 0, 0, 0, DateTimeKind::Local, 0, -8602016068854775808},
    // 12:00 at UTC+2 is 10:00 UTC.
    {2024, 3, 15, 12, 0, 0, DateTimeKind::Local, 120, -8584911100854775808},
    // 09:30 at UTC-5 is 14:30 UTC.
    {2024, 2, 29, 9, 30, 0, DateTimeKind::Local, -300, -8584923898854775808},
    {9999, 12, 31, 23, 59, 59, DateTimeKind::Utc, 0, 7767064994417387904},
    // Half an hour after the calendar starts, at UTC+1: the UTC ticks would be negative and
    // wrap to the top of the 62-bit range.
    {1, 1, 1, 0, 30, 0, DateTimeKind::Local, 60, -4611686036427387904},
};

// Takes every row both ways, so an error made alike in writing and reading still shows against the
// separately computed number.
TEST(DateEncodingTest, TableOfDates) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(std::to_string(r.year) + "-" + std::to_string(r.month) + "-" +
                     std::to_string(r.day) + " kind " + std::to_string(int(r.kind)));
        FixedZone zone(r.offsetMinutes);
        auto value =
            DateTime::FromParts(r.year, r.month, r.day, r.hour, r.minute, r.second, r.kind);
        ASSERT_TRUE(value);
        // For 12:00 at UTC+2 the UTC ticks are 638460936000000000. A local time sets the top bit,
        // which in a signed 64-bit number adds -9223372036854775808 and gives the row's
        // -8584911100854775808.
        EXPECT_EQ(SessionSystem::ToBinary(*value, zone), r.binary);
        // The last row is the hard one: its ticks are -18,000,000,000, held as 2^62 less that
        // amount, and reading has to turn them back into 00:30 local time.
        auto back = SessionSystem::FromBinary(r.binary, zone);
        ASSERT_TRUE(back);
        EXPECT_EQ(*back, *value);
        // The parts are compared one by one as well, which tests splitting ticks into a calendar
        // date and not just the equality of two values.
        EXPECT_EQ(back->Year(), r.year);
        EXPECT_EQ(back->Month(), r.month);
        EXPECT_EQ(back->Day(), r.day);
        EXPECT_EQ(back->Hour(), r.hour);
        EXPECT_EQ(back->Minute(), r.minute);
        EXPECT_EQ(back->Second(), r.second);
    }
}

TEST(DateEncodingTest, LocalValuesReadBackInTheDevicesZone) {
    // Written at UTC+2, read on a device now at UTC-5: the same instant, seven hours earlier.
    FixedZone berlin(120), newYork(-300);
    const DateTime written = *DateTime::FromParts(2024, 3, 15, 12, 0, 0, DateTimeKind::Local);
    // The stored form holds 10:00 UTC; five hours behind that is 05:00.
    auto read = SessionSystem::FromBinary(SessionSystem::ToBinary(written, berlin), newYork);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Hour(), 5);
    EXPECT_EQ(read->kind, DateTimeKind::Local);
}

TEST(DateEncodingTest, ValuesThatCannotBeDates) {
    FixedZone zone(0);
    // One tick past the end of year 9999, marked as UTC. The table's 23:59:59 row holds
    // 3155378975990000000 ticks, exactly one second, or 10,000,000 ticks, less.
    const int64_t beyondCalendarUtc = int64_t{3155378976000000000} | (int64_t{1} << 62);
    // UTC sets bit 62, local sets bit 63 and unspecified sets neither, so both together name no
    // kind. The tick part is zero and in range, which leaves the kind as the only reason to
    // refuse.
    const int64_t bothKindBits = static_cast<int64_t>(0xC000000000000000ull);
    EXPECT_FALSE(SessionSystem::FromBinary(beyondCalendarUtc, zone));
    EXPECT_FALSE(SessionSystem::FromBinary(bothKindBits, zone));
    // 2023 is not a leap year; the table accepts 29 February for 2024.
    EXPECT_FALSE(DateTime::FromParts(2023, 2, 29));
    EXPECT_FALSE(DateTime::FromParts(0, 1, 1));
    EXPECT_FALSE(DateTime::FromParts(2024, 13, 1));
}

TEST(DayTextTest, InvariantFormRoundTrip) {
    // Month and day differ, so swapping them would be noticed, and every part except the year has
    // one digit, so missing zero padding would be too.
    const DateTime t = *DateTime::FromParts(2024, 3, 5, 7, 8, 9, DateTimeKind::Local);
    EXPECT_EQ(SessionSystem::FormatInvariant(t), "03/05/2024 07:08:09");
    EXPECT_EQ(SessionSystem::ParseInvariant("03/05/2024 07:08:09"), t);
    EXPECT_EQ(SessionSystem::FormatInvariant(*DateTime::FromParts(987, 12, 31, 23, 59, 59)),
              "12/31/0987 23:59:59");
    // Besides wrong order, separators and ranges, the list holds texts of the right length: the
    // one with a one-digit hour and a trailing blank has 19 characters like a valid text, as has
    // the one with a plus sign. A length check is therefore not enough; each position must hold
    // what the form asks for.
    for (const char* bad : {"", "3/5/2024 07:08:09", "05.03.2024 07:08:09", "13/05/2024 07:08:09",
                            "02/30/2024 10:00:00", "03/05/2024 24:00:00", "03/05/2024 07:08:09 ",
                            "03/05/2024 7:08:09 ", "2024-03-05 07:08:09", "+3/05/2024 07:08:09"})
        EXPECT_FALSE(SessionSystem::ParseInvariant(bad)) << bad;
}

// Members are built from top to bottom and destroyed in reverse, so the folder exists before the
// run opens its store in it and is removed only after the run has ended.
class DateTrackerTest : public ::testing::Test {
protected:
    shelltest::TempDir dir;
    shelltest::Run run{dir.path()};
    shelltest::ClockGuard clock{
        std::make_shared<shelltest::EngineClock>(shelltest::Local(2024, 6, 1, 10, 0, 0), 120)};
    shelltest::LogRecorder log;
};

TEST_F(DateTrackerTest, WritesLocalTimesAsNegativeTickText) {
    SessionSystem::DateTracker tracker("SHOW_INTER_TIME");
    tracker.SetStartTime();
    const std::string text = engine::Prefs::GetString("SHOW_INTER_TIME_START");
    ASSERT_FALSE(text.empty());
    // A local kind sets the top bit, which is the sign bit of the signed number written as text.
    EXPECT_EQ(text[0], '-');
    // 2024-06-01 10:00 at UTC+2 = 08:00 UTC.
    EXPECT_EQ(text, "-8584843780854775808");
    EXPECT_EQ(tracker.StartTime(), shelltest::Local(2024, 6, 1, 10, 0, 0));
}

TEST_F(DateTrackerTest, EndsAfterTheStoredSpan) {
    SessionSystem::DateTracker tracker("LOAD_INTER_TIME");
    EXPECT_TRUE(tracker.TimeEnded());  // never stored
    // The arguments are hours, minutes and seconds, counted from now.
    tracker.SetEndTime(0, 0, 8);
    EXPECT_FALSE(tracker.TimeEnded());
    // The two steps stand on either side of the eight seconds: 7.9 is still short, 7.9 + 0.2 = 8.1
    // is past the end.
    run.RunRealFor(7.9);
    EXPECT_FALSE(tracker.TimeEnded());
    EXPECT_GT(tracker.TimeUntilSaveEnd().count(), 0);
    run.RunRealFor(0.2);
    EXPECT_TRUE(tracker.TimeEnded());
}

TEST_F(DateTrackerTest, UnreadableEntriesCountAsAbsent) {
    SessionSystem::DateTracker tracker("SHOW_INTER_RELOAD_TIME");
    // The values fail for different reasons: no digits, letters after digits, a number too big for
    // 64 bits, and one that parses but has both kind bits set.
    for (const char* stored :
         {"", "yesterday", "123abc", "99999999999999999999", "-4611686018427387904"}) {
        engine::Prefs::SetString("SHOW_INTER_RELOAD_TIME_END", stored);
        engine::Prefs::SetString("SHOW_INTER_RELOAD_TIME_START", stored);
        // An absent entry reads as the present moment, which is also why the span counts as ended.
        EXPECT_EQ(tracker.EndTime(), clock->Now()) << stored;
        EXPECT_EQ(tracker.StartTime(), clock->Now()) << stored;
        EXPECT_TRUE(tracker.TimeEnded()) << stored;
        // The stored value is not touched by reading it.
        EXPECT_EQ(engine::Prefs::GetString("SHOW_INTER_RELOAD_TIME_END"), stored);
    }
    // A lower bound on purpose: the loop asks the tracker fifteen times, and the test does not fix
    // how many lines each question writes.
    EXPECT_GE(log.CountContaining("cannot be read back"), 8u);
}

TEST_F(DateTrackerTest, ANumberStoredInPlaceOfADateCountsAsAbsentWithItsLine) {
    SessionSystem::DateTracker tracker("SHOW_INTER_TIME");
    struct Case {
        engine::PrefValue stored;
        const char* kind;
    };
    for (const Case& c : {Case{7, "an int"}, Case{1.5f, "a float"}}) {
        SCOPED_TRACE(c.kind);
        // Goes to the store with its own type, since SetString would save it as text and the type
        // check would not be reached.
        engine::Prefs::Store().Set("SHOW_INTER_TIME_END", c.stored);
        const size_t before = log.CountContaining("SHOW_INTER_TIME_END");
        EXPECT_TRUE(tracker.TimeEnded());
        EXPECT_EQ(tracker.EndTime(), clock->Now());
        // The two tracker calls above read the key once each and write a line each time. The count
        // before them is subtracted because the second case finds the first one's lines still in
        // the recorder.
        EXPECT_EQ(log.CountContaining("SHOW_INTER_TIME_END"), before + 2);
        EXPECT_EQ(log.CountContaining(std::string("holds ") + c.kind), 2u);
    }
}

TEST_F(DateTrackerTest, EverySetReachesTheStoreFile) {
    SessionSystem::DateTracker tracker("probe");
    tracker.SetEndTime(1, 2, 3);
    const std::string written = engine::Prefs::GetString("probe_END");
    // A second connection to the same file sees it.
    engine::PrefStore other(engine::PrefStore::PathIn(dir.path()));
    EXPECT_EQ(other.GetString("probe_END"), written);
    // One hour, two minutes and three seconds are 3600 + 120 + 3 = 3723 seconds, at 10,000,000
    // ticks each.
    EXPECT_EQ(tracker.EndTime() - clock->Now(), TimeSpan(int64_t{3723} * 10'000'000));
}

}  // namespace
