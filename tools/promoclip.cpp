// promoclip: renders the frames of the built-in promo clip offscreen with the game's own scene
// (a stage in play under a title card), one PNG per frame, for scripts/make-promo-clip to encode.
//   promoclip --out DIR --frames 90 --width 360 --height 640
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "content/GameScene.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneService.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/GameManager.h"
#include "tools/cli/ToolCli.h"

namespace {

// Builds a canvas holding a translucent band with the caption stretched over it. The root is
// marked to outlive scene loads.
void TitleCard() {
    engine::GameObject* root = engine::GameObject::Create("PromoTitle");
    engine::DontDestroyOnLoad(root);
    root->AddComponent<engine::Canvas>()->sortingOrder = 500;
    root->AddComponent<engine::CanvasScaler>();
    engine::GameObject* band = engine::GameObject::Create("Band", root->transform());
    auto* rect = engine::RectTransform::Of(band);
    // Anchored to both top corners, the band takes its parent's full width, so the size delta of 0
    // adds none and 300 is its height. The pivot on its top edge makes -120 the gap above it.
    rect->SetAnchors({0, 1}, {1, 1});
    rect->SetPivot({0.5f, 1});
    rect->SetSizeDelta({0, 300});
    rect->SetAnchoredPosition({0, -120});
    band->AddComponent<engine::Image>()->color = engine::Color(0.08f, 0.1f, 0.16f, 0.7f);
    engine::GameObject* label = engine::GameObject::Create("Title", band->transform());
    engine::RectTransform::Of(label)->Stretch();
    auto* t = label->AddComponent<engine::Text>();
    t->text = "TOLLBROOK\nHold to cross!";
    t->fontSize = 84;
    t->fontStyle = engine::FontStyle::Bold;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->color = engine::Color(1, 0.86f, 0.3f, 1);
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Renders the frames of the built-in promo clip."};
    tools::SetUp(app, "promoclip");
    std::string out;
    int frames = 90, width = 360, height = 640, fps = 30;
    double warmup = 1.0;
    app.add_option("--out", out, "folder for frame_0000.png ...")->required();
    app.add_option("--frames", frames, "how many frames")->check(CLI::Range(1, 3600));
    // The lower bound of 1 also keeps the divisions by fps below valid.
    app.add_option("--fps", fps, "frames per second of the clip")->check(CLI::Range(1, 60));
    app.add_option("--width", width, "frame width in pixels")->check(CLI::Range(64, 2048));
    app.add_option("--height", height, "frame height in pixels")->check(CLI::Range(64, 2048));
    app.add_option("--warmup", warmup, "game seconds before the first frame")
        ->check(tools::Seconds(0, 60));
    if (auto code = tools::Parse(app, argc, argv)) return *code;

    std::filesystem::create_directories(out);
    char pattern[] = "/tmp/tb-promoclip-XXXXXX";
    // mkdtemp writes the finished name into pattern itself, which is why that is a writable array;
    // on failure it returns null and the tool exits with 1.
    std::string scratch = mkdtemp(pattern) ? pattern : "";
    if (scratch.empty()) return 1;
    engine::PlatformConfig pc;
    pc.dataDir = scratch;
    engine::Platform::Configure(pc);
    engine::Prefs::Open(scratch);

    int code = 0;
    {
        engine::EngineConfig ec;
        ec.seed = 7;
        // One step covers one clip frame: at 30 a second, 90 frames show 3 seconds of play.
        ec.frameTime = 1.0 / fps;
        engine::Engine eng(ec);
        engine::Renderer* renderer =
            engine::CreateVideo(engine::VideoMode::Offscreen, width, height);
        if (!renderer) {
            std::cerr << "promoclip: no offscreen context\n";
            return 1;
        }
        engine::Audio::SetDataFolder(engine::Platform::ShippedDataPath());
        RegisterGameScene();
        engine::SceneService::LoadScene("Game");
        // The loaded scene gets a step before the game is asked for; if there is no GameManager,
        // HideAndPlay is skipped and the frames are still rendered.
        eng.Step();
        if (GameManager* game = GameManager::Instance()) game->HideAndPlay();
        TitleCard();
        auto& script = eng.GetSystem<engine::ScriptedInput>();
        const float x = static_cast<float>(width) / 2, y = static_cast<float>(height) * 0.6f;
        // The hold begins halfway through the warm-up and lasts to the end of the clip: the
        // defaults press at 0.5 seconds and release at 1 + 90 / 30 = 4. At 360 by 640 the point is
        // (180, 384).
        script.PressAt(warmup * 0.5, {x, y})
            .ReleaseAt(warmup + static_cast<double>(frames) / fps, {x, y});
        eng.Run(0, warmup);
        // The first screenshot that cannot be saved ends the loop and makes the exit status 1.
        for (int i = 0; i < frames && code == 0; ++i) {
            eng.Step();
            char name[32];
            // Four digits suffice for the 3600 frames allowed, the last being 3599, so sorting by
            // name keeps the order.
            std::snprintf(name, sizeof name, "frame_%04d.png", i);
            if (!renderer->SaveScreenshot((std::filesystem::path(out) / name).string())) code = 1;
        }
    }
    // The store lives in the scratch folder, so it is closed before that folder is deleted.
    engine::Prefs::Close();
    std::filesystem::remove_all(scratch);
    return code;
}
