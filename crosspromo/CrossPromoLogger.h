#pragma once
// The cross-promotion event log: one engine-log line per event ("CROSS PROM: INTER: SHOWED"),
// then the matching event with the names as texts. Each event starts with a do-nothing handler.
// Main thread only.
#include <string>

#include "crosspromo/CrossPromoEnums.h"
#include "engine/core/Event.h"

namespace CrossPromoSystem::Log {

class CrossPromoLogger {
public:
    static void LogEvent(CROSS_EVENT event);
    static void LogEvent(CROSS_TYPE type, CROSS_EVENT event);
    static void LogEvent(CROSS_TYPE type, CROSS_EVENT event, const std::string& appName);
    static void LogErrorEvent(CROSS_TYPE type, const std::string& error);
    static void LocalLog(const std::string& massage);

    // (event)
    static engine::Event<std::string>& OnLogEvent();
    // (type, event)
    static engine::Event<std::string, std::string>& OnLogTypedEvent();
    // (type, event, appName): the only form the telemetry forwards.
    static engine::Event<std::string, std::string, std::string>& OnLogTypedEventWithAppName();
    // (type, error)
    static engine::Event<std::string, std::string>& OnLogTypedWithError();
};

}  // namespace CrossPromoSystem::Log
