/*
 * Writes each rate-us event to the engine log first, then passes the same text to the subscribers
 * of OnLogEvent.
 */
#include "rateus/RateUsLogger.h"

#include "engine/log/Log.h"

namespace RateUsSystem {
namespace {

RateUsLogger::LogEventHandler WithNoOpHandler() {
    RateUsLogger::LogEventHandler e;
    e.Add([](const std::string&) {});
    return e;
}

}  // namespace

RateUsLogger::LogEventHandler RateUsLogger::OnLogEvent = WithNoOpHandler();

void RateUsLogger::LogEvent(std::string_view event) {
    // The handlers take a std::string reference, so the view is copied into a string that lives
    // through the whole call.
    const std::string text(event);
    engine::Log::Info("RATE US: " + text);
    OnLogEvent.Invoke(text);
}

}  // namespace RateUsSystem
