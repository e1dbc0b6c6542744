// carpictures: renders each car of the content's car list offscreen with the game's own renderer
// and writes its shop picture (a PNG with a clear background) where the car list points, under
// the data folder. Run it again after changing a car's model or colours; commit the pictures.
//   carpictures                      (every car, into the assets beside it: in a build tree,
//                                     the source tree's assets/)
//   carpictures --data assets --size 256
#include <stb_image_write.h>

#include <filesystem>
#include <iostream>

#include "content/ContentData.h"
#include "engine/platform/Resources.h"
#include "tools/carpictures/CarPictures.h"
#include "tools/cli/ToolCli.h"

int main(int argc, char** argv) {
    CLI::App app{"Renders the shop pictures of the cars from their models."};
    tools::SetUp(app, "carpictures");
    std::string data = tools::DataBesideProgram();
    int size = 256;
    CLI::Option* dataOption = app.add_option(
        "--data", data,
        "the data folder the car list and its pictures live in (default: the assets beside the "
        "program, if there are any)");
    if (data.empty()) dataOption->required();
    app.add_option("--size", size, "picture width in pixels (the height is three quarters)")
        ->check(CLI::Range(64, 1024));
    if (auto code = tools::Parse(app, argc, argv)) return *code;

    engine::Resources::SetRoot(data);
    content::SetContent(content::LoadContent());
    const std::vector<carpictures::Picture> pictures = carpictures::RenderAll(size);
    if (pictures.empty()) {
        std::cerr << "carpictures: no offscreen context, or no car names a picture\n";
        return 1;
    }
    // Rows unfiltered, as tools/icons writes them: the game decodes them faster at launch.
    stbi_write_force_png_filter = 0;
    int code = 0;
    for (const carpictures::Picture& p : pictures) {
        if (p.rgba.empty()) {
            std::cerr << "carpictures: no frame for " << p.car << "\n";
            code = 1;
            continue;
        }
        const std::filesystem::path out = std::filesystem::path(data) / p.file;
        std::filesystem::create_directories(out.parent_path());
        if (!stbi_write_png(out.string().c_str(), p.width, p.height, 4, p.rgba.data(),
                            p.width * 4)) {
            std::cerr << "carpictures: cannot write " << out << "\n";
            code = 1;
            continue;
        }
        std::cout << out.string() << "\n";
    }
    return code;
}
