/*
 * Turns a recorded metrics database into one JSON object and renders that object as JSON text or
 * as plain lines. SummarizeFile opens the file read-only, checks its schema version and hands the
 * connection to Summarize, which queries it through Reader and does the finer counting in memory.
 * Parameter values arrive as text, so ToInt decides which ones count as numbers, while Grouped
 * tallies values as they stand. A failed query leaves its message in Reader, and Summarize passes
 * it up as the reason. SummaryText reads the keys that Summarize writes, so the two have to change
 * together.
 */
#include "tools/server/Summary.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <vector>

#include "sdk/AnalyticsKeys.h"
#include "sdk/MetricApi.h"
#include "tools/server/MetricStore.h"
#include "tools/server/ServerLog.h"

namespace tbserver {
namespace {

using K = ZelvaneSDK::AnalyticsKeys;
using nlohmann::json;

// Stored numbers came from outside: only whole numbers in range count.
bool ToInt(const std::string& s, long long lo, long long hi, long long& out) {
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // from_chars stops at the first character it cannot use and skips no leading space, so the end
    // check turns away "12a" and the error check turns away "" and " 5". The caller's out is
    // written only on success.
    if (ec != std::errc() || end != s.data() + s.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// SQL NULL becomes an empty string, so a parameter missing from a request and one stored empty
// look alike to the callers. The length comes from SQLite rather than from a terminator, so a
// value with a zero byte inside stays whole.
std::string Col(sqlite3_stmt* st, int i) {
    const unsigned char* t = sqlite3_column_text(st, i);
    return t ? std::string(reinterpret_cast<const char*>(t),
                           static_cast<std::size_t>(sqlite3_column_bytes(st, i)))
             : std::string();
}

// Borrows the connection, which SummarizeFile closes. Each query method prepares, steps and
// finalizes its own statement, and on failure returns false with SQLite's message in error.
class Reader {
public:
    explicit Reader(sqlite3* db) : _db(db) {}

    // Rows of (request id, day, device, value of each named parameter), for one metric.
    struct Row {
        std::string day, device;
        std::vector<std::string> values;
    };
    // Appends to out without clearing it, so a caller that reuses the vector must empty it first.
    // After a failure out may already hold the rows read before the error.
    bool Rows(const std::string& metric, const std::vector<std::string>& names,
              std::vector<Row>& out) {
        // One join per wanted parameter; the first occurrence of a name counts.
        std::string sql = "SELECT date(r.received_ms / 1000, 'unixepoch'), r.device_id";
        // The same i + 2 works for placeholders and result columns: placeholders count from 1 with
        // the metric first, columns count from 0 with day and device first. So names[0] is bound
        // to ?2 and read from column 2. Only the number is built into the SQL; the name itself is
        // bound.
        for (std::size_t i = 0; i < names.size(); ++i)
            sql += ", (SELECT value FROM params WHERE request_id = r.id AND name = ?" +
                   std::to_string(i + 2) + " ORDER BY pos LIMIT 1)";
        sql += " FROM requests r WHERE r.metric = ?1 ORDER BY r.id";
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(_db, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) return Fail();
        sqlite3_bind_text(st, 1, metric.c_str(), -1, SQLITE_TRANSIENT);
        for (std::size_t i = 0; i < names.size(); ++i)
            sqlite3_bind_text(st, static_cast<int>(i + 2), names[i].c_str(), -1, SQLITE_TRANSIENT);
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
            Row row;
            row.day = Col(st, 0);
            row.device = Col(st, 1);
            for (std::size_t i = 0; i < names.size(); ++i)
                row.values.push_back(Col(st, static_cast<int>(i + 2)));
            out.push_back(std::move(row));
        }
        sqlite3_finalize(st);
        // The loop also ends on an error such as a lock that outlasts the timeout; only
        // SQLITE_DONE means that the rows are complete.
        return rc == SQLITE_DONE || Fail();
    }

    // Reads the first column of the first row, which suits count(*) since that yields a row even
    // for an empty table. Without a row out keeps its value and the call fails.
    bool Scalar(const char* sql, long long& out) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(_db, sql, -1, &st, nullptr) != SQLITE_OK) return Fail();
        int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) out = sqlite3_column_int64(st, 0);
        sqlite3_finalize(st);
        return rc == SQLITE_ROW || Fail();
    }

    bool Pairs(const char* sql, std::vector<std::pair<std::string, long long>>& out) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(_db, sql, -1, &st, nullptr) != SQLITE_OK) return Fail();
        int rc;
        while ((rc = sqlite3_step(st)) == SQLITE_ROW)
            out.emplace_back(Col(st, 0), sqlite3_column_int64(st, 1));
        sqlite3_finalize(st);
        return rc == SQLITE_DONE || Fail();
    }

    std::string error;

