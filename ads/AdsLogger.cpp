/*
 * Writes each ad event to the engine log and then passes its names to one of three subscriber
 * lists. The LogEvent overload that is called picks the list, so a subscriber to one list does not
 * hear events logged through the other two.
 */
#include "ads/AdsLogger.h"

#include "engine/log/Log.h"

namespace AdsSystem {
namespace {

std::string Line(AD_SOURCE source, AD_TYPE type, AD_EVENT event) {
    return ToString(source) + ": " + ToString(type) + " : " + ToString(event);
}

}  // namespace

AdsEventHandler& AdsLogger::OnLogEvent() {
    // Created on first use and shared by all later calls, so subscribers may register before any
    // event is logged.
    static AdsEventHandler handlers;
    return handlers;
}

AdsEventHandlerWithPlacement& AdsLogger::OnLogEventWithPlacement() {
    static AdsEventHandlerWithPlacement handlers;
    return handlers;
}

AdsEventHandlerWithError& AdsLogger::OnLogEventWithErrorAndPlacement() {
    static AdsEventHandlerWithError handlers;
    return handlers;
}

void AdsLogger::LogEvent(AD_SOURCE source, AD_TYPE type, AD_EVENT event) {
    LocalLog(Line(source, type, event));
    OnLogEvent().Invoke(ToString(source), ToString(type), ToString(event));
}

void AdsLogger::LogEvent(AD_SOURCE source, AD_TYPE type, AD_EVENT event,
                         const std::string& placementId) {
    LocalLog(Line(source, type, event));
    // The placement goes to the subscribers only; the log line above does not show it.
    OnLogEventWithPlacement().Invoke(ToString(source), ToString(type), ToString(event),
                                     placementId);
}

void AdsLogger::LogEvent(AD_SOURCE source, AD_TYPE type, AD_EVENT event, const std::string& error,
                         const std::string& placementId) {
    // A failed Facebook interstitial with the error "no fill" is logged as "FB: INTER : FAILED =
    // no fill".
    LocalLog(Line(source, type, event) + " = " + error);
    OnLogEventWithErrorAndPlacement().Invoke(ToString(source), ToString(type), ToString(event),
                                             error, placementId);
}

void AdsLogger::LocalLog(const std::string& massage) {
    engine::Log::Info(massage);
}

}  // namespace AdsSystem
