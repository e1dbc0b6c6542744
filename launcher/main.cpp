// tollbrook: plays the game. With --headless it runs without window or GPU on a virtual clock;
// `tollbrook prefs ...` inspects and edits the preference store.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <iostream>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsCommand.h"
#include "launcher/Launch.h"

int main(int argc, char** argv) {
    CLI::App app{"Tollbrook: hold the tap, let the cars cross the rails, park them all."};
    app.set_help_flag("-h,--help", "show this help and exit");

    launcher::Options opt;
    app.add_flag("--headless", opt.headless,
                 "no window, no GPU: null renderer and audio, virtual clock");
    app.add_flag("--offscreen", opt.offscreen, "render for real without a visible window");
    app.add_option("--seconds", opt.seconds, "stop after S seconds of game time")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--frames", opt.frames, "stop after N frames")->check(CLI::NonNegativeNumber);
    app.add_option("--screenshot", opt.screenshot, "write the last frame as a PNG");
    app.add_option("--data-dir", opt.dataDir, "the persistent data folder");
    app.add_option("--config", opt.config, "settings file (TOML) over the built-in defaults");
    app.add_option("--log-file", opt.logFile, "also write the engine log to FILE");
    app.add_option("--platform", opt.platform, "desktop, android or ios")
        ->check(CLI::IsMember({"desktop", "android", "ios"}));
    app.add_option("--seed", opt.seed, "seed of every random generator");
    app.add_flag("--autoplay", opt.autoplay,
                 "a bot holds and releases the tap as a careful player would");
    app.add_option("--safe-area", opt.safeArea,
                   "screen insets T,B,L,R (fractions of the screen) that the HUD and panels keep "
                   "clear of");
    app.add_option("--scene", opt.scene, "start in this scene instead of the start-up scene");

    std::vector<std::string> prefsArgs;
    CLI::App* prefs = app.add_subcommand("prefs",
                                         "inspect and edit the preference store: list | get KEY | "
                                         "set KEY int|float|string VALUE | delete KEY | clear");
    prefs->add_option("args", prefsArgs, "the prefs command and its arguments")->required();
    prefs->fallthrough();  // --data-dir may stand after "prefs" too

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e);
    }

    if (*prefs) {
        engine::PlatformConfig pc;
        pc.dataDir = opt.dataDir;
        engine::Platform::Configure(pc);
        return engine::RunPrefsCommand(prefsArgs, engine::Platform::PersistentDataPath(), std::cout,
                                       std::cerr);
    }
    return launcher::Run(opt);
}
