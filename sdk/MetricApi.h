#pragma once
// The metrics endpoint: its base address (the setting [endpoints] metrics) and the paths of the
// event kinds, each already carrying its metric name and value 1.
#include <string>

namespace engine {
class Settings;
}  // namespace engine

namespace ZelvaneSDK {

class MetricApi {
public:
    // Scheme and host without a trailing slash; empty when the endpoint is not configured.
    static std::string BaseUrl();
    // Refuses a settings file whose [endpoints] metrics is not a base address.
    static void AddSettingsChecks(engine::Settings& settings);

    static constexpr const char* AdEvents = "/602?metric=AdEventsTracking&value=1";
    static constexpr const char* GameEvent = "/602?metric=InGameEvents&value=1";
    // Nothing is sent here: cross-promotion events go to the plug-in only.
    static constexpr const char* CrossPromo = "/602?metric=CrossPromo&value=1";
    static constexpr const char* Crash = "/602?metric=crashes&value=1";
    static constexpr const char* Session = "/602?metric=SESSIONS_15&value=1";
};

}  // namespace ZelvaneSDK
