#include "tools/server/ClickHouseStore.h"

#include <httplib.h>

#include <charconv>

#include "tools/server/ServerLog.h"

namespace tbserver {
namespace {

// Inserts wait for more to gather: ClickHouse wants few, large inserts.
constexpr int kInsertGapMs = 40;
constexpr std::size_t kMaxInsertRows = 100000;

// The tables, and the columns they must have to be ours.
constexpr const char* kRequestsColumns =
    "received_ms Int64, path String, metric String, device_id String, query String, "
    "names Array(String), vals Array(String)";
constexpr const char* kServedColumns =
    "received_ms Int64, route String, device_id String, status Int32";

bool NameChar(char c, bool first) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
           (!first && c >= '0' && c <= '9');
}

// A value inside a quoted literal: in a statement, or an array element of a TSV row.
void AppendQuoted(std::string& out, std::string_view s) {
    out += '\'';
    for (char c : s) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\'':
                out += "\\'";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\0':
                out += "\\0";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            default:
                out += c;
        }
    }
    out += '\'';
}

std::string Quoted(std::string_view s) {
    std::string out;
    AppendQuoted(out, s);
    return out;
}

// A TSV field: the same escapes without the quotes.
void AppendField(std::string& out, std::string_view s) {
    std::string q;
    AppendQuoted(q, s);
    out.append(q, 1, q.size() - 2);
}

// One TSV field of an answer back into its bytes.
std::string Unescape(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 == s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        switch (c) {
            case 't':
                out += '\t';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case '0':
                out += '\0';
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            default:
                out += c;  // \\ and \' and anything else stand for themselves
        }
    }
    return out;
}

std::vector<std::vector<std::string>> ParseTsv(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::vector<std::string> row;
        std::string_view line(text.data() + start, end - start);
        std::size_t f = 0;
        for (;;) {
            std::size_t tab = line.find('\t', f);
            row.push_back(Unescape(line.substr(f, tab == std::string_view::npos ? tab : tab - f)));
            if (tab == std::string_view::npos) break;
            f = tab + 1;
        }
        rows.push_back(std::move(row));
        start = end + 1;
    }
    return rows;
}

long long ToLong(const std::string& s) {
    long long v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

}  // namespace

// One connection to ClickHouse's HTTP interface, used by one thread.
struct ClickHouseClient {
    explicit ClickHouseClient(const ClickHouseUrl& url) : http(url.host, url.port), where(url) {
        http.set_connection_timeout(5, 0);
        http.set_read_timeout(60, 0);
        http.set_write_timeout(60, 0);
        http.set_keep_alive(true);
    }

    // Runs a statement; with data, the statement goes in the address and the data is its body.
    bool Run(const std::string& statement, const std::string& data, std::string& answer,
             std::string& error) {
        httplib::Result r =
            data.empty()
                ? http.Post("/", statement, "text/plain")
                : http.Post(("/?query=" + httplib::detail::encode_query_param(statement)).c_str(),
                            data, "text/tab-separated-values");
        if (!r) {
            error = "ClickHouse at " + where.host + ":" + std::to_string(where.port) +
                    " cannot be reached (" + httplib::to_string(r.error()) + ")";
            return false;
        }
        if (r->status != 200) {
            error = "ClickHouse answered " + std::to_string(r->status) + ": " +
                    r->body.substr(0, r->body.find('\n'));
            return false;
        }
        answer = std::move(r->body);
        return true;
    }

    bool Rows(const std::string& select, std::vector<std::vector<std::string>>& out,
              std::string& error) {
        std::string answer;
        if (!Run(select + " FORMAT TabSeparated", {}, answer, error)) return false;
        out = ParseTsv(answer);
        return true;
    }

    // The tables exist with exactly the columns of this server's layout; with missingOk, a table
    // that is not there yet passes.
    bool CheckLayout(std::string& error, bool missingOk = false) {
        const std::string& db = where.database;
        for (auto [table, columns] :
             {std::pair{"requests", kRequestsColumns}, std::pair{"served", kServedColumns}}) {
            std::vector<std::vector<std::string>> rows;
            if (!Rows("EXISTS TABLE " + db + "." + table, rows, error)) return false;
            if (rows.empty() || rows[0].empty() || rows[0][0] != "1") {
                if (missingOk) continue;
                error = "ClickHouse database " + db + " has no table " + table +
                        " (a tollbrook-server writing to it makes it)";
                return false;
            }
            if (!Rows("DESCRIBE TABLE " + db + "." + table, rows, error)) return false;
            std::string have;
            for (const auto& r : rows)
                if (r.size() >= 2) have += (have.empty() ? "" : ", ") + r[0] + " " + r[1];
            if (have != columns) {
                error = "the table " + db + "." + table +
                        " in ClickHouse is not a tollbrook-server table (" + have + ")";
                return false;
            }
        }
        return true;
    }

