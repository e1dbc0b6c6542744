/*
 * Writes each cross-promotion event to the engine log and then raises it as texts on one of four
 * events. The overload called decides which one: a call with an app name reaches only
 * OnLogTypedEventWithAppName, and a call without one never does.
 */
#include "crosspromo/CrossPromoLogger.h"

#include "engine/log/Log.h"

namespace CrossPromoSystem::Log {
namespace {

template <class E>
E& WithNoOp(E& event) {
    event.Add([](auto&&...) {});
    return event;
}

}  // namespace

engine::Event<std::string>& CrossPromoLogger::OnLogEvent() {
    static engine::Event<std::string> event;
    // This second static runs WithNoOp on the first call only; without it each call would add one
    // more empty handler.
    static auto& ready = WithNoOp(event);
    return ready;
}

engine::Event<std::string, std::string>& CrossPromoLogger::OnLogTypedEvent() {
    static engine::Event<std::string, std::string> event;
    static auto& ready = WithNoOp(event);
    return ready;
}

engine::Event<std::string, std::string, std::string>&
CrossPromoLogger::OnLogTypedEventWithAppName() {
    static engine::Event<std::string, std::string, std::string> event;
    static auto& ready = WithNoOp(event);
    return ready;
}

engine::Event<std::string, std::string>& CrossPromoLogger::OnLogTypedWithError() {
    static engine::Event<std::string, std::string> event;
    static auto& ready = WithNoOp(event);
    return ready;
}

void CrossPromoLogger::LogEvent(CROSS_EVENT event) {
    LocalLog("CROSS PROM: " + ToString(event));
    OnLogEvent().Invoke(ToString(event));
}

void CrossPromoLogger::LogEvent(CROSS_TYPE type, CROSS_EVENT event) {
    LocalLog("CROSS PROM: " + ToString(type) + ": " + ToString(event));
    OnLogTypedEvent().Invoke(ToString(type), ToString(event));
}

// INTER, CLICKED and "Foo" give the line "CROSS PROM: INTER: CLICKED: Foo" and raise the event
// with those three texts.
void CrossPromoLogger::LogEvent(CROSS_TYPE type, CROSS_EVENT event, const std::string& appName) {
    LocalLog("CROSS PROM: " + ToString(type) + ": " + ToString(event) + ": " + appName);
    OnLogTypedEventWithAppName().Invoke(ToString(type), ToString(event), appName);
}

void CrossPromoLogger::LogErrorEvent(CROSS_TYPE type, const std::string& error) {
    LocalLog("CROSS PROM: " + ToString(type) + ": ERROR: " + error);
    OnLogTypedWithError().Invoke(ToString(type), error);
}

void CrossPromoLogger::LocalLog(const std::string& massage) {
    // The engine:: is needed, since a bare Log here names this namespace.
    engine::Log::Info(massage);
}

}  // namespace CrossPromoSystem::Log
