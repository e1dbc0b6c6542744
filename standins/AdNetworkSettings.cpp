/*
 * Turns one ad network's settings table into an AdNetworkSettings, checking type and range key by
 * key. The values gather in a copy that replaces the caller's struct only after the last key
 * passes. The start-up check runs the same reading on throwaway structs filled with the defaults
 * and keeps nothing but the verdict and the message.
 */
#include "standins/AdNetworkSettings.h"

#include <cmath>

#include "engine/platform/Settings.h"

namespace standins {
namespace {

// Reads a number in [lo, hi] when the key is there.
bool Number(const engine::Settings& s, const std::string& key, double lo, double hi, double& out,
            std::string& error) {
    // A missing key succeeds and leaves out alone, so the value already there stands.
    if (!s.Has(key)) return true;
    const engine::SettingType type = s.TypeOf(key);
    // Integers pass too, so a table may say 1 where 1.0 is meant.
    if (type != engine::SettingType::Float && type != engine::SettingType::Integer) {
        error = key + ": a number is expected";
        return false;
    }
    const double v = s.GetFloat(key, out);
    // NaN compares false with both bounds, so only isfinite stops it. The bounds themselves are
    // allowed: a fill_rate of 1 passes, 1.2 fails.
    if (!std::isfinite(v) || v < lo || v > hi) {
        error = key + ": " + std::to_string(v) + " is out of range (" + std::to_string(lo) +
                " to " + std::to_string(hi) + ")";
        return false;
    }
    out = v;
    return true;
}

}  // namespace

const char* AdNetworkSettings::TableOf(AdNetwork network) {
    return network == AdNetwork::AdMob ? "standins.admob" : "standins.facebook";
}

bool AdNetworkSettings::FromSettings(const engine::Settings& s, const std::string& table,
                                     AdNetworkSettings& out, std::string& error) {
    AdNetworkSettings next = out;
    const std::string p = table + ".";
    // A day is the longest wait that still means something to a test or a player.
    constexpr double kDay = 86400;
    // The chain stops at the first bad key, so error names that one and later keys go unread.
    if (!Number(s, p + "fill_rate", 0, 1, next.fillRate, error) ||
        !Number(s, p + "latency", 0, kDay, next.latency, error) ||
        !Number(s, p + "jitter", 0, kDay, next.jitter, error) ||
        !Number(s, p + "reward_refused_rate", 0, 1, next.rewardRefusedRate, error) ||
        !Number(s, p + "video_seconds", 0, kDay, next.videoSeconds, error) ||
        !Number(s, p + "close_delay", 0, kDay, next.closeDelay, error) ||
        !Number(s, p + "banner_refresh", 0, kDay, next.bannerRefresh, error))
        return false;
    const std::string failure = p + "failure_text";
    if (s.Has(failure)) {
        if (s.TypeOf(failure) != engine::SettingType::String) {
            error = failure + ": a string is expected";
            return false;
        }
        next.failureText = s.GetString(failure);
    }
    const std::string fails = p + "fail_while_showing";
    if (s.Has(fails)) {
        if (s.TypeOf(fails) != engine::SettingType::Boolean) {
            error = fails + ": true or false is expected";
            return false;
        }
        next.failWhileShowing = s.GetBool(fails);
    }
    out = next;
    return true;
}

bool ValidateAdNetworkSettings(const engine::Settings& settings, std::string& error) {
    for (AdNetwork n : {AdNetwork::AdMob, AdNetwork::Facebook}) {
        // A fresh probe per network keeps the first table's values out of the second.
        AdNetworkSettings probe;
        if (!AdNetworkSettings::FromSettings(settings, AdNetworkSettings::TableOf(n), probe, error))
            return false;
    }
    return true;
}

}  // namespace standins
