#pragma once
// How a stand-in ad network behaves, from its settings table ([standins.admob],
// [standins.facebook]). The defaults fill nearly every request within a second or two.
#include <string>

namespace engine {
class Settings;
}

namespace standins {

enum class AdNetwork { AdMob, Facebook };

struct AdNetworkSettings {
    double fillRate = 0.95;  // share of loads that fill, 0..1
    double latency = 0.8;    // seconds from load to its report
    double jitter = 0.6;     // up to this many seconds more, drawn per load
    std::string failureText = "No fill";
    bool failWhileShowing = false;   // a shown full-screen ad breaks off with an error
    double rewardRefusedRate = 0.0;  // share of watched videos whose reward is refused, 0..1
    double videoSeconds = 6.0;       // length of the test video
    double closeDelay = 2.5;         // seconds before an interstitial's close control shows
    double bannerRefresh = 0.0;      // seconds between refreshes of a shown banner; 0: never

    // The table of one network ("standins.admob"); a missing key keeps the default. Returns
    // false with a message naming the key when a value is out of range; out is then unchanged.
    static bool FromSettings(const engine::Settings& settings, const std::string& table,
                             AdNetworkSettings& out, std::string& error);
    static const char* TableOf(AdNetwork network);
};

// Both tables, checked at start: false with a message naming the first bad key.
bool ValidateAdNetworkSettings(const engine::Settings& settings, std::string& error);

}  // namespace standins
