#pragma once
// Counts active play in intervals of whole game seconds on the engine's one-shot timer, so it
// stands still while the time scale is 0. Pauses (the game in the background, a full-screen ad)
// hold the current interval; on resume the rest of it is measured from the interval's stored
// start, pauses included. Tracking ends by itself once repeatCount x repeatTime reaches maxTime.
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "engine/time/Timer.h"
#include "session/DateTracker.h"

namespace SessionSystem {

class IntervalTrackerController {
public:
    IntervalTrackerController(std::string session, bool useAdsPause, bool useAppPause);
    ~IntervalTrackerController();
    IntervalTrackerController(const IntervalTrackerController&) = delete;
    IntervalTrackerController& operator=(const IntervalTrackerController&) = delete;

    void StartTrack();
    void PauseTrack();
    void ResumeTrack();
    // Also cancels a pending interval.
    void StopTrack();

    // The game paused or resumed.
    void OnTrackPause(bool paused);
    // A full-screen ad shown or gone.
    void OnAdsShown(bool shown);

    bool IsStarted() const { return _isStarted; }
    bool IsPaused() const { return _isPaused; }
    bool IsStoped() const { return _isStoped; }
    int RepeatCount() const { return _repeatCount; }
    bool HasPendingInterval() const { return _disposables && _disposables->Pending(); }

    // Raised when an interval completes.
    engine::Event<> OnInterval;

private:
    void StartFirstInterval();
    void StartIntervalTimer(int seconds);
    void CancelTimer();
    void IntervalEnded();

    std::string _session;
    bool _useAdsPause;
    bool _useAppPause;
    DateTracker _dateTracker;
    DateTracker _startTracker;
    DateTracker _pauseTracker;
    std::optional<engine::TimerHandle> _disposables;
    int _repeatCount = 0;
    int _repeatTimeSeconds = 15;
    int _maxTimeSeconds = 1200;
    bool _isStarted = false;
    bool _isPaused = false;
    bool _isStoped = false;
    bool _isShowAds = false;
};

}  // namespace SessionSystem
