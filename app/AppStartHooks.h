#pragma once
// The one start-up step that belongs to the ad layer: installing the global ad controller, which
// boots the SDK in its own set-up. Until the game has its default controller, the step boots the
// SDK directly; the ad layer (or the program that links it) replaces it before the first scene
// loads. Emptied, the step is skipped with a log line.
#include <functional>

namespace SceneSystem {

class AppStartHooks {
public:
    static std::function<void()> InstallGlobalAdController;
    // What the step does unless replaced.
    static void BootSdkOnly();
};

}  // namespace SceneSystem
