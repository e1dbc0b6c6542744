// gameshot: runs the game scene offscreen and writes the last frame as a PNG, optionally after
// pressing Play and holding the tap, for looking at the game without a window.
//   gameshot --out menu.png --seconds 2
//   gameshot --out stage.png --play --hold 1.5 --stage 6 --seconds 4
//   gameshot --out won.png --play --at 2:win --seconds 2.8
// Moments (--at T:WHAT, at T game seconds): play, shop, win, lose, rate, hold=S (hold the tap
// S seconds), budget=N (N cars left).
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "content/RateUSPopupTemplate.h"
#include "content/SafeAreaSetting.h"
#include "engine/render/Screen.h"
#include "rateus/RateUS.h"

#include "content/GameScene.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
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
    std::vector<std::string> moments;
    std::string safeArea;
    app.add_option("--at", moments,
                   "T:WHAT, a moment of the run (play, shop, win, lose, rate, hold=S)");
    app.add_option("--safe-area", safeArea, "screen insets T,B,L,R");
    CLI11_PARSE(app, argc, argv);
    engine::SafeInsets insets;
    if (!safeArea.empty()) {
        std::string error;
        if (!content::ParseSafeArea(safeArea, insets, error)) {
            std::cerr << "gameshot: " << error << "\n";
            return 2;
        }
    }
    struct Moment {
        double at;
        std::string what;
    };
    std::vector<Moment> plan;
    for (const std::string& m : moments) {
        const size_t colon = m.find(':');
        if (colon == std::string::npos) {
            std::cerr << "gameshot: --at " << m << ": expected T:WHAT\n";
            return 2;
        }
        plan.push_back({std::atof(m.substr(0, colon).c_str()), m.substr(colon + 1)});
    }
    std::sort(plan.begin(), plan.end(),
              [](const Moment& a, const Moment& b) { return a.at < b.at; });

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
        ec.virtualClock = true;
        engine::Engine eng(ec);
        engine::Screen::SetSafeInsets(insets);
        engine::Renderer* renderer = engine::CreateVideo(engine::VideoMode::Offscreen);
        if (!renderer) {
            std::cerr << "gameshot: no offscreen context\n";
            return 1;
        }
        engine::Audio::SetDataFolder(engine::Platform::ShippedDataPath());
        RegisterGameScene();
        RegisterRateUSPopupTemplate();
        engine::SceneService::LoadScene("Game");
        eng.Step();
        if (play)
            if (GameManager* game = GameManager::Instance()) game->HideAndPlay();
        if (hold > 0) {
            auto& script = eng.GetSystem<engine::ScriptedInput>();
            script.PressAt(holdAt, {270, 600}).ReleaseAt(holdAt + hold, {270, 600});
        }
        auto& input = eng.GetSystem<engine::ScriptedInput>();
        // Frames, not game time: the rate-us popup eases the game's time to a stop.
        int64_t frames = static_cast<int64_t>(seconds * 60) + 600;
        size_t next = 0;
        while (engine::Time::timeAsDouble() < seconds && frames-- > 0) {
            while (next < plan.size() && engine::Time::timeAsDouble() >= plan[next].at) {
                const std::string& what = plan[next++].what;
                GameManager* game = GameManager::Instance();
                if (!game) continue;
                const double now = engine::Time::timeAsDouble();
                if (what == "play") {
                    game->HideAndPlay();
                } else if (what == "shop") {
                    game->ShowCarShop();
                } else if (what == "win") {
                    game->FinishParking();
                } else if (what == "lose") {
                    game->carCount = 0;
                    game->endLevelRoutine = engine::StartRoutine(game, game->LoseGameRoutine());
                } else if (what == "rate") {
                    RateUsSystem::RateUS::ShowRatePopup();
                } else if (what.rfind("budget=", 0) == 0) {
                    game->carCount = std::atoi(what.c_str() + 7);
                } else if (what.rfind("hold=", 0) == 0) {
                    const double s = std::atof(what.c_str() + 5);
                    input.PressAt(now + 0.02, {270, 600}).ReleaseAt(now + 0.02 + s, {270, 600});
                } else {
                    std::cerr << "gameshot: unknown moment " << what << "\n";
                }
            }
            eng.Step();
        }
        if (!renderer->SaveScreenshot(out)) code = 1;
    }
    engine::Prefs::Close();
    if (!scratch.empty()) std::filesystem::remove_all(scratch);
    return code;
}
