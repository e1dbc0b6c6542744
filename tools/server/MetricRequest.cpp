/*
 * Checks a request target against the paths and metric names found in the SDK's own constants and
 * splits its query into decoded parameters. A target passes the path check, then the query parser,
 * then the lookup of its metric and device parameters; the first failure ends the reading with a
 * reason. The table of known paths and names is built once, on first use, by the same query parser
 * that later reads requests, so both sides compare decoded text.
 */
#include "tools/server/MetricRequest.h"

#include <algorithm>

#include "sdk/AnalyticsKeys.h"
#include "sdk/MetricApi.h"

namespace tbserver {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Clears the output first, so a caller can reuse one buffer. On false it may hold the part decoded
// before the broken escape.
bool Decode(std::string_view in, std::string& out) {
    out.clear();
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        char c = in[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            // Both hex digits must lie inside the text: "%4" has size 2, so 0 + 2 >= 2 refuses it,
            // while "%41" passes.
            if (i + 2 >= in.size()) return false;
            int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
            if (hi < 0 || lo < 0) return false;
            // "%4a" gives 4 * 16 + 10 = 74, the byte "J".
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += c;
        }
    }
    return true;
}

struct Known {
    std::vector<std::string> paths, names;
};

// Each of the game's metric paths is "/602?metric=NAME&value=1".
const Known& KnownMetrics() {
    // A local static is initialized once even when several threads ask first, and the references
    // handed out stay valid while the server runs.
    static const Known known = [] {
        Known k;
        using ZelvaneSDK::MetricApi;
        for (const char* p : {MetricApi::AdEvents, MetricApi::GameEvent, MetricApi::CrossPromo,
                              MetricApi::Crash, MetricApi::Session}) {
            std::string_view s(p);
            std::size_t q = s.find('?');
            std::string path(s.substr(0, q));
            // Constants that share a path leave one entry for it.
            if (std::find(k.paths.begin(), k.paths.end(), path) == k.paths.end())
                k.paths.push_back(path);
            std::vector<QueryParam> params;
            std::string error;
            if (ParseQuery(s.substr(q + 1), params, error))
                for (const QueryParam& qp : params)
                    if (qp.name == "metric") k.names.push_back(qp.value);
        }
        return k;
    }();
    return known;
}

}  // namespace

bool ParseQuery(std::string_view raw, std::vector<QueryParam>& out, std::string& error) {
    out.clear();
    if (raw.empty()) return true;
    std::size_t start = 0;
    // The bound is <= so that a trailing "&" is refused: in "a=1&" start becomes 4, the size, and
    // the last part is empty.
    while (start <= raw.size()) {
        std::size_t end = raw.find('&', start);
        if (end == std::string_view::npos) end = raw.size();
        std::string_view part = raw.substr(start, end - start);
        // Splits at the first "=", so "a=b=c" gives the name "a" and the value "b=c".
        std::size_t eq = part.find('=');
        if (part.empty()) {
            error = "an empty parameter";
            return false;
        }
        if (eq == std::string_view::npos) {
            error = "a parameter without '='";
            return false;
        }
        QueryParam p;
        if (!Decode(part.substr(0, eq), p.name) || !Decode(part.substr(eq + 1), p.value)) {
            error = "a broken percent escape";
            return false;
        }
        if (p.name.empty()) {
            error = "a parameter without a name";
            return false;
        }
        out.push_back(std::move(p));
        start = end + 1;
        if (end == raw.size()) break;
    }
    return true;
}

// More lenient than ParseQuery: a part without "=" or with an undecodable name is skipped. The
// first match decides, even if its value fails to decode.
bool FirstParam(std::string_view query, std::string_view name, std::string& value) {
    value.clear();
    std::string decoded;
    for (std::size_t start = 0; start < query.size();) {
        std::size_t end = query.find('&', start);
        if (end == std::string_view::npos) end = query.size();
        std::string_view part = query.substr(start, end - start);
        std::size_t eq = part.find('=');
        // Moved on before the test below, since "continue" would otherwise read the same part
        // forever.
        start = end + 1;
        if (eq == std::string_view::npos || !Decode(part.substr(0, eq), decoded) || decoded != name)
            continue;
        return Decode(part.substr(eq + 1), value);
    }
    return false;
}

const std::vector<std::string>& MetricPaths() {
    return KnownMetrics().paths;
}

const std::vector<std::string>& MetricNames() {
    return KnownMetrics().names;
}

bool ReadMetricRequest(std::string_view target, MetricRecord& out, std::string& error) {
    std::size_t q = target.find('?');
    std::string path(target.substr(0, q));
    const auto& paths = MetricPaths();
    if (std::find(paths.begin(), paths.end(), path) == paths.end()) {
        error = "not a metric path";
        return false;
    }
    out.path = path;
    out.query = q == std::string_view::npos ? std::string() : std::string(target.substr(q + 1));
    if (!ParseQuery(out.query, out.params, error)) return false;
    // These point into out.params, which must not change until the values are copied below.
    const QueryParam* metric = nullptr;
    const QueryParam* device = nullptr;
    for (const QueryParam& p : out.params) {
        // The first of repeated parameters wins, as in FirstParam.
        if (!metric && p.name == "metric") metric = &p;
        if (!device && p.name == ZelvaneSDK::AnalyticsKeys::DEVICE_ID) device = &p;
    }
    if (!metric) {
        error = "no metric named";
        return false;
    }
    const auto& names = MetricNames();
    if (std::find(names.begin(), names.end(), metric->value) == names.end()) {
        error = "an unknown metric";
        return false;
    }
    if (!device) {
        error = "no device_id";
        return false;
    }
    out.metric = metric->value;
    out.deviceId = device->value;
    return true;
}

}  // namespace tbserver
