#pragma once
// The ad event log. Every adapter reports here what happens to its ads: one engine-log line per
// event ("ADMOB: REWARDED : LOADED"), then the matching handler list gets the names as texts.
// The telemetry logger listens to the placement and error lists only.
#include <string>

#include "ads/AdsEnums.h"
#include "ads/SharedEvent.h"

namespace AdsSystem {

using AdsEventHandler = SharedEvent<std::string, std::string, std::string>;
// source, type, event, placementId
using AdsEventHandlerWithPlacement =
    SharedEvent<std::string, std::string, std::string, std::string>;
// source, type, event, error, placementId
using AdsEventHandlerWithError =
    SharedEvent<std::string, std::string, std::string, std::string, std::string>;

class AdsLogger {
public:
    static void LogEvent(AD_SOURCE source, AD_TYPE type, AD_EVENT event);
    // placementId: the ad unit or placement the adapter last requested; may be empty.
    static void LogEvent(AD_SOURCE source, AD_TYPE type, AD_EVENT event,
                         const std::string& placementId);
    // error: the network's error text.
    static void LogEvent(AD_SOURCE source, AD_TYPE type, AD_EVENT event, const std::string& error,
                         const std::string& placementId);
    static void LocalLog(const std::string& massage);

    static AdsEventHandler& OnLogEvent();
    static AdsEventHandlerWithPlacement& OnLogEventWithPlacement();
    static AdsEventHandlerWithError& OnLogEventWithErrorAndPlacement();
};

}  // namespace AdsSystem
