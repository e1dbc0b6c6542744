// tollbrook: plays the game. With --headless it runs without window or GPU on a virtual clock;
// `tollbrook prefs ...` inspects and edits the preference store.
#include <CLI/CLI.hpp>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <utility>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/platform/Storage.h"
#include "engine/prefs/Prefs.h"
#include "engine/prefs/PrefsCommand.h"
#include "launcher/Launch.h"
#include "tollbrook/Version.h"

namespace {

// Refuses, naming it, a text that is not a whole T or whose value ok turns down.
template <typename T, typename Ok>
CLI::Validator WholeText(Ok ok, std::string must, std::string name) {
    return CLI::Validator(
        [ok, must](std::string& text) -> std::string {
            T v{};
            const char* end = text.data() + text.size();
            auto [ptr, ec] = std::from_chars(text.data(), end, v);
            if (ec != std::errc() || ptr != end || !ok(v)) return must + ", not '" + text + "'";
            return {};
        },
        std::move(name));
}

int Main(int argc, char** argv) {
    const auto launch = std::chrono::steady_clock::now();
    engine::Platform::SetIdentity(launcher::Identity());
    CLI::App app{"Tollbrook: hold the tap, let the cars cross the rails, park them all."};
    app.set_help_flag("-h,--help", "show this help and exit");
    app.set_version_flag("--version", tollbrook::VersionText("tollbrook"),
                         "show the version and exit");

    launcher::Options opt;
    app.add_flag("--headless", opt.headless,
                 "no window, no GPU: null renderer and audio, virtual clock");
    app.add_flag("--offscreen", opt.offscreen, "render for real without a visible window");
    // A limit must end the run: 0, negative, infinite and NaN are refused rather than read as
    // "no limit" or "never".
    app.add_option("--seconds", opt.seconds,
                   "stop after S seconds of game time (real time while a popup stops it)")
        ->check(WholeText<double>([](double v) { return std::isfinite(v) && v > 0; },
                                  "must be a positive number of seconds", "SECONDS > 0"));
    app.add_option("--frames", opt.frames, "stop after N frames")
        ->check(WholeText<int64_t>([](int64_t v) { return v > 0; },
                                   "must be a positive whole number of frames", "FRAMES > 0"));
    app.add_option("--screenshot", opt.screenshot, "write the last frame as a PNG");
    app.add_option("--data-dir", opt.dataDir, "the persistent data folder");
    app.add_option("--config", opt.config, "settings file (TOML) over the built-in defaults");
    app.add_option("--log-file", opt.logFile, "also write the engine log to FILE");
    app.add_option("--platform", opt.platform, "desktop, android or ios")
        ->check(CLI::IsMember({"desktop", "android", "ios"}));
    // A negative seed would wrap to a huge one without a word.
    app.add_option("--seed", opt.seed, "seed of every random generator")
        ->check(WholeText<uint64_t>([](uint64_t) { return true; },
                                    "must be a whole number from 0 to 18446744073709551615",
                                    "SEED >= 0"));
    app.add_option("--autoplay", opt.autoplayStyle,
                   "a bot plays: careful (the default), eager (loses often), first-time (menu, "
                   "shop and popups as a new player) or impatient (skips every video, presses "
                   "for videos whether one is ready or not); every panel and ad is answered")
        ->expected(0, 1)
        ->default_str("careful")
        ->check(CLI::IsMember({"careful", "eager", "first-time", "impatient"}));
    app.add_option("--safe-area", opt.safeArea,
                   "screen insets T,B,L,R (fractions of the screen) that the HUD and panels keep "
                   "clear of");
    app.add_option("--scene", opt.scene, "start in this scene instead of the start-up scene");
    app.add_option("--stats", opt.stats,
                   "write start-up times, frame-time percentiles, draw calls and peak memory as "
                   "JSON to FILE at the end");
    app.add_option("--clock-offset", opt.clockOffsetDays,
                   "run the game's calendar DAYS ahead of the machine's (negative: behind)")
        ->check(CLI::Validator(
            [](std::string& text) -> std::string {
                double v = 0;
                const char* end = text.data() + text.size();
                auto [ptr, ec] = std::from_chars(text.data(), end, v);
                if (ec != std::errc() || ptr != end || !std::isfinite(v) || std::fabs(v) > 36500)
                    return "must be a number of days within 100 years, not '" + text + "'";
                return {};
            },
            "DAYS"));
    opt.launch = launch;
    app.add_flag("--debug-panels", opt.debugPanels,
                 "open the debug panels (a key, Tab unless [debug] panels_key says, toggles them)");

    std::vector<std::string> prefsArgs;
    CLI::App* prefs = app.add_subcommand("prefs",
                                         "inspect and edit the preference store: list | get KEY | "
                                         "set KEY int|float|string VALUE | delete KEY | clear");
    prefs->add_option("args", prefsArgs, "the prefs command and its arguments")->required();
    bool prefsForce = false;
    prefs->add_flag("--force", prefsForce, "with set: change the type of a key already stored");
    prefs->fallthrough();  // --data-dir may stand after "prefs" too
    app.footer(
        "In a window: hold the left button (or a touch) on the game to let the cars go; Tab "
        "opens the debug panels; Y resets the saved progress and U wins the stage (debug keys).\n"
        "Data folder: ~/.local/share/Tollbrook ($XDG_DATA_HOME/Tollbrook), or --data-dir.\n"
        "Environment: TOLLBROOK_DATA names the game's data (assets) folder; by default the one "
        "beside the program or in its installed share/tollbrook/.\n"
        "Exit status: 0 when the run ended, 1 when it failed (no window, a file not written), "
        "2 for a refused argument or setting, 3 when the data folder cannot be used, 4 when "
        "another game holds it.");

    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help is a success; every refused argument exits as the launcher's codes say.
        return app.exit(e) == 0 ? 0 : launcher::kExitSettings;
    }

    opt.autoplay = app.count("--autoplay") > 0;
    if (opt.autoplayStyle.empty()) opt.autoplayStyle = "careful";

    if (*prefs) {
        // The inspector creates nothing in the folder it looks at.
        const std::string dir =
            opt.dataDir.empty() ? engine::Platform::DefaultPersistentDataPath() : opt.dataDir;
        return engine::RunPrefsCommand(prefsArgs, dir, std::cout, std::cerr, prefsForce);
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

// The process ends here; with a sound device still being opened on its thread, before any
// library's destructors could run under that thread.
static int End(int code) {
    if (engine::Audio::openingAbandoned()) {
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}

int main(int argc, char** argv) {
    // Last line of defence: whatever escapes still ends in one line and a defined code.
    try {
        return End(Main(argc, argv));
    } catch (const std::filesystem::filesystem_error& e) {
        std::cerr << "tollbrook: file system error: " << e.what() << "\n";
        return End(launcher::kExitDataFolder);
    } catch (const std::exception& e) {
        std::cerr << "tollbrook: " << e.what() << "\n";
        return End(launcher::kExitFailed);
    }
}