    httplib::Client http;
    ClickHouseUrl where;
};

namespace {

std::string Expression(const Column& c) {
    switch (c.kind) {
        case Column::Kind::Param:
            return "vals[indexOf(names, " + Quoted(c.param) + ")]";
        case Column::Kind::Device:
            return "device_id";
        case Column::Kind::Day:
            return "intDiv(received_ms, 86400000)";
        case Column::Kind::Hour:
            return "intDiv(received_ms, 3600000)";
    }
    return "''";
}

class ClickHouseReader : public StoreReader {
public:
    explicit ClickHouseReader(const ClickHouseUrl& url) : _client(url), _db(url.database) {}

    bool Grouped(const std::string& metric, const std::vector<Column>& columns,
                 std::vector<GroupedRow>& out, std::string& error) override {
        std::string sql = "SELECT ", group;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            std::string alias = "c" + std::to_string(i);
            sql += Expression(columns[i]) + " AS " + alias + ", ";
            group += (i ? ", " : "") + alias;
        }
        sql += "count() FROM " + _db + ".requests";
        if (!metric.empty()) sql += " WHERE metric = " + Quoted(metric);
        if (!group.empty()) sql += " GROUP BY " + group;
        std::vector<std::vector<std::string>> rows;
        if (!_client.Rows(sql, rows, error)) return false;
        for (auto& r : rows) {
            if (r.size() != columns.size() + 1) continue;
            GroupedRow g;
            g.count = ToLong(r.back());
            r.pop_back();
            g.values = std::move(r);
            if (g.count > 0) out.push_back(std::move(g));
        }
        return true;
    }

    bool Metrics(std::vector<GroupedRow>& out, std::string& error) override {
        return Pairs("SELECT metric, count() FROM " + _db + ".requests GROUP BY metric", out,
                     error);
    }

    bool Served(std::vector<GroupedRow>& out, std::string& error) override {
        return Pairs("SELECT route, count() FROM " + _db + ".served GROUP BY route", out, error);
    }

    bool Recent(int n, std::vector<RecentRow>& out, std::string& error) override {
        std::vector<std::vector<std::string>> rows;
        if (!_client.Rows("SELECT received_ms, metric, device_id, query FROM " + _db +
                              ".requests ORDER BY received_ms DESC, device_id DESC, query DESC "
                              "LIMIT " +
                              std::to_string(n),
                          rows, error))
            return false;
        for (auto& r : rows)
            if (r.size() == 4) out.push_back({ToLong(r[0]), r[1], r[2], r[3]});
        return true;
    }

    bool Check(std::string& error) { return _client.CheckLayout(error); }

private:
    bool Pairs(const std::string& sql, std::vector<GroupedRow>& out, std::string& error) {
        std::vector<std::vector<std::string>> rows;
        if (!_client.Rows(sql, rows, error)) return false;
        for (auto& r : rows)
            if (r.size() == 2) out.push_back({{r[0]}, ToLong(r[1])});
        return true;
    }

    ClickHouseClient _client;
    std::string _db;
};

}  // namespace

bool ParseClickHouseUrl(const std::string& text, ClickHouseUrl& out, std::string& error) {
    const std::string scheme = "clickhouse://";
    error = "not a ClickHouse address (clickhouse://HOST:PORT/DB): " + EscapeForLog(text, 120);
    if (text.rfind(scheme, 0) != 0) return false;
    std::string rest = text.substr(scheme.size());
    std::size_t colon = rest.find(':'), slash = rest.find('/');
    if (colon == std::string::npos || slash == std::string::npos || slash < colon) return false;
    std::string host = rest.substr(0, colon), port = rest.substr(colon + 1, slash - colon - 1),
                db = rest.substr(slash + 1);
    if (host.empty() || host.size() > 253) return false;
    for (char c : host)
        if (!NameChar(c, false) && c != '.' && c != '-') return false;
    int p = 0;
    auto [end, ec] = std::from_chars(port.data(), port.data() + port.size(), p);
    if (ec != std::errc() || end != port.data() + port.size() || p < 1 || p > 65535) return false;
    if (db.empty() || db.size() > 64 || !NameChar(db[0], true)) return false;
    for (char c : db)
        if (!NameChar(c, false)) return false;
    out = {host, p, db};
    error.clear();
    return true;
}

