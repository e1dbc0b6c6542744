#pragma once
// The single sink of the game's telemetry. Init subscribes it to the event hubs (ads, cross
// promotion, errors, rate-us, sessions); each event then goes to the native plug-in on Android
// or to the HTTP metrics elsewhere, and nowhere while Enabled is off. A failing forward logs one
// error line; the hub's other subscribers and the code that raised the event carry on.
#include <string>

namespace ZelvaneSDK {

class Logger {
public:
    // Run once by Zelvane.Init. On Android it takes the activity and the plug-in's logger object
    // whether or not Enabled is set; it subscribes only when Enabled is set.
    static void Init();

    static void LogSessionEvent(const std::string& sessionAllParam,
                                const std::string& sessionDayParam,
                                const std::string& numberDayParam);
    // Android only.
    static void LogGameRetentionEvent();
    static void LogAdErrorAndPlacementEvent(const std::string& source, const std::string& adType,
                                            const std::string& adEvent,
                                            const std::string& eventMessage,
                                            const std::string& placementId);
    static void LogAdWithPlacementEvent(const std::string& source, const std::string& adType,
                                        const std::string& adEvent, const std::string& placementId);
    // Stores the level as the current one on every platform, then forwards.
    static void LogLevelEvent(const std::string& gameEvent, int level);
    static void LogGameActionEvent(const std::string& action);
    // Android only; carries the current level.
    static void LogCrossEvent(const std::string& type, const std::string& cross_event,
                              const std::string& appName);
    static void LogErrorEvent(const std::string& type, const std::string& error,
                              const std::string& stackTrace);
    // Android only; nothing in the game calls these two.
    static void LogFacebookEvent(const std::string& action);
    static void LogFpsEvent(int fps);

    static const std::string& ClassPath();
    static void SetClassPath(std::string classPath);
    static bool Enabled();
    static void SetEnabled(bool enabled);

private:
    // "LOG_LEVEL_CURRENT", 1 when never set.
    static int _currentLevel();
    static void _setCurrentLevel(int level);
};

}  // namespace ZelvaneSDK
