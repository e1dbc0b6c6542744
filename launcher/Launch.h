#pragma once
// The game's start: settings, platform facts, preference store, engine, video, first scene.
#include <cstdint>
#include <string>

namespace launcher {

struct Options {
    bool headless = false;
    bool offscreen = false;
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
};

// Returns the process exit code: 0 after a normal run, 2 when the settings cannot be used.
int Run(const Options& options);

}  // namespace launcher
