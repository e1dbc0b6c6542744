#pragma once
// The game scene running headless for benchmarks: its own temporary data folder with a copy of
// the shipped level list, the preference store, the engine and the loaded "Game" scene.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <system_error>

#include "content/GameScene.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneService.h"
#include "gameplay/LevelFile.h"

namespace benchgame {

// The busy stage of the benchmarks: twenty spaces and ten trains of ten carts over the three
// rings, all trains of one ring in one direction as the stage designs have them (trains of one
// ring running against each other would meet at once).
inline LevelEntry BusyStage() {
    LevelEntry busy;
    busy.levelType = LevelType::Triple;
    busy.numberOfParkings = 20;
    for (int k = 0; k < 10; ++k) {
        TrainEntry t;
        t.numberOfCarts = 10;
        t.trackType = static_cast<LevelType>(k % 3);
        t.trainSpeed = 0.5f;
        t.normalDirection = k % 3 == 1;
        busy.trains.push_back(t);
    }
    return busy;
}

inline std::string ShippedLevels() {
    std::ifstream in(std::string(TB_SOURCE_DIR) + "/assets/levels.json", std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class HeadlessGame {
public:
    // beforeLoad runs once the engine exists and before the scene loads (a bot installs there).
    explicit HeadlessGame(engine::EngineConfig config = {},
                          const std::function<void(engine::Engine&)>& beforeLoad = {}) {
        char pattern[] = "/tmp/tb-bench-XXXXXX";
        dir_ = mkdtemp(pattern) ? pattern : "/tmp";
        std::filesystem::create_directories(dir_ + "/assets");
        std::ofstream(dir_ + "/assets/levels.json") << ShippedLevels();
        engine::Log::SetConsole(false);
        engine::PlatformConfig pc;
        pc.dataDir = dir_ + "/data";
        pc.assetsDir = dir_ + "/assets";
        engine::Platform::Configure(pc);
        engine::Resources::SetRoot(pc.assetsDir);
        engine::Prefs::Open(pc.dataDir);
        engine::Audio::SetDataFolder(std::string(TB_SOURCE_DIR) + "/assets");
        engine_ = std::make_unique<engine::Engine>(config);
        RegisterGameScene();
        if (beforeLoad) beforeLoad(*engine_);
        engine::SceneService::LoadScene("Game");
    }
    ~HeadlessGame() {
        engine_.reset();
        engine::Prefs::Close();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    engine::Engine& engine() { return *engine_; }

private:
    std::string dir_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace benchgame
