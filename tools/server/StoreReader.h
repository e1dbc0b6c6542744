#pragma once
// What the summary asks of a store: rows grouped by a few columns and counted, the routes
// served and the latest requests. Both stores answer the same questions, so the page and
// `query` give the same figures whichever store holds the data.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tbserver {

struct Column {
    enum class Kind {
        Param,   // the first value of the named query parameter, "" when absent
        Device,  // the device id
        Day,     // days since 1970-01-01 of the time received (UTC)
        Hour,    // hours since then
    };
    Kind kind = Kind::Param;
    std::string param;
};

struct GroupedRow {
    std::vector<std::string> values;
    long long count = 0;
};

struct RecentRow {
    std::int64_t receivedMs = 0;
    std::string metric, deviceId, query;
};

class StoreReader {
public:
    virtual ~StoreReader() = default;
    // The requests of one metric (every metric when empty), grouped by the columns.
    virtual bool Grouped(const std::string& metric, const std::vector<Column>& columns,
                         std::vector<GroupedRow>& out, std::string& error) = 0;
    // The number of requests of each metric.
    virtual bool Metrics(std::vector<GroupedRow>& out, std::string& error) = 0;
    // How often each route ("levels", "catalogue", "video") was served.
    virtual bool Served(std::vector<GroupedRow>& out, std::string& error) = 0;
    // The latest n requests, newest first; ties in time by device id, then query, descending.
    virtual bool Recent(int n, std::vector<RecentRow>& out, std::string& error) = 0;
};

// A store named on the command line: "clickhouse://HOST:PORT/DB" or an SQLite file.
bool IsClickHouseUrl(const std::string& spec);

// Opens a store for reading; null, with the reason, when it is missing or not this server's.
// Nothing is created or written.
std::unique_ptr<StoreReader> OpenReader(const std::string& spec, std::string& error);

}  // namespace tbserver
