#pragma once
// Counts runs ("SESSION_ALL") and runs of the day ("SESSION_DAY", with the day in
// "DAY_OF_SESSION"), and tracks this run's play time in 15-second intervals, reporting through
// SessionLogger: once when tracking starts and again after each completed interval, with
// numberDay counting up from 1. Reports of pause and ads before tracking starts are dropped.
#include <memory>

#include "session/IntervalTrackerController.h"

namespace SessionSystem {

class SessionContoller {
public:
    // Once per run: follows the game's pause and ad states.
    static void Init();
    // Once the gameplay scene is in place: counts the session and starts the interval tracker.
    static void StartTrackGamePlayEvent();

    // The stored run count; the first read of a run counts this run.
    static int SessionAll();
    // Runs of today; counts this run on its first call of the day.
    static int SessionDay();
    // 1 + the intervals completed in this run.
    static int NumberDay();

    static void PauseTracking();
    static void ResumeTracking();
    static void StopTracking();
    // The store was emptied ("Reset all"): this run stops counting, so that nothing of it is
    // written back and the next run starts as a first run.
    static void ForgetRun();

    static bool IsInited();
    // The tracker, once tracking has started.
    static IntervalTrackerController* Tracker();

private:
    static void SendEvent();
    static void OnGamePauseState(bool paused);
    static void OnAdShowState(bool state);
};

}  // namespace SessionSystem
