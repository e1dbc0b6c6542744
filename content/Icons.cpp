/*
 * Turns the icon picture files into sprites for the UI. Each public function asks Get for one
 * fixed row of kIcons; Get finds the file through FileOf, loads it and wraps it under the row's
 * sprite name. Files resolves the same rows to paths without loading them.
 */
#include "content/Icons.h"

#include <filesystem>

#include "content/ShippedPictures.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"

namespace content::icons {

namespace {

struct Icon {
    const char* file;    // under icons/, without ".png"
    const char* sprite;  // the name the UI knows it by
};

// The order is a contract: the functions below pick rows by number, so Coin is row 12. Add new
// rows at the end, since one put in the middle shifts those after it.
constexpr Icon kIcons[] = {
    {"panel", "panel"},
    {"frame", "frame"},
    {"circle", "circle"},
    {"finger", "finger"},
    {"vignette", "vignette"},
    {"sound-on", "sound-on"},
    {"sound-off", "sound-off"},
    {"gear", "gear"},
    {"car", "car"},
    {"play", "play"},
    {"replay", "replay"},
    {"video", "video"},
    {"coin", "coin"},
    {"back", "back"},
    {"star-fill", "FillStar"},
    {"star-empty", "NoFillStar"},
};

// A data folder of its own may leave the icons out (a designer's, a test's): the game's own
// then serve, as the built-in content does for its files.
std::string FileOf(const Icon& icon) {
    const std::string path = std::string("icons/") + icon.file + ".png";
    // Decided icon by icon, so a folder with only its own gear.png replaces just that one.
    if (engine::Resources::Exists(path)) return engine::Resources::Path(path);
    // Looked up once, at the first icon that needs it.
    static const std::string shipped = engine::Platform::FindShippedDataPath();
    return (std::filesystem::path(shipped) / path).string();
}

template <int kIndex>
engine::Sprite Get() {
    const Icon& icon = kIcons[kIndex];
    const std::string file = FileOf(icon);
    std::shared_ptr<engine::Texture> texture = PictureFile(file);
    // A missing picture is only warned about: the sprite still comes back, with its name and a
    // null texture.
    if (!texture) engine::Log::Warning("Content: no icon " + file);
    return engine::Sprite::Whole(std::move(texture), icon.sprite);
}

}  // namespace

engine::Sprite RoundedPanel() {
    return Get<0>();
}
engine::Sprite RoundedFrame() {
    return Get<1>();
}
engine::Sprite Circle() {
    return Get<2>();
}
engine::Sprite Finger() {
    return Get<3>();
}
engine::Sprite Vignette() {
    return Get<4>();
}
engine::Sprite SoundOn() {
    return Get<5>();
}
engine::Sprite SoundOff() {
    return Get<6>();
}
engine::Sprite Gear() {
    return Get<7>();
}
engine::Sprite CarFace() {
    return Get<8>();
}
engine::Sprite PlayTriangle() {
    return Get<9>();
}
engine::Sprite Replay() {
    return Get<10>();
}
engine::Sprite Video() {
    return Get<11>();
}
engine::Sprite Coin() {
    return Get<12>();
}
engine::Sprite Back() {
    return Get<13>();
}
engine::Sprite FillStar() {
    return Get<14>();
}
engine::Sprite NoFillStar() {
    return Get<15>();
}

std::vector<std::string> Files() {
    std::vector<std::string> out;
    for (const Icon& icon : kIcons) out.push_back(FileOf(icon));
    return out;
}

}  // namespace content::icons
