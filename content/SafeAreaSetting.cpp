/*
 * Reads the four safe insets either from the settings table of a platform or from a
 * comma-separated text. Both ways apply the same range check and write the result only after all
 * four values have passed, so on failure the caller's insets keep their old values and the error
 * text says why.
 */
#include "content/SafeAreaSetting.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "engine/platform/Settings.h"

namespace content {

namespace {

// The limit is a float, and 0.4f widened to double is slightly above 0.4, so a value of exactly
// 0.4 passes. Infinity and NaN are refused.
bool InRange(double v) {
    return std::isfinite(v) && v >= 0 && v <= kMaxSafeInset;
}

}  // namespace

bool SafeAreaFromSettings(const engine::Settings& settings, std::string_view platform,
                          engine::SafeInsets& out, std::string& error) {
    const std::string table = "safe_area." + std::string(platform);
    const char* names[] = {"top", "bottom", "left", "right"};
    engine::SafeInsets read;
    float* targets[] = {&read.top, &read.bottom, &read.left, &read.right};
    for (int i = 0; i < 4; ++i) {
        const std::string key = table + "." + names[i];
        const engine::SettingType type = settings.TypeOf(key);
        // The type is checked before reading, because the default of 0 is in range and would hide
        // a missing key. Integers are accepted so that a plain 0 works.
        if (type != engine::SettingType::Float && type != engine::SettingType::Integer) {
            error = key + ": expected a number from 0 to 0.4";
            return false;
        }
        const double v = settings.GetFloat(key, 0);
        if (!InRange(v)) {
            error = key + ": expected a number from 0 to 0.4";
            return false;
        }
        *targets[i] = static_cast<float>(v);
    }
    out = read;
    return true;
}

bool ParseSafeArea(std::string_view text, engine::SafeInsets& out, std::string& error) {
    std::vector<double> values;
    size_t start = 0;
    // Using <= lets a trailing comma yield an empty part, so "0,0,0," is refused as not a number.
    // Reading stops after a fifth value, which is enough to fail the count below.
    while (start <= text.size() && values.size() <= 4) {
        const size_t comma = text.find(',', start);
        std::string_view part = text.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
        double v = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), v);
        // The whole part has to be consumed, so "0.1x" is refused.
        if (part.empty() || ec != std::errc() || end != part.data() + part.size()) {
            error = "--safe-area: \"" + std::string(part) + "\" is not a number";
            return false;
        }
        values.push_back(v);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    if (values.size() != 4) {
        error = "--safe-area: expected four numbers T,B,L,R";
        return false;
    }
    for (double v : values)
        if (!InRange(v)) {
            error = "--safe-area: each inset is a fraction of the screen from 0 to 0.4";
            return false;
        }
    out = {static_cast<float>(values[0]), static_cast<float>(values[1]),
           static_cast<float>(values[2]), static_cast<float>(values[3])};
    return true;
}

}  // namespace content
