// tollbrook: plays the game; with --headless it runs without window or GPU on a virtual clock.
#include <CLI/CLI.hpp>

#include <cstdio>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

int main(int argc, char** argv) {
    CLI::App app{"Tollbrook"};
    bool headless = false;
    int64_t frames = 0;
    double seconds = 0;
    uint64_t seed = 0;
    app.add_flag("--headless", headless, "no window, no GPU, virtual clock");
    app.add_option("--frames", frames, "stop after N frames");
    app.add_option("--seconds", seconds, "stop after S seconds of game time");
    app.add_option("--seed", seed, "seed of every random generator");
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }
    engine::EngineConfig cfg;
    cfg.virtualClock = headless;
    cfg.seed = seed;
    engine::Engine eng(cfg);
    eng.Run(frames, seconds);
    return 0;
}
