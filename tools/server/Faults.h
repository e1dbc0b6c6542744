#pragma once
// Faults to try the game against, per endpoint: a slow answer, a share of 500s, a body cut short,
// or a named bad file served in place of the real one.
#include <array>
#include <atomic>
#include <optional>
#include <string>

namespace tbserver {

enum class Route { Levels, Metrics, Promo, Video };
constexpr std::size_t kRouteCount = 4;
// "levels", "metrics", "promo", "video".
const char* RouteName(Route route);
std::optional<Route> ParseRoute(const std::string& name);

struct RouteFaults {
    int slowMs = 0;
    double failShare = 0;
    bool cut = false;
    std::string badFile;
};

class Faults {
public:
    // "ROUTE=MS" (0..60000), "ROUTE=SHARE" (0..1), "ROUTE", "ROUTE=FILE". False, with the reason,
    // on anything else.
    bool AddSlow(const std::string& spec, std::string& error);
    bool AddFail(const std::string& spec, std::string& error);
    bool AddCut(const std::string& spec, std::string& error);
    bool AddBadFile(const std::string& spec, std::string& error);

    const RouteFaults& Of(Route route) const { return _faults[static_cast<std::size_t>(route)]; }
    // Counts a request of the route and says whether it fails; failures are spread evenly, so a
    // share of 0.25 fails every fourth request.
    bool NextFails(Route route);
    // One line naming every fault set, or empty.
    std::string Describe() const;

private:
    std::array<RouteFaults, kRouteCount> _faults{};
    std::array<std::atomic<long long>, kRouteCount> _counts{};
};

}  // namespace tbserver
