#pragma once
// The game's start: settings, platform facts, preference store, engine, video, first scene.
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "engine/platform/Platform.h"

namespace launcher {

struct Options {
    bool headless = false;
    bool offscreen = false;
    bool virtualClock = false;  // in a window, as headless and offscreen runs are
    double seconds = 0;
    int64_t frames = 0;
    std::string screenshot;
    std::string dataDir;
    std::string config;
    std::string logFile;
    std::string platform;
    uint64_t seed = 0;
    bool autoplay = false;
    // careful, eager or first-time (checked by the command line).
    std::string autoplayStyle = "careful";
    std::string scene;
    std::string safeArea;  // "T,B,L,R"; empty: the platform's setting
    std::string stats;     // --stats FILE: timings written there at the end
    // When the process started its work; launch times count from here.
    std::chrono::steady_clock::time_point launch = std::chrono::steady_clock::now();
    bool debugPanels = false;
    // Days the game's calendar runs ahead of the machine's (a simulated player's later days).
    double clockOffsetDays = 0;
};

// Exit codes of the game.
enum ExitCode : int {
    kExitOk = 0,
    kExitFailed = 1,       // no window or context, a screenshot not written
    kExitSettings = 2,     // arguments or settings refused
    kExitDataFolder = 3,   // the data folder cannot be made or used
    kExitFolderInUse = 4,  // another running game holds the data folder
};

// The game's name, file name and version, for the engine.
engine::AppIdentity Identity();

// Plays a run and returns the process exit code; ended, when given, gets the same code. In the
// web build the browser plays the frames after Run has returned 0 (unless the run could not
// start): only ended tells how the run ended.
int Run(const Options& options, std::function<void(int code)> ended = {});

}  // namespace launcher
