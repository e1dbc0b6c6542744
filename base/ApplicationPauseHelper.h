#pragma once
// Watches the engine's pause and focus reports and tells subscribers when the application goes to
// the background or comes back. A loss of focus already counts as a pause, so the pause report
// of the same transition that follows it says nothing new.
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace Utils {

using ApplicationPausedDelegate = std::function<void(bool paused)>;

class ApplicationPauseHelper : public engine::Component {
public:
    ApplicationPauseHelper() { SetTicks(kTickNone); }

    static bool IsApplicationPaused();
    // Add and Remove subscribe and unsubscribe; raised with the new pause state.
    static engine::Event<bool>& ApplicationPausedEvent();

    // Makes sure one watcher lives on an object that survives scene unloads.
    static ApplicationPauseHelper* EnsureInstalled();

    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool hasFocus) override;

private:
    static void SetPauseState(bool paused);
};

}  // namespace Utils