private:
    bool Fail() {
        error = sqlite3_errmsg(_db);
        return false;
    }
    sqlite3* _db;
};

// Counts of rows grouped by a tuple of values, largest first, then by the values.
json Grouped(const std::vector<Reader::Row>& rows, const std::vector<std::string>& keys) {
    // The map keeps the value tuples in ascending order, and the stable sort below relies on that
    // for ties: counts a=2, b=5, c=2 come out as b, a, c.
    std::map<std::vector<std::string>, long long> counts;
    for (const auto& r : rows) ++counts[r.values];
    std::vector<std::pair<std::vector<std::string>, long long>> sorted(counts.begin(),
                                                                       counts.end());
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    json out = json::array();
    for (const auto& [values, n] : sorted) {
        json item;
        // Keys pair with values by position, so keys must follow the order of the names given to
        // Rows and be no longer than that list.
        for (std::size_t i = 0; i < keys.size(); ++i) item[keys[i]] = values[i];
        item["count"] = n;
        out.push_back(std::move(item));
    }
    return out;
}

// Stops at the first failing query, with out holding whatever was filled in up to then, so out is
// meaningful only when this returns true.
bool Summarize(sqlite3* db, json& out, std::string& error) {
    Reader rd(db);
    out = json::object();
    long long requests = 0, devices = 0;
    if (!rd.Scalar("SELECT count(*) FROM requests", requests) ||
        !rd.Scalar("SELECT count(DISTINCT device_id) FROM requests", devices)) {
        error = rd.error;
        return false;
    }
    out["requests"] = requests;
    out["devices"] = devices;

    std::vector<std::pair<std::string, long long>> metrics, served;
    if (!rd.Pairs("SELECT metric, count(*) FROM requests GROUP BY metric ORDER BY metric",
                  metrics) ||
        !rd.Pairs("SELECT route, count(*) FROM served GROUP BY route ORDER BY route", served)) {
        error = rd.error;
        return false;
    }
    out["metrics"] = json::object();
    for (auto& [m, n] : metrics) out["metrics"][m] = n;
    out["served"] = json::object();
    for (auto& [r, n] : served) out["served"][r] = n;

    // Sessions: one per device and session number; every report after the first of a session
    // closes one play interval.
    std::vector<Reader::Row> rows;
    if (!rd.Rows("SESSIONS_15", {K::SESSION_ALL, K::NUMBER_DAY}, rows)) {
        error = rd.error;
        return false;
    }
    std::set<std::pair<std::string, long long>> sessions;
    std::map<std::string, std::set<std::pair<std::string, long long>>> sessionsByDay;
    std::map<std::string, std::set<std::tuple<std::string, long long, long long>>> intervalsByDay;
    long long intervals = 0;
    for (const auto& r : rows) {
        long long all = 0, number = 0;
        // A row needs both numbers in range to count here; a rejected one still counts in the
        // request totals above.
        if (!ToInt(r.values[0], 1, 1'000'000'000, all) || !ToInt(r.values[1], 1, 1'000'000, number))
            continue;
        // Sets make repeated reports harmless. A device sending numbers 1, 2, 2 and 3 for session
        // 7 on one day gives one session and two intervals. A session seen on two days counts once
        // in the total but once under each day, so the daily figures can add up to more.
        sessions.emplace(r.device, all);
        sessionsByDay[r.day].emplace(r.device, all);
        if (number > 1) intervalsByDay[r.day].emplace(r.device, all, number);
    }
    json days = json::array();
    for (const auto& [day, s] : sessionsByDay) {
        // Indexing creates an empty set for a day that had only first reports, which gives 0
        // intervals.
        long long n = static_cast<long long>(intervalsByDay[day].size());
        intervals += n;
        days.push_back({{"day", day}, {"sessions", s.size()}, {"intervals", n}});
    }
    out["sessions"] = sessions.size();
    out["intervals"] = intervals;
    out["days"] = std::move(days);

    // The level funnel: devices that passed each displayed level.
    rows.clear();
    if (!rd.Rows("InGameEvents", {K::LEVEL_EVENT, K::LEVEL}, rows)) {
        error = rd.error;
        return false;
    }
    std::map<long long, std::set<std::string>> passed;
    long long restarts = 0;
    for (const auto& r : rows) {
        long long level = 0;
        // Restarts count every matching row, while a passed level counts each device once however
        // often it passes it.
        if (r.values[0] == "RESTART") ++restarts;
        if (r.values[0] == "PASSLEVEL" && ToInt(r.values[1], 1, 1'000'000, level))
            passed[level].insert(r.device);
    }
    out["levels_passed"] = json::object();
    for (const auto& [level, devs] : passed)
        out["levels_passed"][std::to_string(level)] = devs.size();
    out["restarts"] = restarts;

    // Rows appends, so the previous metric's rows, with their different columns, must go before
    // the vector is reused.
    rows.clear();
    if (!rd.Rows("AdEventsTracking", {K::SOURCE, K::AD_TYPE, K::AD_EVENT}, rows)) {
        error = rd.error;
        return false;
    }
    out["ad_events"] = Grouped(rows, {"network", "format", "event"});

    rows.clear();
    if (!rd.Rows("CrossPromo", {K::CROSS_PROMO_TYPE, K::CROSS_PROMO_EVENT, K::CROSS_PROMO_APP_NAME},
                 rows)) {
        error = rd.error;
        return false;
    }
    out["cross_events"] = Grouped(rows, {"type", "event", "app"});

    rows.clear();
    if (!rd.Rows("crashes", {K::CRASH_TYPE, K::CRASH_ERROR}, rows)) {
        error = rd.error;
        return false;
    }
    out["errors"] = Grouped(rows, {"type", "error"});

    // Stays 0 when the metric was never recorded. It counts every request of that metric, not just
    // the two event kinds used above.
    long long game = 0;
    for (auto& [m, n] : metrics)
        if (m == "InGameEvents") game = n;
    out["game_events"] = game;
    return true;
}

}  // namespace

bool SummarizeFile(const std::string& path, json& out, std::string& error) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        error = "cannot open " + path + ": " + (db ? sqlite3_errmsg(db) : "no database");
        // SQLite may hand back a handle even when opening fails, and it has to be closed as well;
        // closing a null handle does nothing.
        sqlite3_close(db);
        return false;
    }
    // The server may be writing to the same file, so a locked read retries for up to 5000 ms
    // before it fails.
    sqlite3_busy_timeout(db, 5000);
    bool ok = false;
    sqlite3_stmt* st = nullptr;
    int version = -1;
    // Opening does not yet read the file's contents, so this first read is what exposes a file
    // that is not a database; version then stays -1.
    if (sqlite3_prepare_v2(db, "PRAGMA user_version", -1, &st, nullptr) == SQLITE_OK &&
        sqlite3_step(st) == SQLITE_ROW)
        version = sqlite3_column_int(st, 0);
    // The statement must be finalized before sqlite3_close, which refuses to close a connection
    // with statements left. A null statement is accepted.
    sqlite3_finalize(st);
    if (version == -1)
        error = path + " is not a database: " + sqlite3_errmsg(db);
    else if (version != kSchemaVersion)
        error = path + " is not a tollbrook-server database";
    else
        ok = Summarize(db, out, error);
    sqlite3_close(db);
    return ok;
}

