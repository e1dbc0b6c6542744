#pragma once
// Whether the game is paused and whether a full-screen ad is over it. The game counts as paused
// only once the application is both paused and out of focus, and as running again only once it
// is both resumed and focused; the two reports may come in either order. The ad layer reports
// its full-screen ads; while one shows, the ad state follows the game's pause state.
#include "base/CrossSceneSingelton.h"
#include "engine/core/Event.h"

namespace SessionSystem {

class ApplicationStates : public CrossSceneSingelton<ApplicationStates> {
public:
    static constexpr const char* kTypeName = "SessionSystem.ApplicationStates";

    ApplicationStates() { SetTicks(kTickNone); }

    // Raised with the new state when the game pauses or resumes.
    engine::Event<bool> OnGamePauseStateChanged;
    // Raised with true when the game pauses under an ad, with false when it runs again after.
    engine::Event<bool> OnAdShowStateChanged;

    void OnApplicationPause(bool pauseStatus) override;
    void OnApplicationFocus(bool hasFocus) override;

    // A full-screen ad (interstitial, rewarded video, cross-promo interstitial) shows / went away.
    void OnShowAd();
    void OnCloseAd();

    bool IsGamePaused() const { return _gamePaused; }
    bool IsShowingAd() const { return _showAd; }
    bool IsTrackingAdShowing() const { return _trackAdShowing; }

protected:
    // Runs after every change of the pause state and of the ad state.
    virtual void TrackAddSession();

private:
    void RecomputePause();

    bool _paused = false;
    bool _focused = true;
    bool _showAd = false;
    bool _gamePaused = false;
    bool _trackAdShowing = false;
};

}  // namespace SessionSystem
