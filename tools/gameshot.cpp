// gameshot: runs the game scene offscreen and writes the last frame as a PNG, optionally after
// pressing Play and holding the tap, for looking at the game without a window.
//   gameshot --out menu.png --seconds 2
//   gameshot --out stage.png --play --hold 1.5 --stage 6 --seconds 4
#include <CLI/CLI.hpp>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "content/GameScene.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Renderer.h"
#include "engine/render/Video.h"
#include "engine/scene/SceneService.h"
#include "engine/time/Time.h"
#include "gameplay/GameManager.h"

int main(int argc, char** argv) {
    CLI::App app{"Writes a frame of the game scene, rendered offscreen."};
    std::string out, dataDir;
    double seconds = 2, hold = 0, holdAt = 1;
    int stage = -1;
    bool play = false;
    uint64_t seed = 1;
    app.add_option("--out", out, "the PNG to write")->required();
    app.add_option("--seconds", seconds, "game seconds to run before the frame is taken");
    app.add_flag("--play", play, "press Play once the scene runs");
    app.add_option("--hold", hold, "hold the tap on the game view this many seconds");
    app.add_option("--hold-at", holdAt, "game second at which the tap starts");
    app.add_option("--stage", stage, "start at this saved stage");
    app.add_option("--data-dir", dataDir, "data folder (a fresh temporary one by default)");
    app.add_option("--seed", seed, "seed of the random generators");
    CLI11_PARSE(app, argc, argv);

    std::string scratch;
    if (dataDir.empty()) {
        char pattern[] = "/tmp/tb-gameshot-XXXXXX";
        scratch = mkdtemp(pattern) ? pattern : "";
        dataDir = scratch;
    }
    engine::PlatformConfig pc;
    pc.dataDir = dataDir;
    engine::Platform::Configure(pc);
    engine::Prefs::Open(dataDir);
    if (stage >= 0) engine::Prefs::SetInt("Level", stage);

    int code = 0;
    {
        engine::EngineConfig ec;
        ec.seed = seed;
        engine::Engine eng(ec);
        engine::Renderer* renderer = engine::CreateVideo(engine::VideoMode::Offscreen);
        if (!renderer) {
            std::cerr << "gameshot: no offscreen context\n";
            return 1;
        }
        engine::Audio::SetDataFolder(engine::Platform::ShippedDataPath());
        RegisterGameScene();
        engine::SceneService::LoadScene("Game");
        eng.Step();
        if (play)
            if (GameManager* game = GameManager::Instance()) game->HideAndPlay();
        if (hold > 0) {
            auto& script = eng.GetSystem<engine::ScriptedInput>();
            script.PressAt(holdAt, {270, 600}).ReleaseAt(holdAt + hold, {270, 600});
        }
        eng.Run(0, seconds);
        if (!renderer->SaveScreenshot(out)) code = 1;
    }
    engine::Prefs::Close();
    if (!scratch.empty()) std::filesystem::remove_all(scratch);
    return code;
}
