#include "launcher/Launch.h"

#include <iostream>

#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/net/WebGet.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneService.h"

namespace launcher {
namespace {


}  // namespace

int Run(const Options& opt) {
    if (!opt.logFile.empty() && !engine::Log::SetFile(opt.logFile)) {
        std::cerr << "tollbrook: cannot write the log file " << opt.logFile << "\n";
        return 2;
    }

    std::string assets = engine::Platform::FindShippedDataPath();
    std::string error;
    engine::Settings& settings = engine::Settings::Current();
    if (!settings.Load(engine::Settings::DefaultsPath(assets), opt.config, error)) {
        std::cerr << "tollbrook: " << error << "\n";
        return 2;
    }

    engine::PlatformConfig pc = engine::PlatformConfigFromSettings(settings);
    std::string kind = opt.platform.empty() ? settings.GetString("platform.kind", "desktop") : opt.platform;
    auto parsed = engine::ParsePlatformKind(kind);
    if (!parsed) {
        std::cerr << "tollbrook: platform.kind: unknown platform '" << kind
                  << "' (desktop, android or ios)\n";
        return 2;
    }
    pc.kind = *parsed;
    pc.dataDir = opt.dataDir;
    engine::Platform::Configure(pc);
    engine::Prefs::Open(engine::Platform::PersistentDataPath());
    engine::HttpOptions http;
    http.caFile = settings.GetString("endpoints.ca_file");
    engine::HttpSystem::SetDefaultOptions(http);

    engine::EngineConfig ec;
    ec.virtualClock = opt.headless;
    ec.seed = opt.seed;
    int code = 0;
    {
        engine::Engine eng(ec);
        std::string first = opt.scene.empty() ? std::string("AppPreLoading") : opt.scene;
        if (engine::SceneService::IsRegistered(first)) {
            engine::SceneService::LoadScene(first);
        } else {
            engine::Log::Error("Scene '" + first + "' is not registered");
            if (!opt.scene.empty()) code = 2;
        }
        if (code == 0) eng.Run(opt.frames, opt.seconds);
    }
    engine::Prefs::Close();
    return code;
}

}  // namespace launcher
