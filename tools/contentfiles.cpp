// contentfiles: writes the game's built-in content as the files under assets/content/ (the car
// list, palette, UI layout of every screen, sky sets, sounds and scenery bands), the layout as the
// scene builders lay it out. A file that exists is kept unless --force: the shipped files are the
// designer's, this only gives a starting point or brings back a lost one.
//   contentfiles                 (missing files only, into the assets beside it: in a build
//                                 tree, the source tree's assets/content/)
//   contentfiles --out /tmp/c --force
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "content/ContentData.h"
#include "content/GameScene.h"
#include "content/RateUSPopupTemplate.h"
#include "content/UiKit.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Video.h"
#include "engine/scene/SceneService.h"
#include "tools/cli/ToolCli.h"

int main(int argc, char** argv) {
    CLI::App app{"Writes the built-in content as the content files."};
    tools::SetUp(app, "contentfiles");
    const std::string beside = tools::DataBesideProgram();
    std::string out = beside.empty() ? "" : beside + "/content";
    bool force = false;
    CLI::Option* outOption =
        app.add_option("--out", out,
                       "the folder to write into (default: the content folder of "
                       "the assets beside the program, if there are any)");
    if (beside.empty()) outOption->required();
    app.add_flag("--force", force, "replace files that exist");
    if (auto code = tools::Parse(app, argc, argv)) return *code;

    char pattern[] = "/tmp/tb-contentfiles-XXXXXX";
    const std::string scratch = mkdtemp(pattern) ? pattern : "";
    engine::PlatformConfig pc;
    pc.dataDir = scratch;
    engine::Platform::Configure(pc);
    engine::Prefs::Open(scratch);
    // The built-ins only: no shipped file may change what the builders record.
    engine::Resources::SetRoot(scratch);
    // Every shipped file is missing on purpose here: the lines saying so are no news.
    engine::Log::SetConsole(false);
    {
        engine::EngineConfig ec;
        engine::Engine eng(ec);
        engine::CreateVideo(engine::VideoMode::Headless);
        RegisterGameScene();
        RegisterRateUSPopupTemplate();
        engine::SceneService::LoadScene("Game");
        eng.Step();
        if (engine::Template popup = engine::Template::Find("RateUSPopup"))
            if (engine::GameObject* go = popup.Instantiate()) engine::Destroy(go);
        eng.Step();
    }
    engine::Prefs::Close();
    engine::Log::SetConsole(true);
    if (!scratch.empty()) std::filesystem::remove_all(scratch);

    content::ContentData data = content::BuiltInContent();
    data.ui = content::BuiltInLayout();
    std::filesystem::create_directories(out);
    int code = 0;
    for (const std::string& file : content::ContentFiles()) {
        const std::filesystem::path path = std::filesystem::path(out) / file;
        if (std::filesystem::exists(path) && !force) {
            std::cout << "kept " << path.string() << "\n";
            continue;
        }
        std::ofstream f(path, std::ios::binary | std::ios::trunc);
        f << content::WriteContentFile(data, file);
        if (!f) {
            std::cerr << "contentfiles: cannot write " << path << "\n";
            code = 1;
            continue;
        }
        std::cout << "wrote " << path.string() << "\n";
    }
    return code;
}
