/*
 * Moves the bar along with a load by polling once per frame, either by scene name through
 * SceneController or on an operation handed in. Both polls watch _stopChangeProgress, which
 * ChangeProgress(float) raises, so a poll leaves its loop at its next step after that call.
 */
#include "app/PreLoadingUIController.h"

#include <utility>

#include "app/SceneController.h"
#include "engine/core/GameObject.h"
#include "engine/scene/SceneService.h"
#include "engine/ui/Slider.h"

namespace SceneSystem {

void PreLoadingUIController::Awake() {
    if (engine::Slider* bar = _progressBar.get()) bar->gameObject()->SetActive(true);
}

void PreLoadingUIController::SetProgressBar(engine::Slider* bar) {
    _progressBar.reset(bar);
}

engine::Slider* PreLoadingUIController::progressBar() const {
    return _progressBar.get();
}

void PreLoadingUIController::AddProgress(std::shared_ptr<engine::AsyncOperation> progress) {
    if (progress && _progressBar) engine::StartRoutine(this, ChangeProgress(std::move(progress)));
}

void PreLoadingUIController::ChangeProgress(float progress) {
    _stopChangeProgress = true;
    if (engine::Slider* bar = _progressBar.get()) bar->SetValue(progress);
}

engine::Routine PreLoadingUIController::ChangeProgress(ScenesName name) {
    // Started on another component, so this screen may go first.
    engine::Weak<PreLoadingUIController> self(this);
    // Cleared here because an earlier ChangeProgress(float) may have left it raised, which would
    // end this poll at once.
    _stopChangeProgress = false;
    for (;;) {
        // Has to come before the first member read after each wait.
        if (!self) co_return;
        const float p = SceneController::GetProgress(name);
        if (p >= 100 || _stopChangeProgress) break;
        // A progress of 0.4 puts the bar at 40.
        if (engine::Slider* bar = _progressBar.get()) bar->SetValue(p * 100);
        co_await engine::NextFrame{};
    }
    if (engine::Slider* bar = _progressBar.get()) bar->SetValue(100);
}

engine::Routine PreLoadingUIController::ChangeProgress(
    std::shared_ptr<engine::AsyncOperation> progress) {
    for (;;) {
        // The routine holds its own share of the operation, so it stays alive while it is polled.
        const float p = progress->progress();
        if (p >= 100 || _stopChangeProgress) break;
        if (engine::Slider* bar = _progressBar.get()) bar->SetValue(p * 100);
        co_await engine::NextFrame{};
    }
    if (engine::Slider* bar = _progressBar.get()) bar->SetValue(100);
}

}  // namespace SceneSystem
