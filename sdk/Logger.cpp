#include "sdk/Logger.h"

#include <exception>
#include <vector>

#include "ads/AdsLogger.h"
#include "base/RunScoped.h"
#include "crosspromo/CrossPromoLogger.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "rateus/RateUsLogger.h"
#include "sdk/LogErrorTracker.h"
#include "sdk/NativeBridge.h"
#include "sdk/ZelvaneMetricLogger.h"
#include "session/SessionLogger.h"

namespace ZelvaneSDK {
namespace {

using AdsSystem::AdsLogger;
using CrossPromoSystem::Log::CrossPromoLogger;
using RateUsSystem::RateUsLogger;
using SessionSystem::SessionLogger;

constexpr const char* kLevelKey = "LOG_LEVEL_CURRENT";

// The run's logger state. The hubs outlive a run, so a run's handlers leave with its state.
struct LoggerState {
    engine::JavaRef _currentActivity;
    engine::JavaRef _logger;
    std::string ClassPath;
    bool Enabled = false;
    bool subscribed = false;
    engine::Subscription adError, adPlacement, cross, tracker, rateUs, session, retention;
};

LoggerState& S() {
    return RunScoped<LoggerState>::Get();
}

enum class Route { Plugin, Http, None };

// Asked anew for each event, so switching Enabled off stops forwarding at once even though the
// handlers stay subscribed. The switch is tested before the platform.
Route RouteNow() {
    if (!S().Enabled) return Route::None;
    return engine::Platform::IsAndroid() ? Route::Plugin : Route::Http;
}

// One forward; whatever goes wrong in it stays in it.
template <class F>
void Contained(const char* what, F&& forward) {
    // The first catch can quote the exception's text; the second covers thrown values of other
    // types, which offer no what().
    try {
        forward();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("Telemetry ") + what + " failed: " + e.what());
    } catch (...) {
        engine::Log::Error(std::string("Telemetry ") + what + " failed");
    }
}

// The target is the object Init made. The answer is dropped, as a failed call has already been
// logged by NativeBridge.
void CallPlugin(const std::string& method, engine::JavaArgs args) {
    NativeBridge::CallStatic(S()._logger, method, args);
}

}  // namespace

const std::string& Logger::ClassPath() {
    return S().ClassPath;
}
void Logger::SetClassPath(std::string classPath) {
    S().ClassPath = std::move(classPath);
}
bool Logger::Enabled() {
    return S().Enabled;
}
void Logger::SetEnabled(bool enabled) {
    S().Enabled = enabled;
}

int Logger::_currentLevel() {
    return engine::Prefs::GetInt(kLevelKey, 1);
}
void Logger::_setCurrentLevel(int level) {
    if (!engine::Prefs::SetInt(kLevelKey, level))
        engine::Log::Error("Current level " + std::to_string(level) + " could not be stored");
}

void Logger::Init() {
    LoggerState& s = S();
    if (engine::Platform::IsAndroid()) {
        s._currentActivity = NativeBridge::CurrentActivity();
        s._logger = NativeBridge::NewObject(s.ClassPath + ".helper.Logger");
    }
    if (!s.Enabled || s.subscribed) return;
    s.subscribed = true;
    s.adError = AdsLogger::OnLogEventWithErrorAndPlacement().Subscribe(
        [](std::string src, std::string type, std::string event, std::string error,
           std::string placement) {
            LogAdErrorAndPlacementEvent(src, type, event, error, placement);
        });
    s.adPlacement = AdsLogger::OnLogEventWithPlacement().Subscribe(
        [](std::string src, std::string type, std::string event, std::string placement) {
            LogAdWithPlacementEvent(src, type, event, placement);
        });
    s.cross = CrossPromoLogger::OnLogTypedEventWithAppName().Subscribe(
        [](std::string type, std::string event, std::string appName) {
            LogCrossEvent(type, event, appName);
        });
    // Asking for the tracker is what creates it.
    if (LogErrorTracker* tracker = LogErrorTracker::Instance()) {
        s.tracker = tracker->OnLogError.Subscribe(
            [](std::string type, std::string condition, std::string stackTrace) {
                LogErrorEvent(type, condition, stackTrace);
            });
    }
    s.rateUs =
        RateUsLogger::OnLogEvent.Subscribe([](const std::string& e) { LogGameActionEvent(e); });
    s.session = SessionLogger::OnLogEvent.Subscribe(
        [](const std::string& all, const std::string& day, const std::string& number) {
            LogSessionEvent(all, day, number);
        });
    s.retention = SessionLogger::OnLogRetentionEvent.Subscribe([] { LogGameRetentionEvent(); });
}

