#include "launcher/Launch.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <thread>

#include "ads/AdStrategies.h"
#include "content/AppPreLoadingScene.h"
#include "content/ContentData.h"
#include "content/DebugPanels.h"
#include "content/GameScene.h"
#include "content/PromoTemplates.h"
#include "content/RateUSPopupTemplate.h"
#include "content/RenderTestScene.h"
#include "content/SafeAreaSetting.h"
#include "content/ShippedPictures.h"
#include "crosspromo/AdInfoLoader.h"
#include "crosspromo/CrossPromo.h"
#include "engine/audio/Audio.h"
#include "engine/core/Background.h"
#include "engine/core/Engine.h"
#include "engine/core/FrameStats.h"
#include "engine/core/MainLoop.h"
#include "engine/log/Log.h"
#include "engine/net/CaFile.h"
#include "engine/net/WebGet.h"
#include "engine/platform/ModuleGate.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/scene/SceneService.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/LevelLoader.h"
#include "launcher/DataFolder.h"
#include "sdk/MetricApi.h"
#include "sdk/ZelvaneMetricLogger.h"
#include "session/Clock.h"
#include "standins/AdNetworkSettings.h"
#include "standins/PluginStandin.h"
#include "tollbrook/Version.h"

namespace launcher {
namespace {

// A headless run ends in a blink of real time: requests still on their way (the run's last
// telemetry) get a moment to land before the client is torn down.
void LetRequestsLand(engine::Engine& eng) {
    auto* http = eng.FindSystem<engine::HttpSystem>();
    if (!http) return;
    // Measured on the real clock, since the engine's own may be virtual. The limit keeps an
    // unanswered request from holding up the exit for more than about two seconds.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while (http->client().Pending() > 0 && std::chrono::steady_clock::now() < until) {
        // The engine's loop has ended by now, so the client has to be polled here.
        http->client().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The keys the modules own, checked as the settings load.
void AddSettingsChecks(engine::Settings& settings) {
    LevelLoader::AddSettingsChecks(settings);
    ZelvaneSDK::MetricApi::AddSettingsChecks(settings);
    CrossPromoSystem::AdInfoLoader::AddSettingsChecks(settings);
    // The HTTP client's options, read below.
    settings.AddCheck("endpoints.http", [](const engine::Settings& s, std::string& error) {
        if (s.TypeOf("endpoints.transfer_timeout") == engine::SettingType::Integer) {
            const int64_t limit = s.GetInt("endpoints.transfer_timeout");
            if (limit < 1 || limit > 3600) {
                error = "Setting endpoints.transfer_timeout must be 1 to 3600 seconds, not " +
                        std::to_string(limit);
                return false;
            }
        }
        if (s.TypeOf("endpoints.ca_file") == engine::SettingType::String) {
            const std::string ca = s.GetString("endpoints.ca_file");
            const std::string problem = ca.empty() ? "" : engine::CaFileProblem(ca);
            if (!problem.empty()) {
                error = "Setting endpoints.ca_file " + problem + ": " + ca;
                return false;
            }
        }
        return true;
    });
}

// What a run holds from its start to its end. In the web build the run outlives Run(): the
// browser calls its frames after main() has returned.
struct Running {
    Options opt;
    engine::FolderLock folderLock;
    std::future<void> storeOpened;
    std::unique_ptr<engine::Engine> eng;
    engine::Renderer* renderer = nullptr;
    std::shared_ptr<standins::PluginStandin> plugin;
    AutoPlayer* bot = nullptr;
    // Lets the held module loads go once the pre-loading scene is gone.
    engine::Subscription launchOver;
    int code = 0;
};

// The end of a run, after its last frame (played says there were frames).
int Finish(Running& run, bool played) {
    const Options& opt = run.opt;
    int code = run.code;
    engine::ModuleGate::Release();
    if (played) {
        if (run.bot) engine::Log::Info(run.bot->Summary());
        // The browser's requests complete between frames, and no frame comes any more.
        if constexpr (engine::kThreads) LetRequestsLand(*run.eng);
        ZelvaneSDK::ZelvaneMetricLogger::LogExitSummary();
        if (!opt.screenshot.empty() && !run.renderer->SaveScreenshot(opt.screenshot)) {
            std::cerr << "tollbrook: cannot write the screenshot " << opt.screenshot << "\n";
            code = 1;
        }
    }
    if (run.eng) {
        // The module's views and downloads belong to this engine.
        CrossPromoSystem::CrossPromo::Shutdown();
        // Quitting does not wait for a sound device that is still being looked for.
        engine::Audio::AbandonOpening();
        run.launchOver.Reset();
        run.plugin.reset();
        run.eng.reset();
    }
    engine::Prefs::Close();
    if (engine::FrameStats* stats = engine::FrameStats::Current()) {
        if (!stats->Write(opt.stats)) {
            std::cerr << "tollbrook: cannot write the stats file " << opt.stats << "\n";
            if (code == 0) code = 1;
        }
        engine::FrameStats::Disable();
    }
    return code;
}

}  // namespace

engine::AppIdentity Identity() {
    return {tollbrook::kName, tollbrook::kFileName, tollbrook::kVersion};
}

int Run(const Options& options, std::function<void(int code)> ended) {
    auto run = std::make_shared<Running>();
    run->opt = options;
    const Options& opt = run->opt;
    if (!opt.stats.empty()) engine::FrameStats::Enable(opt.launch);
    if (opt.clockOffsetDays != 0) {
        const auto ticks = std::llround(opt.clockOffsetDays *
                                        static_cast<double>(SessionSystem::DateTime::kTicksPerDay));
        SessionSystem::Clock::Set(
            std::make_shared<SessionSystem::SystemClock>(SessionSystem::TimeSpan(ticks)));
    }
    if (!opt.logFile.empty() && !engine::Log::SetFile(opt.logFile)) {
        std::cerr << "tollbrook: cannot write the log file " << opt.logFile << "\n";
        return 2;
    }

    std::string assets = engine::Platform::FindShippedDataPath();
    std::string error;
    engine::Settings& settings = engine::Settings::Current();
    AddSettingsChecks(settings);
    if (!settings.Load(engine::Settings::DefaultsPath(assets), opt.config, error) ||
        !standins::PluginSettings::Check(settings, error)) {
        std::cerr << "tollbrook: " << error << "\n";
        return kExitSettings;
    }
    if (!standins::ValidateAdNetworkSettings(settings, error) ||
        !GlobalAdsService::AdStrategies::Validate(settings, error)) {
        std::cerr << "tollbrook: " << error << "\n";
        return kExitSettings;
    }

    engine::PlatformConfig pc = engine::PlatformConfigFromSettings(settings);
    std::string kind =
        opt.platform.empty() ? settings.GetString("platform.kind", "desktop") : opt.platform;
    auto parsed = engine::ParsePlatformKind(kind);
    if (!parsed) {
        std::cerr << "tollbrook: platform.kind: unknown platform '" << kind
                  << "' (desktop, android or ios)\n";
        return 2;
    }
    pc.kind = *parsed;
    engine::SafeInsets insets;
    if (!content::SafeAreaFromSettings(settings, engine::PlatformKindName(*parsed), insets,
                                       error) ||
        (!opt.safeArea.empty() && !content::ParseSafeArea(opt.safeArea, insets, error))) {
        std::cerr << "tollbrook: " << error << "\n";
        return 2;
    }
    pc.dataDir = opt.dataDir;
    // Nobody watches a headless run or a bot's: a store link is logged, no browser starts.
    pc.startPrograms = !opt.headless && !opt.autoplay;
    engine::Platform::Configure(pc);
    engine::Log::Info("Shipped data: " +
                      engine::Printable(engine::Platform::ShippedDataPath(), 1024));
    // Decoded while the video and the store start; the game scene's build finds them ready.
    content::DecodeShippedPicturesInBackground();
    // The store opens (its check, its log, its values) while the video starts; nothing reads
    // a preference before both are done.
    engine::FolderLock& folderLock = run->folderLock;
    std::future<void>& storeOpened = run->storeOpened;
    if (int failed = OpenDataFolder(engine::Platform::PersistentDataPath(), folderLock, std::cerr,
                                    storeOpened))
        return failed;
    engine::HttpOptions http;
    http.caFile = settings.GetString("endpoints.ca_file");
    http.totalTimeoutSeconds =
        settings.GetInt("endpoints.transfer_timeout", http.totalTimeoutSeconds);
    engine::HttpSystem::SetDefaultOptions(http);

    engine::EngineConfig ec;
    // Offscreen runs make screenshots: the virtual clock keeps them repeatable.
    ec.virtualClock = opt.headless || opt.offscreen || opt.virtualClock;
    ec.seed = opt.seed;
    int& code = run->code;
    {
        run->eng = std::make_unique<engine::Engine>(ec);
        engine::Engine& eng = *run->eng;
        engine::Screen::SetSafeInsets(insets);
        // Read while the video and the store start; the game scene's build takes what it read.
        content::ReadContentInBackground();
        // The launch, up to the menu (when the pre-loading scene goes), holds back the libraries
        // workers load at run time (the video module, libcurl): no launch frame waits behind the
        // loader's lock for one. At most ten seconds, and never past the run.
        if (opt.scene.empty()) engine::ModuleGate::Hold(std::chrono::seconds(10));
        run->launchOver = engine::SceneService::sceneUnloaded().Subscribe([](engine::Scene& scene) {
            if (scene.name() == "AppPreLoading") engine::ModuleGate::Release();
        });
        engine::VideoMode mode = opt.headless    ? engine::VideoMode::Headless
                                 : opt.offscreen ? engine::VideoMode::Offscreen
                                                 : engine::VideoMode::Window;
        engine::VideoConfig video;
        video.mode = mode;
        video.title = engine::Platform::Identity().name;
        // The window shows the pre-loading screen's colour at once, its title and bar next.
        if (opt.scene.empty()) video.launchColor = content::kPreLoadingBackdrop;
        engine::Renderer* renderer = run->renderer = engine::CreateVideo(video);
        storeOpened.get();
        if (!renderer) {
            std::cerr << "tollbrook: cannot open "
                      << (mode == engine::VideoMode::Window ? "a window" : "an offscreen context")
                      << " (see the log); --headless runs without one\n";
            code = 1;
        }
        engine::Audio::SetDataFolder(engine::Platform::ShippedDataPath());
        if (!opt.headless) engine::Audio::OpenDeviceInBackground();
        // A simulated phone talks to our stand-in of the maker's plug-in.
        std::shared_ptr<standins::PluginStandin>& plugin = run->plugin;
        if (engine::Platform::IsAndroid()) plugin = standins::PluginStandin::Install();

        RegisterAppPreLoadingScene();
        RegisterRateUSPopupTemplate();
        RegisterPromoTemplates();
        RegisterGameScene();
        AutoPlayer*& bot = run->bot;
        if (opt.autoplay)
            bot = &AutoPlayer::Install(
                eng, opt.seed, ParseAutoStyle(opt.autoplayStyle).value_or(AutoStyle::Careful));
        content::RegisterRenderTestScene();

        std::string first = opt.scene.empty() ? std::string("AppPreLoading") : opt.scene;
        if (code == 0 && !engine::SceneService::LoadScene(first)) code = 2;
        if (code == 0) {
            // The bot would press the debug controls, so they stay closed under it.
            if (opt.debugPanels && opt.autoplay)
                engine::Log::Warning("Debug panels stay closed while the bot plays");
            content::DebugPanels::Install(opt.debugPanels && !opt.autoplay);
            engine::RunMainLoop(eng, opt.frames, opt.seconds, [run, ended] {
                run->code = Finish(*run, true);
                if (ended) ended(run->code);
            });
            // The desktop's frames have all run; in the browser they go on after this returns.
            return run->code;
        }
    }
    const int failed = Finish(*run, false);
    if (ended) ended(failed);
    return failed;
}

}  // namespace launcher
