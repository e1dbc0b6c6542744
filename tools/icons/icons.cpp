// icons: paints the UI pictures (button faces, icons, the vignette, the rating stars) and writes
// them as PNGs under the data folder's icons/. Run it again after changing a shape in IconArt;
// commit the pictures.
//   icons                 (into assets/icons/)
//   icons --data DIR
#include <stb_image_write.h>
#include <CLI/CLI.hpp>

#include <filesystem>
#include <iostream>

#include "tools/icons/IconArt.h"

int main(int argc, char** argv) {
    CLI::App app{"Paints the UI pictures and writes them as PNGs."};
    std::string data = std::string(TB_SOURCE_DIR) + "/assets";
    app.add_option("--data", data, "the data folder; the pictures go into its icons/");
    CLI11_PARSE(app, argc, argv);

    const std::filesystem::path dir = std::filesystem::path(data) / "icons";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Rows unfiltered: flat art packs as small that way, and the game decodes each picture at
    // launch about three times faster than from the filters the writer would choose.
    stbi_write_force_png_filter = 0;
    int code = 0;
    for (const iconart::Picture& p : iconart::PaintAll()) {
        const std::filesystem::path out = dir / (p.name + ".png");
        if (!stbi_write_png(out.string().c_str(), p.width, p.height, 4, p.rgba.data(),
                            p.width * 4)) {
            std::cerr << "icons: cannot write " << out.string() << "\n";
            code = 1;
            continue;
        }
        std::cout << out.string() << "\n";
    }
    return code;
}