ClickHouseStore::ClickHouseStore(const ClickHouseUrl& url)
    : BatchingStore(kInsertGapMs, kMaxInsertRows),
      _url(url),
      _client(std::make_unique<ClickHouseClient>(url)) {}

ClickHouseStore::~ClickHouseStore() {
    StopWriter();
}

std::string ClickHouseStore::Describe() const {
    return "ClickHouse database " + _url.database + " at " + _url.host + ":" +
           std::to_string(_url.port);
}

std::unique_ptr<ClickHouseStore> ClickHouseStore::Open(const ClickHouseUrl& url,
                                                       std::string& error) {
    std::unique_ptr<ClickHouseStore> store(new ClickHouseStore(url));
    ClickHouseClient& c = *store->_client;
    const std::string& db = url.database;
    std::string ignored;
    // Each statement is idempotent, so servers starting together may all run them; a table
    // that is not this server's stops the start before anything is made beside it.
    if (!c.Run("CREATE DATABASE IF NOT EXISTS " + db, {}, ignored, error) ||
        !c.CheckLayout(error, true) ||
        !c.Run("CREATE TABLE IF NOT EXISTS " + db + ".requests (" + kRequestsColumns +
                   ") ENGINE = MergeTree() PARTITION BY toYYYYMM(toDateTime(intDiv(received_ms, "
                   "1000))) ORDER BY (metric, device_id, received_ms)",
               {}, ignored, error) ||
        !c.Run("CREATE TABLE IF NOT EXISTS " + db + ".served (" + kServedColumns +
                   ") ENGINE = MergeTree() ORDER BY received_ms",
               {}, ignored, error) ||
        !c.CheckLayout(error))
        return nullptr;
    store->StartWriter();
    return store;
}

bool ClickHouseStore::Commit(const Batch& batch, std::string& error) {
    std::string ignored;
    if (!batch.metrics.empty()) {
        std::string rows;
        rows.reserve(batch.metrics.size() * 512);
        for (const MetricRecord& r : batch.metrics) {
            rows += std::to_string(r.receivedMs);
            for (const std::string* s : {&r.path, &r.metric, &r.deviceId, &r.query}) {
                rows += '\t';
                AppendField(rows, *s);
            }
            for (bool names : {true, false}) {
                std::string array = "[";
                for (std::size_t i = 0; i < r.params.size(); ++i) {
                    if (i) array += ',';
                    AppendQuoted(array, names ? r.params[i].name : r.params[i].value);
                }
                array += ']';
                rows += '\t';
                // The array's own quoting leaves no tab or line break for the row to escape.
                rows += array;
            }
            rows += '\n';
        }
        if (!_client->Run("INSERT INTO " + _url.database + ".requests FORMAT TabSeparated", rows,
                          ignored, error))
            return false;
    }
    if (!batch.served.empty()) {
        std::string rows;
        for (const ServedRecord& r : batch.served) {
            rows += std::to_string(r.receivedMs) + '\t';
            AppendField(rows, r.route);
            rows += '\t';
            AppendField(rows, r.deviceId);
            rows += '\t' + std::to_string(r.status) + '\n';
        }
        std::string servedError;
        // A lost note only thins the page's count of files handed out; the metrics stand.
        if (!_client->Run("INSERT INTO " + _url.database + ".served FORMAT TabSeparated", rows,
                          ignored, servedError))
            ServerLog::Warning("Could not note " + std::to_string(batch.served.size()) +
                               " served file(s): " + EscapeForLog(servedError));
    }
    return true;
}

std::unique_ptr<StoreReader> OpenClickHouseReader(const ClickHouseUrl& url, std::string& error) {
    auto reader = std::make_unique<ClickHouseReader>(url);
    if (!reader->Check(error)) return nullptr;
    return reader;
}

}  // namespace tbserver
