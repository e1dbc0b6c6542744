#include "app/AppPreLoadingStart.h"

#include <memory>

#include "app/AppStartHooks.h"
#include "app/SceneController.h"
#include "app/ScenesLoader.h"
#include "base/ApplicationPauseHelper.h"
#include "engine/core/FrameStats.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "session/SessionContoller.h"

namespace SceneSystem {

void AppPreLoadingStart::Awake() {
    SceneController::Init(std::make_shared<ScenesLoader>());
    // Scene objects wake one root at a time, so the screen may not be awake yet.
    PreLoadingUi.reset(engine::FindObjectOfType<PreLoadingUIController>(true));
    if (AppStartHooks::InstallGlobalAdController)
        AppStartHooks::InstallGlobalAdController();
    else
        engine::Log::Warning("No global ad controller to install; the start goes on without one");
    SessionSystem::SessionContoller::Init();
    // The background and focus reports have to reach the pause watcher in every scene.
    Utils::ApplicationPauseHelper::EnsureInstalled();
}

void AppPreLoadingStart::Start() {
    engine::StartRoutine(this, StartUp());
}

engine::Routine AppPreLoadingStart::StartUp() {
    co_await engine::WaitForSeconds{_startDelay};
    engine::Weak<AppPreLoadingStart> self(this);
    SceneController::LoadScene(LoadingScene, nullptr, [self] {
        if (AppPreLoadingStart* start = self.get()) start->OnSceneLoaded();
    });
    if (PreLoadingUIController* screen = PreLoadingUi.get())
        engine::StartRoutine(this, screen->ChangeProgress(LoadingScene));
    else
        engine::Log::Error(
            "The first scene has no pre-loading screen; the load runs without a bar");
}

void AppPreLoadingStart::OnSceneLoaded() {
    auto unloadFirstScene = [] {
        // The pre-loading screen is gone: the menu is what the player sees.
        engine::FrameStats::Mark("menu");
        SceneController::UnLoadScene(ScenesName::AppPreLoading, nullptr, nullptr);
    };
    if (PreLoadingUIController* screen = PreLoadingUi.get()) {
        screen->ChangeProgress(100.0f);
        screen->Hide(true, unloadFirstScene);
    }
    // Tracking starts as the fade-out begins, not when it ends.
    SessionSystem::SessionContoller::StartTrackGamePlayEvent();
    if (!PreLoadingUi) unloadFirstScene();
}

}  // namespace SceneSystem
