#pragma once
// The session tracker's event hub: the telemetry subscribes here, the tracker raises. Both events
// start with one do-nothing handler, so raising them never needs a check.
#include <string>
#include <string_view>

#include "engine/core/Event.h"

namespace SessionSystem {

class SessionLogger {
public:
    // sessionAll, sessionDay, numberDay as decimal texts.
    using LogEventHandler =
        engine::Event<const std::string&, const std::string&, const std::string&>;
    using LogRetentionEventHandler = engine::Event<>;

    static LogEventHandler OnLogEvent;
    static LogRetentionEventHandler OnLogRetentionEvent;

    static void LogRetentionEvent();
    // Writes "sessionAll=..&sessionDay=..&numberDay=.." to the engine log, then raises OnLogEvent.
    static void LogTimeEvent(int sessionAll, int sessionDay, int numberDay);
    // Engine log only.
    static void LogEvent(std::string_view e);
};

}  // namespace SessionSystem
