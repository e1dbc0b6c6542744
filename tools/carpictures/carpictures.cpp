// carpictures: renders each car of the content's car list offscreen with the game's own renderer
// and writes its shop picture (a PNG with a clear background) where the car list points, under
// the data folder. Run it again after changing a car's model or colours; commit the pictures.
//   carpictures                      (every car, into assets/)
//   carpictures --data assets --size 256
#include <stb_image_write.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "content/ContentData.h"
#include "engine/platform/Resources.h"
#include "tools/carpictures/CarPictures.h"

int main(int argc, char** argv) {
    CLI::App app{"Renders the shop pictures of the cars from their models."};
    std::string data = std::string(TB_SOURCE_DIR) + "/assets";
    int size = 256;
    app.add_option("--data", data, "the data folder the car list and its pictures live in");
    app.add_option("--size", size, "picture width in pixels (the height is three quarters)")
        ->check(CLI::Range(64, 1024));
    CLI11_PARSE(app, argc, argv);

    engine::Resources::SetRoot(data);
    content::SetContent(content::LoadContent());
    const std::vector<carpictures::Picture> pictures = carpictures::RenderAll(size);
    if (pictures.empty()) {
        std::cerr << "carpictures: no offscreen context, or no car names a picture\n";
        return 1;
    }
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
