/*
 * Passes the session tracker's reports to subscribers as events and writes the time reports and
 * plain messages to the engine log.
 */
#include "session/SessionLogger.h"

#include "engine/log/Log.h"

namespace SessionSystem {
namespace {

// The handler takes arguments of any number and type, so one helper serves both event types.
template <class E>
E WithNoOpHandler() {
    E e;
    e.Add([](auto&&...) {});
    return e;
}

}  // namespace

// Set up at run time, so static initialisers in other source files cannot rely on these events
// being ready.
SessionLogger::LogEventHandler SessionLogger::OnLogEvent =
    WithNoOpHandler<SessionLogger::LogEventHandler>();
SessionLogger::LogRetentionEventHandler SessionLogger::OnLogRetentionEvent =
    WithNoOpHandler<SessionLogger::LogRetentionEventHandler>();

void SessionLogger::LogRetentionEvent() {
    OnLogRetentionEvent.Invoke();
}

void SessionLogger::LogTimeEvent(int sessionAll, int sessionDay, int numberDay) {
    const std::string all = std::to_string(sessionAll);
    const std::string day = std::to_string(sessionDay);
    const std::string number = std::to_string(numberDay);
    engine::Log::Info("sessionAll=" + all + "&sessionDay=" + day + "&numberDay=" + number);
    OnLogEvent.Invoke(all, day, number);
}

void SessionLogger::LogEvent(std::string_view e) {
    engine::Log::Info(e);
}

}  // namespace SessionSystem
