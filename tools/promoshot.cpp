// promoshot: the game scene offscreen with a cross-promotion view playing over it (the built-in
// promo), written as a PNG after some seconds, for looking at the views without a window.
//   promoshot --view inter --out inter.png --seconds 4
//   promoshot --view incut --out incut.png --seconds 3
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <thread>

#include "content/GameScene.h"
#include "content/PromoTemplates.h"
#include "crosspromo/CrossPromo.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Event.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneService.h"
#include "engine/time/Time.h"
#include "tools/cli/ToolCli.h"

int main(int argc, char** argv) {
    CLI::App app{"Writes a frame of a promo view playing over the game scene, offscreen."};
    tools::SetUp(app, "promoshot");
    std::string out, view = "inter";
    double seconds = 4;
    app.add_option("--out", out, "the PNG to write")->required();
    app.add_option("--view", view, "inter or incut")->check(CLI::IsMember({"inter", "incut"}));
    app.add_option("--seconds", seconds, "game seconds to run before the frame is taken")
        ->check(tools::Seconds(0.1, 120));
    app.footer(
        "Exit status: 0 when the PNG is written with the view shown, 1 when the view "
        "never showed (its video did not load) or the PNG cannot be written, 2 for a "
        "refused argument.");
    if (auto code = tools::Parse(app, argc, argv)) return *code;

    char pattern[] = "/tmp/tb-promoshot-XXXXXX";
    const std::string scratch = mkdtemp(pattern) ? pattern : "";
    if (scratch.empty()) return 1;
    engine::PlatformConfig pc;
    pc.dataDir = scratch;
    engine::Platform::Configure(pc);
    engine::Resources::SetRoot(engine::Platform::ShippedDataPath());
    engine::Prefs::Open(scratch);
    int code = 0;
    {
        engine::Engine eng;
        engine::Renderer* renderer = engine::CreateVideo(engine::VideoMode::Offscreen);
        if (!renderer) {
            std::cerr << "promoshot: no offscreen context\n";
            return 1;
        }
        engine::Audio::SetDataFolder(engine::Platform::ShippedDataPath());
        RegisterGameScene();
        RegisterPromoTemplates();
        engine::SceneService::LoadScene("Game");
        eng.Step();
        using CrossPromoSystem::CrossPromo;
        CrossPromo::Init();
        // Shown once its video plays; a promo that cannot play (no video module, say) never is.
        bool shown = false;
        auto markShown = [&shown] { shown = true; };
        engine::Subscription shownSub = view == "inter"
                                            ? CrossPromo::OnInterstitialShow.Subscribe(markShown)
                                            : CrossPromo::OnVideoInCutShow.Subscribe(markShown);
        if (view == "inter") {
            CrossPromo::RequestInterstitial();
            CrossPromo::ShowInterstitial();
        } else {
            CrossPromo::RequestVideoInCut();
            CrossPromo::ShowVideoInCut();
        }
        // Real time between frames so the decoder keeps up with the virtual clock.
        while (engine::Time::timeAsDouble() < seconds) {
            eng.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        shownSub.Reset();
        if (!shown) {
            std::cerr << "promoshot: the " << view << " view never showed: its video did not play"
                      << " (see the log)\n";
            code = 1;
        }
        if (!renderer->SaveScreenshot(out)) code = 1;
        CrossPromo::Shutdown();
    }
    engine::Prefs::Close();
    std::filesystem::remove_all(scratch);
    return code;
}