std::string SummaryJson(const json& summary) {
    // The indent of -1 keeps the whole object on one line.
    return summary.dump(-1, ' ', false, json::error_handler_t::replace);
}

// Needs a summary that Summarize filled successfully: indexing a const json object with a key it
// lacks is undefined behaviour.
std::string SummaryText(const json& s) {
    auto esc = [](const json& v) {
        return EscapeForLog(v.is_string() ? v.get<std::string>() : v.dump(), 120);
    };
    std::ostringstream out;
    out << "requests " << s["requests"] << ", devices " << s["devices"] << "\n";
    out << "sessions " << s["sessions"] << ", play intervals " << s["intervals"] << "\n";
    for (const auto& d : s["days"])
        out << "  " << esc(d["day"]) << ": " << d["sessions"] << " sessions, " << d["intervals"]
            << " intervals\n";
    out << "levels passed (displayed level: devices)\n";
    // JSON object keys are strings and iterate in text order, with "10" ahead of "2", so the
    // levels are turned back into numbers and sorted.
    std::vector<std::pair<long long, long long>> levels;
    for (const auto& [level, n] : s["levels_passed"].items()) {
        long long l = 0;
        if (ToInt(level, 0, 1'000'000, l)) levels.emplace_back(l, n.get<long long>());
    }
    std::sort(levels.begin(), levels.end());
    for (const auto& [level, n] : levels) out << "  " << level << ": " << n << "\n";
    out << "restarts " << s["restarts"] << "\n";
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
    return out.str();
}

}  // namespace tbserver
