/*
 * Turns the grouped counts of a StoreReader into one JSON summary and renders that summary as
 * compact JSON or plain text. A Builder runs its sections in a fixed order; each asks the store
 * for rows, writes its own keys and may leave per-day figures in the builder's maps. Finish then
 * combines those maps into the day table and the retention cohorts, so it has to come last. Days
 * are whole numbers counted from 1970-01-01 throughout and become text only on output. The text
 * form reads the finished JSON, so a key renamed in a section must be renamed there too.
 */
#include "tools/server/Summary.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "sdk/AnalyticsKeys.h"
#include "tools/server/ServerLog.h"

namespace tbserver {
namespace {

using K = ZelvaneSDK::AnalyticsKeys;
using nlohmann::json;

// Session lengths are derived from this: a session whose highest report number is 5 has four
// closed intervals, 60 seconds.
constexpr int kSecondsPerInterval = 15;
constexpr int kRecentRequests = 20;
// Both windows end at the latest hour or day found in the data, not at the current time, and
// include that last one.
constexpr long long kHoursShown = 48;
constexpr long long kDaysShown = 92;
// Each entry becomes a "dayN" key in the cohorts. SummaryText spells the same keys out, so a
// change here needs one there.
constexpr int kRetentionDays[] = {1, 3, 7};

// Stored numbers came from outside: only whole numbers in range count.
bool ToInt(const std::string& s, long long lo, long long hi, long long& out) {
    // from_chars takes no leading blanks or plus sign, and the check on end refuses trailing text,
    // so "12x" and "" both fail. On failure out keeps its value, which callers use as their
    // default.
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Days since 1970-01-01 of a civil date, and back.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // The year is counted from March, so the leap day falls at its end and needs no special case;
    // January and February belong to the year before. 1970-01-01 becomes year 1969, era 4, year
    // 369 of the era and day 306 of the year, giving 584388 + 135080 - 719468 = 0.
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned mp = m > 2 ? m - 3 : m + 9;
    const unsigned doy = (153 * mp + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

std::string DayText(long long z) {
    // The inverse of DaysFromCivil, by the same March-based years. The subtraction of 146096 makes
    // the division round down for negative values, so days before the era boundary land in the
    // right era. The input 0 gives 1970-01-01.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = static_cast<long long>(yoe) + era * 400 + (m <= 2);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", y, m, d);
    return buf;
}

std::string HourText(long long hour) {
    // Rounds down rather than towards zero, so the hour within the day stays between 0 and 23:
    // hour -1 gives day -1 and "T23Z".
    long long day = hour >= 0 ? hour / 24 : (hour - 23) / 24;
    char buf[8];
    std::snprintf(buf, sizeof buf, "T%02lldZ", hour - day * 24);
    return DayText(day) + buf;
}

std::string TimeText(std::int64_t ms) {
    // Both divisions round down, which keeps the clock fields and the milliseconds from going
    // negative before 1970: -1 ms is second -1 with 999 ms left over.
    long long seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;
    long long day = seconds >= 0 ? seconds / 86400 : (seconds - 86399) / 86400;
    long long s = seconds - day * 86400;
    char buf[32];
    std::snprintf(buf, sizeof buf, "T%02lld:%02lld:%02lld.%03lldZ", s / 3600, s / 60 % 60, s % 60,
                  static_cast<long long>(ms - seconds * 1000));
    return DayText(day) + buf;
}

// "MM/dd/yyyy", the install day the game sends, as days since 1970; none when it is not one.
std::optional<long long> InstallDay(const std::string& s) {
    // The separators and the length are checked first, so the fixed substrings below stay in
    // bounds.
    if (s.size() != 10 || s[2] != '/' || s[5] != '/') return std::nullopt;
    long long m = 0, d = 0, y = 0;
    if (!ToInt(s.substr(0, 2), 1, 12, m) || !ToInt(s.substr(3, 2), 1, 31, d) ||
        !ToInt(s.substr(6, 4), 1970, 9999, y))
        return std::nullopt;
    // A day past the end of its month rolls over into the next one, so the day is written back and
    // compared: 02/31/2024 comes back as 2 March, and "02" differs from "31". Years up to 9999
    // keep the day at offset 8 of the text.
    long long z = DaysFromCivil(y, static_cast<unsigned>(m), static_cast<unsigned>(d));
    if (DayText(z).substr(8, 2) != s.substr(3, 2)) return std::nullopt;  // no 31 February
    return z;
}

// A fraction rounded to four decimals, so 1 of 3 gives 0.3333; an empty whole gives 0 instead of
// dividing by zero.
double Share(long long part, long long whole) {
    return whole > 0
               ? std::round(10000.0 * static_cast<double>(part) / static_cast<double>(whole)) /
                     10000.0
               : 0.0;
}

Column P(const char* name) {
    return {Column::Kind::Param, name};
}
// The parameter name stays empty for these, since it has a meaning only for Kind::Param.
const Column kDevice{Column::Kind::Device, {}};
const Column kReceivedDay{Column::Kind::Day, {}};
const Column kReceivedHour{Column::Kind::Hour, {}};

// The columns that place a request on its device's calendar, and the day they give.
std::vector<Column> WithDay(std::vector<Column> columns) {
    // DayOf finds these three by their distance from the end of the row, so their order is fixed
    // and nothing may be appended after them. The caller's own columns keep their indices from 0.
    columns.insert(columns.end(), {P(K::INSTALL_DATE), P(K::INSTALL_TIME_PASSED), kReceivedDay});
    return columns;
}
// The day a request counts for, and the install day when the row has a valid one.
struct Placed {
    long long day = 0;
    std::optional<long long> install;
};
// Takes rows asked for through WithDay only; with fewer than three values the indices would wrap
// around.
Placed DayOf(const GroupedRow& r) {
    const std::size_t n = r.values.size();
    Placed p;
    p.install = InstallDay(r.values[n - 3]);
    long long passed = 0, received = 0;
    ToInt(r.values[n - 1], -1'000'000, 1'000'000, received);
    p.day = received;
    // The days passed are accepted only as zero or a negative number, hence the subtraction:
    // install day 100 with "-3" gives day 103. Without a valid install day or count, the day of
    // receipt stands in.
    if (p.install && ToInt(r.values[n - 2], -100'000, 0, passed)) p.day = *p.install - passed;
    return p;
}

// Counts grouped by a tuple of values, largest first, then by the values.
json Grouped(const std::vector<GroupedRow>& rows, const std::vector<std::string>& keys) {
    // Rows with equal values are added together here. The map also leaves the tuples in ascending
    // order, and the stable sort below keeps that order among equal counts.
    std::map<std::vector<std::string>, long long> counts;
    for (const auto& r : rows) counts[r.values] += r.count;
    std::vector<std::pair<std::vector<std::string>, long long>> sorted(counts.begin(),
                                                                       counts.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    json out = json::array();
    for (const auto& [values, n] : sorted) {
        json item;
        // Keys are matched to values by position, so they must follow the order of the requested
        // columns and not outnumber them.
        for (std::size_t i = 0; i < keys.size(); ++i) item[keys[i]] = values[i];
        item["count"] = n;
        out.push_back(std::move(item));
    }
    return out;
}

// Holds the state of one summary. The sections add to the maps and never reset them, so a second
// Build on the same object would count sessions and restarts twice; Summarize makes a new one for
// each call.
class Builder {
public:
    explicit Builder(StoreReader& store) : _store(store) {}

    bool Build(json& out, std::string& error) {
        out = json::object();
        // The && chain stops at the first section that fails, so out may then hold only part of
        // the summary. Activity, Sessions and Levels fill the maps that Finish reads.
        if (Totals(out) && Activity(out) && Hours(out) && Sessions(out) && Levels(out) &&
            Ads(out) && Rest(out)) {
            Finish(out);
            return true;
        }
        // A store that fails without giving a reason still yields a message.
        error = _error.empty() ? "the store could not be read" : _error;
        return false;
    }

private:
    bool Rows(const std::string& metric, const std::vector<Column>& columns,
              std::vector<GroupedRow>& rows) {
        // Cleared first so that one vector can serve several queries in turn, as in Rest.
        rows.clear();
        return _store.Grouped(metric, columns, rows, _error);
    }

    bool Totals(json& out) {
        std::vector<GroupedRow> metrics, served;
        if (!_store.Metrics(metrics, _error) || !_store.Served(served, _error)) return false;
        long long requests = 0;
        out["metrics"] = json::object();
        for (auto& m : metrics) {
            out["metrics"][m.values[0]] = m.count;
            requests += m.count;
        }
        out["requests"] = requests;
        out["served"] = json::object();
        for (auto& s : served) out["served"][s.values[0]] = s.count;
        // A store with no such requests gives 0 rather than a missing key.
        out["game_events"] = out["metrics"].value("InGameEvents", 0LL);
        return true;
    }

    // Which devices played on which day of their calendar, and since when.
    bool Activity(json& out) {
        std::vector<GroupedRow> rows;
        // The empty name asks for the requests of every metric, so any request makes its device
        // active on that day.
        if (!Rows("", WithDay({kDevice}), rows)) return false;
        for (const auto& r : rows) {
            Placed p = DayOf(r);
            const std::string& device = r.values[0];
            _active[p.day].insert(device);
            auto [it, fresh] = _installed.try_emplace(device, p.install.value_or(p.day));
            // The install day the game reports; without one, the first day it was seen.
            if (!fresh && p.install) it->second = std::min(it->second, *p.install);
            // Once a device has reported an install day, rows without one no longer move its date.
            if (!fresh && !p.install && !_knownInstall.count(device))
                it->second = std::min(it->second, p.day);
            if (p.install) _knownInstall.insert(device);
        }
        out["devices"] = _installed.size();
        return true;
    }

    bool Hours(json& out) {
        std::vector<GroupedRow> rows;
        if (!Rows("", {kDevice, kReceivedHour}, rows)) return false;
        std::map<long long, long long> requests;
        std::map<long long, std::set<std::string>> devices;
        std::map<std::string, long long> first;
        for (const auto& r : rows) {
            long long hour = 0;
            // A row whose hour does not parse is left out of all three tallies.
            if (!ToInt(r.values[1], -100'000'000, 100'000'000, hour)) continue;
            requests[hour] += r.count;
            devices[hour].insert(r.values[0]);
            // The first hour is sought over all the rows, not just the hours shown, so a device
            // that returns within the window is not taken for new.
            auto [it, fresh] = first.try_emplace(r.values[0], hour);
            if (!fresh) it->second = std::min(it->second, hour);
        }
        std::map<long long, long long> fresh;
        for (const auto& [device, hour] : first) ++fresh[hour];
        json hours = json::array();
        if (!requests.empty()) {
            long long last = requests.rbegin()->first;
            // At most 48 hours, the last included: with the latest at 1000 the list starts at 953,
            // or later if the data does.
            long long from = std::max(requests.begin()->first, last - kHoursShown + 1);
            // Walks every hour, so quiet ones appear with zeros. The count checks keep the lookups
            // from adding entries to the maps.
            for (long long h = from; h <= last; ++h)
                hours.push_back({{"hour", HourText(h)},
                                 {"requests", requests.count(h) ? requests[h] : 0},
                                 {"devices", devices.count(h) ? devices[h].size() : 0},
                                 {"new", fresh.count(h) ? fresh[h] : 0}});
        }
        out["hours"] = std::move(hours);
        return true;
    }

    bool Sessions(json& out) {
        std::vector<GroupedRow> rows;
        if (!Rows("SESSIONS_15", WithDay({kDevice, P(K::SESSION_ALL), P(K::NUMBER_DAY)}), rows))
            return false;
        // A session is a device's run; every report after its first closes a play interval.
        std::map<std::pair<std::string, long long>, std::pair<long long, long long>> sessions;
        // A set, so a report received more than once, or split over several rows, closes its
        // interval once.
        std::set<std::tuple<std::string, long long, long long>> intervals;
        for (const auto& r : rows) {
            long long all = 0, number = 0;
            if (!ToInt(r.values[1], 1, 1'000'000'000, all) ||
                !ToInt(r.values[2], 1, 1'000'000, number))
                continue;
            long long day = DayOf(r).day;
            auto key = std::make_pair(r.values[0], all);
            auto [it, fresh] = sessions.try_emplace(key, day, number);
            if (!fresh) {
                // Reports of one session may fall on different days; the session belongs to the
                // earliest of them.
                it->second.first = std::min(it->second.first, day);
                it->second.second = std::max(it->second.second, number);
            }
            if (number > 1) intervals.emplace(r.values[0], all, number);
        }
        std::vector<long long> lengths;
        for (const auto& [key, s] : sessions) {
            _sessionsOn[s.first] += 1;
            // Taken from the highest report number, so a lost report in between does not shorten
            // the session. A session with only report 1 has length 0.
            lengths.push_back((s.second - 1) * kSecondsPerInterval);
        }
        // Intervals are credited to the day their session began, even when they were played after
        // midnight. The key is present, because the loop above enters the session before the
        // interval.
        for (const auto& [device, all, number] : intervals)
            _intervalsOn[sessions[{device, all}].first] += 1;
        out["sessions"] = sessions.size();
        out["intervals"] = intervals.size();

        std::sort(lengths.begin(), lengths.end());
        // Each range includes its lower bound and excludes its upper, so 60 s belongs to "1 to 3
        // min". The final 1201 lets a length of exactly 1200 s into the last range.
        const std::vector<std::tuple<const char*, long long, long long>> buckets{
            {"under 15 s", 0, 15},
            {"15 s to 1 min", 15, 60},
            {"1 to 3 min", 60, 180},
            {"3 to 10 min", 180, 600},
            {"10 to 20 min", 600, 1201}};
        json list = json::array();
        for (const auto& [label, from, to] : buckets) {
            long long n = std::count_if(lengths.begin(), lengths.end(),
                                        [&](long long l) { return l >= from && l < to; });
            list.push_back({{"label", label}, {"from_s", from}, {"sessions", n}});
        }
        double mean = 0;
        for (long long l : lengths) mean += static_cast<double>(l);
        if (!lengths.empty())
            mean = std::round(10 * mean / static_cast<double>(lengths.size())) / 10;
        // The median depends on the sort above and is the lower of the two middle values for an
        // even number: of four lengths, the one at index 1. The test for empty comes first because
        // size() - 1 would wrap around.
        out["session_length"] = {
            {"sessions", lengths.size()},
            {"median_s", lengths.empty() ? 0 : lengths[(lengths.size() - 1) / 2]},
            {"mean_s", mean},
            {"buckets", std::move(list)}};
        return true;
    }

    bool Levels(json& out) {
        std::vector<GroupedRow> rows;
        if (!Rows("InGameEvents", WithDay({kDevice, P(K::LEVEL_EVENT), P(K::LEVEL)}), rows))
            return false;
        std::map<long long, std::set<std::string>> passed;
        std::map<std::string, long long> highest;
        long long restarts = 0;
        for (const auto& r : rows) {
            long long level = 0;
            // Restarts count requests, while passes below count devices, so repeating a pass
            // changes nothing there.
            if (r.values[1] == "RESTART") {
                restarts += r.count;
                _restartsOn[DayOf(r).day] += r.count;
            }
            if (r.values[1] == "PASSLEVEL" && ToInt(r.values[2], 1, 1'000'000, level)) {
                passed[level].insert(r.values[0]);
                // The lookup creates a 0 for a device not met before, which any accepted level
                // exceeds.
                highest[r.values[0]] = std::max(highest[r.values[0]], level);
            }
        }
        out["levels_passed"] = json::object();
        for (const auto& [level, devs] : passed)
            out["levels_passed"][std::to_string(level)] = devs.size();
        // The game reports a pass with the level it moves on to, so a report of level L is a
        // pass of level L - 1. Cumulative: a device counts at every level below its best.
        json funnel = json::array();
        long long best = 0;
        for (const auto& [device, level] : highest) best = std::max(best, level);
        // With a best report of 4 the funnel has levels 1 to 3, and that device counts in all
        // three. It is empty when no report goes beyond level 1.
        for (long long level = 1; level < best; ++level) {
            long long n = std::count_if(highest.begin(), highest.end(),
                                        [&](const auto& h) { return h.second > level; });
            funnel.push_back({{"level", level}, {"devices", n}});
        }
        out["funnel"] = std::move(funnel);
        out["restarts"] = restarts;
        return true;
    }

    bool Ads(json& out) {
        std::vector<GroupedRow> rows;
        if (!Rows("AdEventsTracking", {P(K::SOURCE), P(K::AD_TYPE), P(K::AD_EVENT)}, rows))
            return false;
        out["ad_events"] = Grouped(rows, {"network", "format", "event"});
        std::map<std::pair<std::string, std::string>, std::map<std::string, long long>> by;
        // Regroups the same rows by network and format, with a count for each event name.
        for (const auto& r : rows) by[{r.values[0], r.values[1]}][r.values[2]] += r.count;
        json ads = json::array();
        for (auto& [key, events] : by) {
            // Looking up an event that never occurred inserts a 0, which is why the loop needs a
            // reference that is not const.
            long long requests = events["REQUEST"], loaded = events["LOADED"];
            ads.push_back({{"network", key.first},
                           {"format", key.second},
                           {"requests", requests},
                           {"loaded", loaded},
                           {"failed", events["FAILED"]},
                           {"fill", requests > 0 ? json(Share(loaded, requests)) : json()},
                           {"impressions", events["IMPRESSION"]},
                           {"clicks", events["CLICKED"]}});
        }
        out["ads"] = std::move(ads);
        return true;
    }

    bool Rest(json& out) {
        std::vector<GroupedRow> rows;
        if (!Rows("CrossPromo",
                  {P(K::CROSS_PROMO_TYPE), P(K::CROSS_PROMO_EVENT), P(K::CROSS_PROMO_APP_NAME)},
                  rows))
            return false;
        out["cross_events"] = Grouped(rows, {"type", "event", "app"});
        if (!Rows("crashes", {P(K::CRASH_TYPE), P(K::CRASH_ERROR)}, rows)) return false;
        out["errors"] = Grouped(rows, {"type", "error"});
        std::vector<RecentRow> recent;
        if (!_store.Recent(kRecentRequests, recent, _error)) return false;
        json list = json::array();
        for (const auto& r : recent)
            list.push_back({{"time", TimeText(r.receivedMs)},
                            {"metric", r.metric},
                            {"device", r.deviceId},
                            {"query", r.query}});
        out["recent"] = std::move(list);
        return true;
    }

    // Days and cohorts, once every section has had its say.
    void Finish(json& out) {
        json days = json::array(), retention = json::array();
        if (!_active.empty()) {
            // Fixed before the loops, since the lookups in _active below may add empty days.
            const long long last = _active.rbegin()->first;
            const long long from = std::max(_active.begin()->first, last - kDaysShown + 1);
            for (long long d = from; d <= last; ++d) {
                long long fresh = 0, returning = 0;
                // A day without activity gets an empty set here, so the list has no gaps.
                for (const std::string& device : _active[d])
                    (_installed[device] >= d ? fresh : returning) += 1;
                days.push_back({{"day", DayText(d)},
                                {"active", _active[d].size()},
                                {"new", fresh},
                                {"returning", returning},
                                {"sessions", _sessionsOn[d]},
                                {"intervals", _intervalsOn[d]},
                                {"restarts", _restartsOn[d]}});
            }
            std::map<long long, std::vector<std::string>> cohorts;
            for (const auto& [device, day] : _installed) cohorts[day].push_back(device);
            for (const auto& [day, devices] : cohorts) {
                // Cohorts from before the first day shown are dropped, including those installed
                // before the earliest activity in the data.
                if (day < from) continue;
                json cohort = {{"cohort", DayText(day)}, {"devices", devices.size()}};
                for (int n : kRetentionDays) {
                    std::string key = "day" + std::to_string(n);
                    // A day still to come has no figure yet.
                    if (day + n > last) {
                        cohort[key] = nullptr;
                        continue;
                    }
                    const auto& on = _active[day + n];
                    // Counts devices active on exactly that day; one that came back only later is
                    // not included.
                    long long back = std::count_if(devices.begin(), devices.end(),
                                                   [&](const auto& d) { return on.count(d) > 0; });
                    cohort[key] = {{"devices", back},
                                   {"share", Share(back, static_cast<long long>(devices.size()))}};
                }
                retention.push_back(std::move(cohort));
            }
        }
        out["days"] = std::move(days);
        out["retention"] = std::move(retention);
    }

    StoreReader& _store;
    // Written by the store's calls and handed to the caller by Build.
    std::string _error;
    // From calendar day to the devices active on it.
    std::map<long long, std::set<std::string>> _active;
    // From device to install day, or to its earliest day seen when it reported none.
    std::map<std::string, long long> _installed;
    std::set<std::string> _knownInstall;
    // Per calendar day, with sessions and intervals under the day the session began. A day absent
    // here reads as 0 in Finish.
    std::map<long long, long long> _sessionsOn, _intervalsOn, _restartsOn;
};

std::string Percent(const json& share) {
    // A null share means there is no figure; 0.3333 gives "33.3%".
    if (!share.is_number()) return "-";
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f%%", 100 * share.get<double>());
    return buf;
}

}  // namespace

bool Summarize(StoreReader& store, json& out, std::string& error) {
    return Builder(store).Build(out, error);
}

bool SummarizeStore(const std::string& spec, json& out, std::string& error) {
    // When opening fails the reader is null, error already holds the reason and out is not
    // touched.
    std::unique_ptr<StoreReader> reader = OpenReader(spec, error);
    return reader && Summarize(*reader, out, error);
}

std::string SummaryJson(const json& summary) {
    // Stored text may hold bytes that are not valid UTF-8, on which dump throws by default; the
    // replace handler substitutes them instead. The indent of -1 keeps the output on one line.
    return summary.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Needs the complete result of a successful Summarize: operator[] on a const json must not be
// given a missing key.
std::string SummaryText(const json& s) {
    auto esc = [](const json& v) {
        // Strings are taken out of the JSON value first, so they print without quotes; other
        // values are written as JSON.
        return EscapeForLog(v.is_string() ? v.get<std::string>() : v.dump(), 120);
    };
    std::ostringstream out;
    out << "requests " << s["requests"] << ", devices " << s["devices"] << "\n";
    out << "sessions " << s["sessions"] << ", play intervals " << s["intervals"] << "\n";
    out << "days (the devices' calendars): active, new, returning, sessions, intervals, restarts\n";
    for (const auto& d : s["days"])
        out << "  " << esc(d["day"]) << ": " << d["active"] << " active, " << d["new"] << " new, "
            << d["returning"] << " returning, " << d["sessions"] << " sessions, " << d["intervals"]
            << " intervals, " << d["restarts"] << " restarts\n";
    out << "retention by install day (devices back on day 1, 3, 7)\n";
    for (const auto& c : s["retention"]) {
        out << "  " << esc(c["cohort"]) << ": " << c["devices"] << " installed";
        for (const char* key : {"day1", "day3", "day7"}) {
            const json& r = c[key];
            // Null marks a day that had not come yet when the data ended, as set in Finish.
            out << ", " << key << " "
                << (r.is_null() ? std::string("-")
                                : r["devices"].dump() + " (" + Percent(r["share"]) + ")");
        }
        out << "\n";
    }
    out << "hours (received, UTC): requests, devices, new devices\n";
    for (const auto& h : s["hours"])
        out << "  " << esc(h["hour"]) << ": " << h["requests"] << " requests, " << h["devices"]
            << " devices, " << h["new"] << " new\n";
    const json& len = s["session_length"];
    out << "session length: median " << len["median_s"] << " s, mean " << len["mean_s"]
        << " s over " << len["sessions"] << " sessions\n";
    for (const auto& b : len["buckets"])
        out << "  " << esc(b["label"]) << ": " << b["sessions"] << "\n";
    out << "levels passed (displayed level: devices)\n";
    // The object's keys are text, so "10" comes before "2"; they are parsed and sorted again as
    // numbers.
    std::vector<std::pair<long long, long long>> levels;
    for (const auto& [level, n] : s["levels_passed"].items()) {
        long long l = 0;
        if (ToInt(level, 0, 1'000'000, l)) levels.emplace_back(l, n.get<long long>());
    }
    std::sort(levels.begin(), levels.end());
    for (const auto& [level, n] : levels) out << "  " << level << ": " << n << "\n";
    out << "level funnel (devices that passed each displayed level; the game reports a pass "
           "with the level it moves on to)\n";
    for (const auto& f : s["funnel"]) out << "  " << f["level"] << ": " << f["devices"] << "\n";
    out << "restarts " << s["restarts"] << "\n";
    out << "ads: requests, loaded, fill, impressions\n";
    for (const auto& a : s["ads"])
        out << "  " << esc(a["network"]) << " " << esc(a["format"]) << ": " << a["requests"]
            << " requests, " << a["loaded"] << " loaded, fill " << Percent(a["fill"]) << ", "
            << a["impressions"] << " impressions\n";
    out << "ad events\n";
    for (const auto& a : s["ad_events"])
        out << "  " << esc(a["network"]) << " " << esc(a["format"]) << " " << esc(a["event"])
            << ": " << a["count"] << "\n";
    out << "cross-promo events\n";
    for (const auto& c : s["cross_events"])
        out << "  " << esc(c["type"]) << " " << esc(c["event"]) << " " << esc(c["app"]) << ": "
            << c["count"] << "\n";
    out << "errors\n";
    for (const auto& e : s["errors"])
        out << "  " << esc(e["type"]) << " " << esc(e["error"]) << ": " << e["count"] << "\n";
    out << "served";
    for (const auto& [route, n] : s["served"].items()) out << " " << route << " " << n;
    out << "\n";
    out << "recent requests\n";
    for (const auto& r : s["recent"])
        out << "  " << esc(r["time"]) << " " << esc(r["metric"]) << " " << esc(r["device"]) << " "
            << esc(r["query"]) << "\n";
    return out.str();
}

}  // namespace tbserver
