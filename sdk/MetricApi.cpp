/*
 * Registers the check of the metrics address and reads that address from the current settings at
 * each call.
 */
#include "sdk/MetricApi.h"

#include "engine/platform/Settings.h"

namespace ZelvaneSDK {

void MetricApi::AddSettingsChecks(engine::Settings& settings) {
    settings.AddCheck("endpoints.metrics", [](const engine::Settings& s, std::string& error) {
        return s.ExpectBaseAddress("endpoints.metrics", error);
    });
}

std::string MetricApi::BaseUrl() {
    // Trailing slashes are stripped below because the paths begin with one; an empty address
    // passes through unchanged.
    std::string url = engine::Settings::Current().GetString("endpoints.metrics");
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}

}  // namespace ZelvaneSDK