void Logger::LogSessionEvent(const std::string& a, const std::string& b, const std::string& c) {
    Contained("session event", [&] {
        switch (RouteNow()) {
            case Route::Plugin:
                CallPlugin("logSessionEvent", {S()._currentActivity, a, b, c});
                break;
            case Route::Http:
                ZelvaneMetricLogger::LogSessionEvent(a, b, c);
                break;
            case Route::None:
                break;
        }
    });
}

void Logger::LogGameRetentionEvent() {
    Contained("retention event", [&] {
        if (RouteNow() == Route::Plugin) CallPlugin("logGameRetention", {S()._currentActivity});
    });
}

void Logger::LogAdErrorAndPlacementEvent(const std::string& s, const std::string& t,
                                         const std::string& e, const std::string& m,
                                         const std::string& p) {
    // The plug-in receives the texts as one list in which position carries the meaning: here the
    // message is at index 3 and the placement at index 4.
    Contained("ad event", [&] {
        switch (RouteNow()) {
            case Route::Plugin:
                CallPlugin("logAdEvent",
                           {S()._currentActivity, std::vector<std::string>{s, t, e, m, p}});
                break;
            case Route::Http:
                ZelvaneMetricLogger::LogAdEvent(s, t, e, m, p);
                break;
            case Route::None:
                break;
        }
    });
}

void Logger::LogAdWithPlacementEvent(const std::string& s, const std::string& t,
                                     const std::string& e, const std::string& p) {
    // Uses the same plug-in method as the five-text form, but without a message the placement
    // moves up to index 3 and the list has four entries.
    Contained("ad event", [&] {
        switch (RouteNow()) {
            case Route::Plugin:
                CallPlugin("logAdEvent",
                           {S()._currentActivity, std::vector<std::string>{s, t, e, p}});
                break;
            case Route::Http:
                ZelvaneMetricLogger::LogAdEvent(s, t, e, p);
                break;
            case Route::None:
                break;
        }
    });
}

void Logger::LogLevelEvent(const std::string& gameEvent, int level) {
    Contained("level event", [&] {
        // Stored before the route is chosen, so the level is kept even while Enabled is off, and a
        // later cross-promotion event reports it: after LogLevelEvent("PASSLEVEL", 7),
        // LogCrossEvent sends 7. A failed write is logged and the event still goes out.
        _setCurrentLevel(level);
        switch (RouteNow()) {
            case Route::Plugin:
                // The level comes before the event name here and in the HTTP call, the reverse of
                // this method's own parameters.
                CallPlugin("logLevelEvent", {S()._currentActivity, level, gameEvent});
                break;
            case Route::Http:
                ZelvaneMetricLogger::LogLevelEvent(level, gameEvent);
                break;
            case Route::None:
                break;
        }
    });
}

void Logger::LogGameActionEvent(const std::string& action) {
    Contained("game event", [&] {
        switch (RouteNow()) {
            case Route::Plugin:
                CallPlugin("logGameEvent", {S()._currentActivity, action});
                break;
            case Route::Http:
                ZelvaneMetricLogger::LogGameEvent(action);
                break;
            case Route::None:
                break;
        }
    });
}

void Logger::LogCrossEvent(const std::string& type, const std::string& cross_event,
                           const std::string& appName) {
    Contained("cross-promotion event", [&] {
        // The level is read from the preferences only when the plug-in route is taken.
        if (RouteNow() == Route::Plugin)
            CallPlugin("logCrossPromoEvent",
                       {S()._currentActivity, type, cross_event, appName, _currentLevel()});
    });
}

void Logger::LogErrorEvent(const std::string& type, const std::string& error,
                           const std::string& stackTrace) {
    Contained("error event", [&] {
        // Errors and exceptions share one plug-in method and one HTTP call; only the type text,
        // "ERROR" or "EXCEPTION" from the tracker, separates them.
        switch (RouteNow()) {
            case Route::Plugin:
                CallPlugin("logUnityCrash", {S()._currentActivity, type, error, stackTrace});
                break;
            case Route::Http:
                ZelvaneMetricLogger::LogCrashEvent(type, error, stackTrace);
                break;
            case Route::None:
                break;
        }
    });
}

void Logger::LogFacebookEvent(const std::string& action) {
    Contained("facebook event", [&] {
        // Unlike the other plug-in calls, this one passes no activity, only the action.
        if (RouteNow() == Route::Plugin) CallPlugin("logFacebookEvent", {action});
    });
}

void Logger::LogFpsEvent(int fps) {
    Contained("fps event", [&] {
        if (RouteNow() == Route::Plugin) CallPlugin("logFps", {S()._currentActivity, fps});
    });
}

}  // namespace ZelvaneSDK
