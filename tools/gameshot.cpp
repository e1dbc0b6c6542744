// gameshot: runs the game scene offscreen and writes the last frame as a PNG, optionally after
// pressing Play and holding the tap, for looking at the game without a window.
//   gameshot --out menu.png --seconds 2
//   gameshot --out stage.png --play --hold 1.5 --stage 6 --seconds 4
//   gameshot --out won.png --play --at 2:win --seconds 2.8
// Moments (--at T:WHAT, at T game seconds): play, shop, win, lose, rate, hold=S (hold the tap
// S seconds), budget=N (N cars left).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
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
#include "tools/cli/ToolCli.h"

namespace {

// One parsed --at argument. For hold= and budget= the text keeps only the prefix, equals sign
// included, and the value moves to number; the other moments leave number at 0.
struct Moment {
    double at = 0;
    std::string what;  // play, shop, win, lose, rate, hold=S, budget=N
    double number = 0;
};

// Reads the whole text as a finite number from 0, or gives nullopt. Empty text fails in
// from_chars, and "1.5s" fails because end stops at the "s".
std::optional<double> Number(const std::string& text) {
    double v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v) || v < 0)
        return std::nullopt;
    return v;
}

// "T:WHAT" as a moment, or the reason it is refused.
std::optional<Moment> ParseMoment(const std::string& text, std::string& error) {
    // Splits at the first colon: "2:hold=1.5" gives the time "2" and the moment "hold=1.5".
    const size_t colon = text.find(':');
    if (colon == std::string::npos) {
        error = "expected T:WHAT";
        return std::nullopt;
    }
    Moment m;
    m.what = text.substr(colon + 1);
    const std::optional<double> at = Number(text.substr(0, colon));
    if (!at) {
        error = "the time must be game seconds from 0";
        return std::nullopt;
    }
    m.at = *at;
    for (const char* simple : {"play", "shop", "win", "lose", "rate"})
        if (m.what == simple) return m;
    for (const char* prefix : {"hold=", "budget="}) {
        const std::string p = prefix;
        // rfind with position 0 can only match at the start, so this is a starts-with test.
        if (m.what.rfind(p, 0) != 0) continue;
        const std::optional<double> n = Number(m.what.substr(p.size()));
        // A hold must be above 0 and at most 3600 seconds. A budget may be 0 but must be whole,
        // and its limit of 1000000 keeps the later cast to int in range.
        if (n && (p == "hold=" ? *n > 0 && *n <= 3600 : *n == std::floor(*n) && *n <= 1000000)) {
            m.number = *n;
            // Drops the value from the text, so the run loop can compare with "hold=" or "budget="
            // exactly.
            m.what = p;
            return m;
        }
        // Once the prefix has matched, a bad value ends the search here, so the message names that
        // moment's rule instead of calling it unknown.
        error = p == "hold=" ? "hold=S takes seconds above 0" : "budget=N takes a whole number";
        return std::nullopt;
    }
    error = "unknown moment " + m.what + " (play, shop, win, lose, rate, hold=S, budget=N)";
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Writes a frame of the game scene, rendered offscreen."};
    tools::SetUp(app, "gameshot");
    std::string out, dataDir;
    double seconds = 2, hold = 0, holdAt = 1;
    // -1 stands for no --stage given and leaves the saved level alone; the range check lets the
    // option itself only set 0 or more.
    int stage = -1;
    bool play = false;
    uint64_t seed = 1;
    app.add_option("--out", out, "the PNG to write")->required();
    app.add_option("--seconds", seconds, "game seconds to run before the frame is taken")
        ->check(tools::Seconds(0.01, 3600));
    app.add_flag("--play", play, "press Play once the scene runs");
    app.add_option("--hold", hold, "hold the tap on the game view this many seconds")
        ->check(tools::Seconds(0, 3600));
    app.add_option("--hold-at", holdAt, "game second at which the tap starts")
        ->check(tools::Seconds(0, 3600));
    app.add_option("--stage", stage, "start at this saved stage")->check(CLI::Range(0, 1000000));
    app.add_option("--data-dir", dataDir, "data folder (a fresh temporary one by default)");
    app.add_option("--seed", seed, "seed of the random generators");
    std::vector<std::string> moments;
    std::string safeArea;
    app.add_option("--at", moments,
                   "T:WHAT, a moment of the run at T game seconds: play, shop, win, lose, rate, "
                   "hold=S (hold the tap S seconds) or budget=N (N cars left)");
    app.add_option("--safe-area", safeArea, "screen insets T,B,L,R");
    app.footer(
        "Exit status: 0 when the PNG is written, 1 when it cannot be, 2 for a refused "
        "argument (then nothing is written).");
    if (auto code = tools::Parse(app, argc, argv)) return *code;
    // The insets and the moments are checked before any folder is made or the engine starts, so a
    // refused argument leaves nothing behind to clean up.
    engine::SafeInsets insets;
    if (!safeArea.empty()) {
        std::string error;
        if (!content::ParseSafeArea(safeArea, insets, error)) {
            std::cerr << "gameshot: " << error << "\n";
            return tools::kExitRefused;
        }
    }
    std::vector<Moment> plan;
    for (const std::string& text : moments) {
        std::string error;
        const std::optional<Moment> m = ParseMoment(text, error);
        if (!m) {
            std::cerr << "gameshot: --at " << text << ": " << error << "\n";
            return tools::kExitRefused;
        }
        plan.push_back(*m);
    }
    // The run loop walks the plan with a single index and stops at the first moment not yet due,
    // so it needs them in time order. std::sort promises no order between moments with equal
    // times.
    std::sort(plan.begin(), plan.end(),
              [](const Moment& a, const Moment& b) { return a.at < b.at; });

    std::string scratch;
    // scratch is filled only when the tool makes its own folder, so the removal at the end cannot
    // touch a folder given with --data-dir. mkdtemp replaces the X's in pattern with the name it
    // made, which is why pattern is a writable array.
    if (dataDir.empty()) {
        char pattern[] = "/tmp/tb-gameshot-XXXXXX";
        scratch = mkdtemp(pattern) ? pattern : "";
        dataDir = scratch;
    }
    engine::PlatformConfig pc;
    pc.dataDir = dataDir;
    engine::Platform::Configure(pc);
    engine::Prefs::Open(dataDir);
    // Needs the opened Prefs and has to come before the scene loads, so that the scene starts with
    // this level stored.
    if (stage >= 0) engine::Prefs::SetInt("Level", stage);

    int code = 0;
    {
        // The engine lives only inside this block, so it is gone before Prefs closes and the
        // scratch folder is removed.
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
        // One step lets the loaded scene come up before the game manager is asked for.
        eng.Step();
        if (play)
            if (GameManager* game = GameManager::Instance()) game->HideAndPlay();
        // Both times are game seconds: with --hold 1.5 and the default --hold-at of 1 the tap is
        // pressed at 1 and released at 2.5.
        if (hold > 0) {
            auto& script = eng.GetSystem<engine::ScriptedInput>();
            script.PressAt(holdAt, {270, 600}).ReleaseAt(holdAt + hold, {270, 600});
        }
        auto& input = eng.GetSystem<engine::ScriptedInput>();
        // Frames, not game time: the rate-us popup eases the game's time to a stop.
        int64_t frames = static_cast<int64_t>(seconds * 60) + 600;
        size_t next = 0;
        // Ends when game time reaches seconds or when the frames run out, whichever comes first.
        // With --seconds 2 the limit is 720 frames, so a run whose game time has stopped still
        // ends and gives a picture.
        while (engine::Time::timeAsDouble() < seconds && frames-- > 0) {
            // Runs every moment that is due before the next step, so several can fall into the
            // same frame. A moment at or after --seconds may never run, since the outer loop ends
            // first.
            while (next < plan.size() && engine::Time::timeAsDouble() >= plan[next].at) {
                // next moves on before the manager is looked up, so a moment that finds no game
                // manager is dropped and not tried again.
                const Moment& moment = plan[next++];
                const std::string& what = moment.what;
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
                    // Empties the car budget first, then starts the losing routine directly and
                    // stores its handle in the manager's own field.
                    game->carCount = 0;
                    game->endLevelRoutine = engine::StartRoutine(game, game->LoseGameRoutine());
                } else if (what == "rate") {
                    RateUsSystem::RateUS::ShowRatePopup();
                } else if (what == "budget=") {
                    game->carCount = static_cast<int>(moment.number);
                } else if (what == "hold=") {
                    // The press is set 0.02 s ahead of the current time, and the release moves
                    // with it, so the hold keeps its full length: hold=1.5 run at 2 s presses at
                    // 2.02 and releases at 3.52.
                    input.PressAt(now + 0.02, {270, 600})
                        .ReleaseAt(now + 0.02 + moment.number, {270, 600});
                }
            }
            eng.Step();
        }
        // Has to happen inside the block, while the engine and its renderer still exist. A failure
        // only sets the exit code, so the cleanup below still runs.
        if (!renderer->SaveScreenshot(out)) code = 1;
    }
    engine::Prefs::Close();
    if (!scratch.empty()) std::filesystem::remove_all(scratch);
    return code;
}
