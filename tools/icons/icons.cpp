// icons: paints the UI pictures (button faces, icons, the vignette, the rating stars) and writes
// them as PNGs under the data folder's icons/. Run it again after changing a shape in IconArt;
// commit the pictures.
//   icons                 (into the assets beside it: in a build tree, the source tree's)
//   icons --data DIR
//   icons --app-icon packaging/tollbrook.png   (the desktop icon)
#include <stb_image_write.h>

#include <filesystem>
#include <iostream>

#include "tools/cli/ToolCli.h"
#include "tools/icons/IconArt.h"

namespace {

bool Write(const iconart::Picture& p, const std::filesystem::path& out) {
    if (!stbi_write_png(out.string().c_str(), p.width, p.height, 4, p.rgba.data(), p.width * 4)) {
        std::cerr << "icons: cannot write " << out.string() << "\n";
        return false;
    }
    std::cout << out.string() << "\n";
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Paints the UI pictures and writes them as PNGs."};
    tools::SetUp(app, "icons");
    std::string data = tools::DataBesideProgram(), appIcon;
    app.add_option("--data", data,
                   "the data folder; the pictures go into its icons/ (default: the assets beside "
                   "the program, if there are any)");
    app.add_option("--app-icon", appIcon,
                   "write the game's desktop icon to this PNG instead (packaging/tollbrook.png)");
    if (auto code = tools::Parse(app, argc, argv)) return *code;
    if (!appIcon.empty()) return Write(iconart::AppIcon(), appIcon) ? 0 : 1;
    if (data.empty()) {
        std::cerr << "icons: --data is required: there are no assets beside the program\n";
        return tools::kExitRefused;
    }

    const std::filesystem::path dir = std::filesystem::path(data) / "icons";
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    // Rows unfiltered: flat art packs as small that way, and the game decodes each picture at
    // launch about three times faster than from the filters the writer would choose.
    stbi_write_force_png_filter = 0;
    int code = 0;
    for (const iconart::Picture& p : iconart::PaintAll())
        if (!Write(p, dir / (p.name + ".png"))) code = 1;
    return code;
}
