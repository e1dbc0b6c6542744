#pragma once
// The one start-up step that belongs to the ad layer: installing the global ad controller, whose
// own set-up boots the SDK and requests the first ads. Tests may replace the step; emptied, it
// is skipped with a log line.
#include <functional>

namespace SceneSystem {

class AppStartHooks {
public:
    static std::function<void()> InstallGlobalAdController;
    // What the step does unless replaced: a new default global ad controller, installed.
    static void InstallDefaultController();
};

}  // namespace SceneSystem
