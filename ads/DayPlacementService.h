#pragma once
// Date-keyed placement tables that put the ids assigned to today in place of the iOS AdMob and
// Facebook ids. The tables come from the shipped data file "day_placements.json"; a day missing
// from a table falls back to its "default" entry.
#include <cstddef>
#include <map>
#include <string>

namespace ZelvaneSDK {

class DayPlacementService {
public:
    using Table = std::map<std::string, std::string>;
    static constexpr const char* kDataFile = "day_placements.json";
    // Six tables of a month's days are a few kilobytes; a larger file is refused unread.
    static constexpr std::size_t kMaxBytes = 256 * 1024;

    // Builds today's key and sets the six iOS ids from it. False (after one line) when the
    // tables could not be read, and nothing is changed.
    static bool Init();
    static std::string GetPlacement(const Table& _placements, const std::string& key);
    // Reads the tables from the shipped data file; false (after one line) if it is unusable,
    // and the tables are then left empty.
    static bool SetDayPlacement();
    // Same, from a given file (tests).
    static bool SetDayPlacement(const std::string& path);

    // "dd_MM_yy" of the local date now.
    static std::string DateKey();
    static const std::string& dateKey();

    static const Table& fb_inter();
    static const Table& ad_inter();
    static std::string fb_app_id();
    static std::string admob_app_id();

    static constexpr const char* _default = "default";
    static constexpr const char* RewardedType = "_rewarded";
    static constexpr const char* InterType = "_inter";
    static constexpr const char* BannerType = "_banner";
};

}  // namespace ZelvaneSDK
