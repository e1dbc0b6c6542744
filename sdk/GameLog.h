#pragma once
// The entry through which gameplay reports level events: each goes to the telemetry logger and
// leaves a "GAME LEVEL: " line on the engine log.
#include <cstdint>
#include <string>

namespace GameAnalytics {

enum class GAME_EVENT : int32_t { RESTART = 0, PASSLEVEL = 1 };

std::string ToString(GAME_EVENT event);

class GameLog {
public:
    // level: the displayed level number.
    static void LogLevelEvent(GAME_EVENT event, int level);
    static void LogLevelEvent(const std::string& event, int level);
    static void LocalLog(const std::string& massage);
};

}  // namespace GameAnalytics
