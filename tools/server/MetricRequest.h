#pragma once
// What a metric GET carries: its path, the metric it names and every query parameter in the
// order sent. The paths and metric names are the game's own, so the two cannot drift apart.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tbserver {

struct QueryParam {
    std::string name;
    std::string value;
};

// "a=1&b=x+y" into its parameters in order, decoded ("+" a space, "%XX" a byte). False, with the
// reason, for an empty part, a part without "=", an empty name or a broken escape.
bool ParseQuery(std::string_view raw, std::vector<QueryParam>& out, std::string& error);

// The first value of the named parameter of a query the server took, decoded; false when it has
// none (or the query is malformed).
bool FirstParam(std::string_view query, std::string_view name, std::string& value);

struct MetricRecord {
    std::int64_t receivedMs = 0;
    std::string path;    // "/602"
    std::string metric;  // "InGameEvents", ...
    std::string deviceId;
    std::string query;  // the raw query, exactly as sent
    std::vector<QueryParam> params;
};

// The metric paths the game sends to ("/602").
const std::vector<std::string>& MetricPaths();
// The metric names the game sends ("AdEventsTracking", ...).
const std::vector<std::string>& MetricNames();

// Reads a request target ("/602?metric=...") into a record. False, with the reason, when it is
// not a metric the game sends: another path, an unknown or missing metric, no device id, or a
// malformed query.
bool ReadMetricRequest(std::string_view target, MetricRecord& out, std::string& error);

}  // namespace tbserver
