/*
 * Combines pause, focus and ad reports into a pause state and an ad state. Pause and focus meet in
 * RecomputePause, ad reports set _showAd, and both routes end in TrackAddSession.
 */
#include "session/ApplicationStates.h"

namespace SessionSystem {

void ApplicationStates::OnApplicationPause(bool pauseStatus) {
    _paused = pauseStatus;
    RecomputePause();
}

void ApplicationStates::OnApplicationFocus(bool hasFocus) {
    _focused = hasFocus;
    RecomputePause();
}

void ApplicationStates::RecomputePause() {
    bool next;
    if (_paused) {
        if (_focused || _gamePaused) return;
        next = true;
    } else {
        if (!_focused || !_gamePaused) return;
        next = false;
    }
    // Stored before the event is raised, so a handler asking IsGamePaused sees the new state.
    _gamePaused = next;
    OnGamePauseStateChanged.Invoke(next);
    TrackAddSession();
}

void ApplicationStates::OnShowAd() {
    if (_showAd) return;
    _showAd = true;
    TrackAddSession();
}

void ApplicationStates::OnCloseAd() {
    if (!_showAd) return;
    _showAd = false;
    TrackAddSession();
}

void ApplicationStates::TrackAddSession() {
    if (_gamePaused) {
        // An ad closed during the pause ends here; the false event waits until the game runs
        // again.
        if (!_showAd) return;
        _trackAdShowing = true;
        OnAdShowStateChanged.Invoke(true);
    } else if (_trackAdShowing) {
        _trackAdShowing = false;
        OnAdShowStateChanged.Invoke(false);
    }
}

}  // namespace SessionSystem
