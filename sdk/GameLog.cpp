/*
 * Turns a level event into text, forwards it to the telemetry logger and then writes the same
 * event to the engine log; the enum overload only converts and delegates.
 */
#include "sdk/GameLog.h"

#include "engine/log/Log.h"
#include "sdk/Logger.h"

namespace GameAnalytics {

std::string ToString(GAME_EVENT event) {
    switch (event) {
        case GAME_EVENT::RESTART:
            return "RESTART";
        case GAME_EVENT::PASSLEVEL:
            return "PASSLEVEL";
    }
    // A value without a name prints as its number: 7 gives "7".
    return std::to_string(static_cast<int32_t>(event));
}

void GameLog::LogLevelEvent(GAME_EVENT event, int level) {
    LogLevelEvent(ToString(event), level);
}

void GameLog::LogLevelEvent(const std::string& event, int level) {
    ZelvaneSDK::Logger::LogLevelEvent(event, level);
    LocalLog("GAME LEVEL: " + event + ": " + std::to_string(level));
}

void GameLog::LocalLog(const std::string& massage) {
    engine::Log::Info(massage);
}

}  // namespace GameAnalytics
