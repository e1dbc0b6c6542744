#pragma once
// The rate-us prompt's event hub: the telemetry subscribes to OnLogEvent. It starts with one
// do-nothing handler, so raising it never needs a check.
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace RateUsSystem {

class RateUsLogger {
public:
    // The event text, such as "RATE_5_STARS".
    using LogEventHandler = engine::Event<const std::string&>;

    static LogEventHandler OnLogEvent;

    // Writes "RATE US: " + event to the engine log, then raises OnLogEvent(event).
    static void LogEvent(std::string_view event);
};

}  // namespace RateUsSystem
