#pragma once
// The start-up component of the first scene. When created it installs the scene loader, finds the
// pre-loading screen, runs the ad set-up hook and initialises session tracking. When it first runs
// it waits _startDelay game seconds, loads LoadingScene additively behind the bar, then fills the
// bar, fades the screen out, starts session tracking and, once the fade has ended, unloads the
// first scene (and itself with it).
#include "app/PreLoadingUIController.h"
#include "app/ScenesName.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"

namespace SceneSystem {

class AppPreLoadingStart : public engine::Component {
public:
    AppPreLoadingStart() { SetTicks(kTickNone); }

    ScenesName LoadingScene = ScenesName::Game;
    float _startDelay = 1;
    engine::Weak<PreLoadingUIController> PreLoadingUi;

    void Awake() override;
    void Start() override;

private:
    engine::Routine StartUp();
    void OnSceneLoaded();
};

}  // namespace SceneSystem
