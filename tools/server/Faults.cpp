/*
 * Turns the fault options of the command line into settings per route, and decides which requests
 * fail. Each Add method splits its spec with Split, checks the value and only then writes the
 * route's slot, so a rejected option changes nothing and a later one for the same route replaces
 * the value. NextFails works from a running count per route, not from chance.
 */
#include "tools/server/Faults.h"

#include <charconv>
#include <cmath>
#include <filesystem>

namespace tbserver {
namespace {

bool Split(const std::string& spec, bool needsValue, Route& route, std::string& value,
           std::string& error) {
    // Only the first '=' separates, so a file path may contain more of them. Without one, find
    // gives npos and substr takes the whole spec as the name.
    std::size_t eq = spec.find('=');
    std::string name = spec.substr(0, eq);
    auto r = ParseRoute(name);
    if (!r) {
        error = "unknown endpoint '" + name + "' (levels, metrics, promo or video)";
        return false;
    }
    route = *r;
    value = eq == std::string::npos ? std::string() : spec.substr(eq + 1);
    if (needsValue && value.empty()) {
        error = "'" + spec + "' needs a value after '='";
        return false;
    }
    return true;
}

}  // namespace

const char* RouteName(Route route) {
    switch (route) {
        case Route::Levels:
            return "levels";
        case Route::Metrics:
            return "metrics";
        case Route::Promo:
            return "promo";
        case Route::Video:
            return "video";
    }
    return "?";
}

std::optional<Route> ParseRoute(const std::string& name) {
    // Compares with RouteName, so each spelling is kept in one place; a new route must join this
    // list and the one in Describe.
    for (Route r : {Route::Levels, Route::Metrics, Route::Promo, Route::Video})
        if (name == RouteName(r)) return r;
    return std::nullopt;
}

bool Faults::AddSlow(const std::string& spec, std::string& error) {
    Route r;
    std::string v;
    if (!Split(spec, true, r, v, error)) return false;
    int ms = -1;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), ms);
    // from_chars stops at the first character it can't use, so the end check is what rejects
    // "300ms".
    if (ec != std::errc() || end != v.data() + v.size() || ms < 0 || ms > 60000) {
        error = "--slow " + spec + ": milliseconds from 0 to 60000";
        return false;
    }
    _faults[static_cast<std::size_t>(r)].slowMs = ms;
    return true;
}

bool Faults::AddFail(const std::string& spec, std::string& error) {
    Route r;
    std::string v;
    if (!Split(spec, true, r, v, error)) return false;
    double share = -1;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), share);
    // Written as a negated range because from_chars accepts "nan", which fails both comparisons
    // and is refused this way.
    if (ec != std::errc() || end != v.data() + v.size() || !(share >= 0 && share <= 1)) {
        error = "--fail " + spec + ": a share from 0 to 1";
        return false;
    }
    _faults[static_cast<std::size_t>(r)].failShare = share;
    return true;
}

bool Faults::AddCut(const std::string& spec, std::string& error) {
    Route r;
    std::string v;
    if (!Split(spec, false, r, v, error)) return false;
    if (!v.empty()) {
        error = "--cut " + spec + ": just the endpoint's name";
        return false;
    }
    _faults[static_cast<std::size_t>(r)].cut = true;
    return true;
}

bool Faults::AddBadFile(const std::string& spec, std::string& error) {
    Route r;
    std::string v;
    if (!Split(spec, true, r, v, error)) return false;
    if (r == Route::Metrics) {
        error =
            "--bad-file: the metrics answer is not read by the game; use levels, promo or video";
        return false;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(v, ec)) {
        error = "--bad-file " + spec + ": no such file";
        return false;
    }
    _faults[static_cast<std::size_t>(r)].badFile = v;
    return true;
}

// Fails a request when the running total of shares passes a whole number, which spreads failures
// evenly. With 0.25, counts 0 to 2 reach 0.25, 0.5 and 0.75 and pass; count 3 reaches 1 and fails,
// so it is every fourth request. The atomic add gives simultaneous requests different counts.
bool Faults::NextFails(Route route) {
    std::size_t i = static_cast<std::size_t>(route);
    double share = _faults[i].failShare;
    if (share <= 0) return false;
    long long n = _counts[i].fetch_add(1);
    return std::floor(static_cast<double>(n + 1) * share) >
           std::floor(static_cast<double>(n) * share);
}

// Each fault adds a leading space and a closing semicolon; the result is empty when no fault is
// set.
std::string Faults::Describe() const {
    std::string out;
    for (Route r : {Route::Levels, Route::Metrics, Route::Promo, Route::Video}) {
        const RouteFaults& f = Of(r);
        std::string name = RouteName(r);
        if (f.slowMs > 0) out += " slow " + name + " " + std::to_string(f.slowMs) + " ms;";
        if (f.failShare > 0) out += " fail " + name + " " + std::to_string(f.failShare) + ";";
        if (f.cut) out += " cut " + name + ";";
        if (!f.badFile.empty()) out += " bad file for " + name + ";";
    }
    return out;
}

}  // namespace tbserver
