/*
 * Runs a chain of one-shot timers: a completed interval raises OnInterval and arms the next, until
 * the time limit stops the chain. The state flags make a repeated start, pause, resume or stop do
 * nothing. A pause cancels the timer, and a resume arms a new one for the remainder, worked out
 * from moments stored through DateTracker rather than from the timer.
 */
#include "session/IntervalTrackerController.h"

#include <cstdint>
#include <memory>
#include <utility>

#include "engine/core/Saturating.h"
#include "session/SessionLogger.h"

namespace SessionSystem {

IntervalTrackerController::IntervalTrackerController(std::string session, bool useAdsPause,
                                                     bool useAppPause)
    : _session(std::move(session)),
      _useAdsPause(useAdsPause),
      _useAppPause(useAppPause),
      _dateTracker("date_" + _session),
      _startTracker("start_" + _session),
      _pauseTracker("pause_" + _session) {}

// The timer callback holds a raw this, so a pending one must be cancelled before the object goes.
IntervalTrackerController::~IntervalTrackerController() {
    CancelTimer();
}

void IntervalTrackerController::StartTrack() {
    if (_isStarted) return;
    _isStoped = false;
    _isStarted = true;
    _isPaused = false;
    _dateTracker.SetStartTime();
    StartFirstInterval();
    SessionLogger::LogEvent("START_TRACKING");
}

void IntervalTrackerController::StartFirstInterval() {
    _repeatCount = 0;
    _startTracker.SetStartTime();
    CancelTimer();
    StartIntervalTimer(_repeatTimeSeconds);
}

void IntervalTrackerController::PauseTrack() {
    if (_isPaused || !_isStarted) return;
    _isPaused = true;
    _pauseTracker.SetStartTime();
    CancelTimer();
    SessionLogger::LogEvent("PAUSE_TRACKING");
}

void IntervalTrackerController::ResumeTrack() {
    if (!_isPaused || !_isStarted) return;
    _isPaused = false;
    const TimeSpan elapsed = _pauseTracker.StartTime() - _startTracker.StartTime();
    // The fraction is dropped: an interval begun at 12:00:00 and paused at 12:00:06.9 counts 6 s,
    // leaving 15 - 6 = 9.
    const int64_t elapsedSeconds = elapsed.count() / DateTime::kTicksPerSecond;
    const int remaining = static_cast<int>(_repeatTimeSeconds - elapsedSeconds);
    StartIntervalTimer(remaining);
    SessionLogger::LogEvent("RESUME_TRACKING " + std::to_string(remaining));
}

void IntervalTrackerController::StopTrack() {
    if (_isStoped || !_isStarted) return;
    _isStarted = false;
    _isPaused = false;
    _isStoped = true;
    CancelTimer();
    SessionLogger::LogEvent("STOP_TRACKING");
}

void IntervalTrackerController::OnTrackPause(bool paused) {
    if (!_useAppPause) return;
    if (!_useAdsPause && _isShowAds) return;
    if (paused)
        PauseTrack();
    else
        ResumeTrack();
}

void IntervalTrackerController::OnAdsShown(bool shown) {
    // Recorded even when ads do not pause the tracking, because OnTrackPause then needs it to
    // ignore game pauses reported during an ad.
    _isShowAds = shown;
    if (!_useAdsPause) return;
    if (shown)
        PauseTrack();
    else
        ResumeTrack();
}

void IntervalTrackerController::StartIntervalTimer(int seconds) {
    _disposables = engine::Timer::After(seconds, [this] { IntervalEnded(); });
}

void IntervalTrackerController::CancelTimer() {
    if (_disposables) _disposables->Cancel();
    _disposables.reset();
}

void IntervalTrackerController::IntervalEnded() {
    _repeatCount = engine::SaturatingAdd(_repeatCount, 1);
    OnInterval.Invoke();
    // A handler may have paused or stopped the tracking; the next interval is then not due.
    if (!_isStarted || _isPaused) return;
    // With 15 s and 1,200 s, the 79th interval gives 1,185 and arms another, while the 80th gives
    // 1,200 and stops. The product is 64-bit because a saturated count times 15 overflows an int.
    if (static_cast<int64_t>(_repeatCount) * _repeatTimeSeconds < _maxTimeSeconds) {
        CancelTimer();
        _startTracker.SetStartTime();
        StartIntervalTimer(_repeatTimeSeconds);
    } else {
        StopTrack();
        CancelTimer();
    }
}

}  // namespace SessionSystem
