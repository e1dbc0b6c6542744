#pragma once
// The pre-loading screen: a progress bar (a slider ranging 0 to 100) that follows a scene load,
// shown at once and hidden with a fade.
#include <functional>
#include <memory>

#include "app/ScenesName.h"
#include "app/ScreenBase.h"
#include "engine/routine/Routine.h"

namespace engine {
class AsyncOperation;
class Slider;
}  // namespace engine

namespace SceneSystem {

class PreLoadingUIController : public ScreenBase {
public:
    void Awake() override;

    void ShowUI(std::function<void()> onShown) { Show(false, std::move(onShown)); }
    void HideUI(std::function<void()> onHide) { Hide(true, std::move(onHide)); }

    // Follows a load operation on the bar; nothing without an operation or a bar.
    void AddProgress(std::shared_ptr<engine::AsyncOperation> progress);
    // Sets the bar and stops any polling.
    void ChangeProgress(float progress);
    // Polls the scene's load progress onto the bar each frame until stopped; the caller starts it.
    engine::Routine ChangeProgress(ScenesName name);

    void SetProgressBar(engine::Slider* bar);
    engine::Slider* progressBar() const;

private:
    engine::Routine ChangeProgress(std::shared_ptr<engine::AsyncOperation> progress);

    engine::Weak<engine::Slider> _progressBar;
    bool _stopChangeProgress = false;
};

}  // namespace SceneSystem
