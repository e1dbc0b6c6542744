// tollbrook: plays the game. With --headless it runs without window or GPU on a virtual clock;
// `tollbrook prefs ...` inspects and edits the preference store.
#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Storage.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsCommand.h"
#include "launcher/Launch.h"

namespace {

int Main(int argc, char** argv) {
    const auto launch = std::chrono::steady_clock::now();
    engine::Platform::SetIdentity(launcher::Identity());
    CLI::App app{"Tollbrook: hold the tap, let the cars cross the rails, park them all."};
    app.set_help_flag("-h,--help", "show this help and exit");

    launcher::Options opt;
    app.add_flag("--headless", opt.headless,
                 "no window, no GPU: null renderer and audio, virtual clock");
    app.add_flag("--offscreen", opt.offscreen, "render for real without a visible window");
    // A limit must end the run: 0, negative, infinite and NaN are refused rather than read as
    // "no limit" or "never".
    app.add_option("--seconds", opt.seconds,
                   "stop after S seconds of game time (real time while a popup stops it)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                double v = 0;
                const char* end = text.data() + text.size();
                auto [ptr, ec] = std::from_chars(text.data(), end, v);
                if (ec != std::errc() || ptr != end || !std::isfinite(v) || v <= 0)
                    return "must be a positive number of seconds, not '" + text + "'";
                return {};
            },
            "SECONDS > 0"));
    app.add_option("--frames", opt.frames, "stop after N frames")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                int64_t v = 0;
                const char* end = text.data() + text.size();
                auto [ptr, ec] = std::from_chars(text.data(), end, v);
                if (ec != std::errc() || ptr != end || v <= 0)
                    return "must be a positive whole number of frames, not '" + text + "'";
                return {};
            },
            "FRAMES > 0"));
    app.add_option("--screenshot", opt.screenshot, "write the last frame as a PNG");
    app.add_option("--data-dir", opt.dataDir, "the persistent data folder");
    app.add_option("--config", opt.config, "settings file (TOML) over the built-in defaults");
    app.add_option("--log-file", opt.logFile, "also write the engine log to FILE");
    app.add_option("--platform", opt.platform, "desktop, android or ios")
        ->check(CLI::IsMember({"desktop", "android", "ios"}));
    app.add_option("--seed", opt.seed, "seed of every random generator");
    app.add_option("--autoplay", opt.autoplayStyle,
                   "a bot plays: careful (the default), eager (loses often) or first-time (menu, "
                   "shop and popups as a new player); every panel is answered")
        ->expected(0, 1)
        ->default_str("careful")
        ->check(CLI::IsMember({"careful", "eager", "first-time"}));
    app.add_option("--safe-area", opt.safeArea,
                   "screen insets T,B,L,R (fractions of the screen) that the HUD and panels keep "
                   "clear of");
    app.add_option("--scene", opt.scene, "start in this scene instead of the start-up scene");
    app.add_option("--stats", opt.stats,
                   "write start-up times, frame-time percentiles, draw calls and peak memory as "
                   "JSON to FILE at the end");
    opt.launch = launch;
    app.add_flag("--debug-panels", opt.debugPanels,
                 "open the debug panels (a key, Tab unless [debug] panels_key says, toggles them)");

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

    opt.autoplay = app.count("--autoplay") > 0;
    if (opt.autoplayStyle.empty()) opt.autoplayStyle = "careful";

    if (*prefs) {
        // The inspector creates nothing in the folder it looks at.
        const std::string dir =
            opt.dataDir.empty() ? engine::Platform::DefaultPersistentDataPath() : opt.dataDir;
        return engine::RunPrefsCommand(prefsArgs, dir, std::cout, std::cerr);
    }
#ifdef __EMSCRIPTEN__
    // A bot's run in the browser repeats as the desktop's offscreen runs do: on the virtual
    // clock. The run starts once the browser has read its storage into the data folder, after
    // main() has returned; the browser then plays its frames.
    opt.virtualClock = opt.autoplay;
    engine::Storage::Mount(engine::Platform::DefaultPersistentDataPath(), [opt](bool) {
        try {
            launcher::Run(opt, [](int code) {
                engine::Log::Info("The run ended (exit code " + std::to_string(code) + ")");
            });
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("tollbrook: ") + e.what());
        }
    });
    return 0;
#else
    return launcher::Run(opt);
#endif
}

}  // namespace

int main(int argc, char** argv) {
    // Last line of defence: whatever escapes still ends in one line and a defined code.
    try {
        return Main(argc, argv);
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << "tollbrook: file system error: " << e.what() << "\n";
        return launcher::kExitDataFolder;
    } catch (const std::exception& e) {
        std::cerr << "tollbrook: " << e.what() << "\n";
        return launcher::kExitFailed;
    }
}
