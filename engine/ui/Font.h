#pragma once
// TrueType text to pixels (SDL2_ttf). Fonts are opened once per file and pixel size and kept for
// the process. Text comes out white with coverage in alpha; the UI tints it when drawing.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// clang-format off
enum class TextAnchor : uint8_t {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight
};
// clang-format on

struct TextRaster {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    int lines = 0;
};

class Font {
public:
    static constexpr const char* kDefaultPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    static constexpr const char* kDefaultBoldPath =
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

    // Lays out and renders UTF-8 text at pixelSize. wrapWidth > 0 breaks lines at spaces to fit
    // (a single word wider than that stays whole); '\n' always breaks. Lines are aligned
    // horizontally by the anchor's column. False (logged once per font) when the font cannot
    // be opened; an empty text gives an empty raster and true.
    // Bold picks DejaVu Sans Bold for the default font, the font's bold style otherwise.
    static bool Render(const std::string& fontPath, int pixelSize, bool bold,
                       const std::string& text, float wrapWidth, TextAnchor alignment,
                       float lineSpacing, TextRaster& out);

    // Width and height in pixels that Render would produce (no wrapping).
    static bool Measure(const std::string& fontPath, int pixelSize, bool bold,
                        const std::string& text, int& width, int& height);
};

}  // namespace engine
