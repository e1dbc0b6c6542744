#pragma once
// Shared by the gameplay tests: the game scene on a headless engine (virtual clock, scripted
// input) with a real preference store and its own copy of the shipped data in a temporary
// folder, so the level cache never touches the source tree; and a recorder of engine log lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "content/GameScene.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneService.h"
#include "engine/time/Time.h"
#include "gameplay/GameLevel.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelSettings.h"
#include "support/Files.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace gptest {

using tbtest::ReadFile;

inline void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

inline std::string ShippedLevels() {
    return ReadFile(std::string(TB_SOURCE_DIR) + "/assets/levels.json");
}

using TempDir = tbtest::TempDir;

using LogRecorder = tbtest::LogRecorder;

// The game scene, headless. Set prefs (or the data folder's files) before Start().
class GameTest : public ::testing::Test {
protected:
    void SetUp() override {
        dataDir_ = temp_.path() + "/data";
        assetsDir_ = temp_.path() + "/assets";
        std::filesystem::create_directories(dataDir_);
        std::filesystem::create_directories(assetsDir_);
        WriteFile(assetsDir_ + "/levels.json", ShippedLevels());
        engine::PlatformConfig pc;
        pc.dataDir = dataDir_;
        pc.assetsDir = assetsDir_;
        engine::Platform::Configure(pc);
        engine::Resources::SetRoot(assetsDir_);
        engine::Prefs::Open(dataDir_);
        engine::Audio::SetDataFolder(std::string(TB_SOURCE_DIR) + "/assets");
        RegisterGameScene();
    }

    void TearDown() override {
        engine_.reset();
        engine::Prefs::Close();
    }

    // Starts the engine and the game scene and runs its first frame (the controller's start).
    // On the real clock (virtualClock false) frames take the time they take, and work handed to
    // workers comes back a few frames later.
    void Start(uint64_t seed = 7, bool virtualClock = true) {
        engine::EngineConfig cfg;
        cfg.seed = seed;
        cfg.virtualClock = virtualClock;
        engine_ = std::make_unique<engine::Engine>(cfg);
        engine::SceneService::LoadScene("Game");
        Step();
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Step();
    }
    // Frames until game time has advanced by seconds.
    void Run(double seconds) {
        const double until = engine::Time::timeAsDouble() + seconds;
        while (engine::Time::timeAsDouble() < until - 1e-9) engine_->Step();
    }

    // A simulated phone: its branches of the services run, and its caches are in the data folder.
    void AsPhone() {
        engine::PlatformConfig pc;
        pc.kind = engine::PlatformKind::Android;
        pc.dataDir = dataDir_;
        pc.assetsDir = assetsDir_;
        engine::Platform::Configure(pc);
    }

    engine::ScriptedInput& Script() { return engine_->GetSystem<engine::ScriptedInput>(); }
    GameManager* game() { return GameManager::Instance(); }
    LevelSettings* settings() { return LevelSettings::Instance(); }
    GameLevel* platform() { return game()->GetCurrentPlatform(); }

    TempDir temp_;
    std::string dataDir_, assetsDir_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace gptest
