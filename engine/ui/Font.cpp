/*
 * Turns text into white pixels with coverage in alpha. Render and Measure both take their font
 * from one process-wide cache. Render then breaks the text into lines, measures them to size the
 * raster, and copies each line's glyphs into place. Widths come from the same font at the same
 * pixel size as the glyphs, so wrapping and alignment agree with what is drawn.
 */
#include "engine/ui/Font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/log/Log.h"

namespace engine {
namespace {

// Fonts stay open for the process; closed (and the library shut) when it ends.
class FontCache {
public:
    // Fonts must be closed before TTF_Quit. Failed opens are stored as null and skipped.
    ~FontCache() {
        for (auto& [key, font] : fonts_)
            if (font) TTF_CloseFont(font);
        if (inited_) TTF_Quit();
    }

    // Starts the library on first use. If that fails, each later call tries again, but the error
    // is logged only once.
    TTF_Font* Get(const std::string& path, int pixelSize, bool bold) {
        if (!inited_) {
            if (TTF_Init() != 0) {
                if (!initFailed_)
                    Log::Error(std::string("Font: TTF_Init failed: ") + TTF_GetError());
                initFailed_ = true;
                return nullptr;
            }
            inited_ = true;
        }
        std::string file = path;
        bool styleBold = bold;
        if (bold && path == Font::kDefaultPath) {
            file = Font::kDefaultBoldPath;
            // The bold file already has bold shapes, so the style is not added on top. This also
            // lets the key match a direct request for that file without bold.
            styleBold = false;
        }
        // Size and style are part of the key because both are set on the opened font itself;
        // sharing one font would change the text of other users.
        auto key = std::make_tuple(file, pixelSize, styleBold);
        auto it = fonts_.find(key);
        if (it != fonts_.end()) return it->second;
        TTF_Font* font = TTF_OpenFont(file.c_str(), pixelSize);
        if (!font)
            Log::Error("Font: cannot open \"" + file + "\": " + TTF_GetError());
        else if (styleBold)
            TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        fonts_.emplace(key, font);  // a failure is remembered, so it is logged once
        return font;
    }

private:
    std::map<std::tuple<std::string, int, bool>, TTF_Font*> fonts_;
    bool inited_ = false;
    bool initFailed_ = false;
};

FontCache& Cache() {
    static FontCache cache;
    return cache;
}

int LineWidth(TTF_Font* font, const std::string& line) {
    int w = 0, h = 0;
    if (line.empty() || TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Splits at '\n' first, then fills each paragraph greedily word by word. If "aa bb" fits the width
// and "aa bb cc" does not, the lines are "aa bb" and "cc". There is at least one line in the
// result, even for empty text, and an empty paragraph gives a blank line.
std::vector<std::string> BreakLines(TTF_Font* font, const std::string& text, float wrapWidth) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string para =
            text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (wrapWidth <= 0) {
            lines.push_back(para);
        } else {
            std::string line;
            size_t pos = 0;
            // Tells a line with no word yet from one whose first word is empty, as after a leading
            // space. It also lets the first word in without a width check, so an overlong word
            // stays whole.
            bool any = false;
            // The bound includes the end of the paragraph: after a trailing space pos equals the
            // size, and the empty last word keeps that space.
            while (pos <= para.size()) {
                size_t sp = para.find(' ', pos);
                std::string word =
                    para.substr(pos, sp == std::string::npos ? std::string::npos : sp - pos);
                std::string candidate = any ? line + " " + word : word;
                if (any && static_cast<float>(LineWidth(font, candidate)) > wrapWidth) {
                    lines.push_back(line);
                    line = word;
                } else {
                    line = candidate;
                }
                any = true;
                if (sp == std::string::npos) break;
                pos = sp + 1;
            }
            lines.push_back(line);
        }
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

int Column(TextAnchor a) {
    // The anchors are listed row by row, three to a row, so the remainder is the column:
    // MiddleRight is 5, and 5 % 3 = 2, the right column.
    return static_cast<int>(a) % 3;
}

}  // namespace

bool Font::Render(const std::string& fontPath, int pixelSize, bool bold, const std::string& text,
                  float wrapWidth, TextAnchor alignment, float lineSpacing, TextRaster& out) {
    out = TextRaster{};
    TTF_Font* font = Cache().Get(fontPath, std::max(pixelSize, 1), bold);
    if (!font) return false;
    if (text.empty()) return true;

    std::vector<std::string> lines = BreakLines(font, text, wrapWidth);
    std::vector<int> widths;
    // Starts at 1 so that text made only of blank lines still gets a raster with some width.
    int maxWidth = 1;
    for (const auto& l : lines) {
        widths.push_back(LineWidth(font, l));
        maxWidth = std::max(maxWidth, widths.back());
    }
    const float skip = float(TTF_FontLineSkip(font)) * lineSpacing;
    const int lineHeight = TTF_FontHeight(font);
    out.width = maxWidth;
    // The line skip counts between lines and the full font height once, for the last. With 3
    // lines, a skip of 20 and a height of 18 this is 40 + 18 = 58.
    out.height = std::max(1, int(std::ceil(skip * float(lines.size() - 1))) + lineHeight);
    out.lines = int(lines.size());
    out.rgba.assign(size_t(out.width) * size_t(out.height) * 4, 0);

    const SDL_Color white{255, 255, 255, 255};
    for (size_t i = 0; i < lines.size(); ++i) {
        // A blank line has nothing to render but keeps its place, because y0 comes from the line
        // index.
        if (lines[i].empty()) continue;
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, lines[i].c_str(), white);
        if (!glyphs) {
            Log::Warning(std::string("Font: cannot render a line: ") + TTF_GetError());
            continue;
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(glyphs);
        if (!rgba) continue;
        int col = Column(alignment);
        // For a widest line of 100 pixels, a line of 40 starts at 0, 30 or 60.
        int x0 = col == 0 ? 0 : col == 1 ? (maxWidth - rgba->w) / 2 : maxWidth - rgba->w;
        int y0 = int(std::lround(skip * float(i)));
        SDL_LockSurface(rgba);
        for (int y = 0; y < rgba->h; ++y) {
            int ty = y0 + y;
            // The rendered surface may reach past the measured raster, so rows and columns outside
            // it are dropped.
            if (ty < 0 || ty >= out.height) continue;
            const auto* src =
                static_cast<const uint8_t*>(rgba->pixels) + size_t(y) * size_t(rgba->pitch);
            for (int x = 0; x < rgba->w; ++x) {
                int tx = x0 + x;
                if (tx < 0 || tx >= out.width) continue;
                uint8_t* dst = &out.rgba[(size_t(ty) * size_t(out.width) + size_t(tx)) * 4];
                dst[0] = 255;
                dst[1] = 255;
                dst[2] = 255;
                // Keeps the larger coverage where tight line spacing makes lines overlap, so a
                // later line's empty pixels do not erase an earlier one.
                dst[3] = std::max(dst[3], src[x * 4 + 3]);
            }
        }
        SDL_UnlockSurface(rgba);
        SDL_FreeSurface(rgba);
    }
    return true;
}

// Without a usable font the outputs are left as they were; empty text sets both to 0.
bool Font::Measure(const std::string& fontPath, int pixelSize, bool bold, const std::string& text,
                   int& width, int& height) {
    TTF_Font* font = Cache().Get(fontPath, std::max(pixelSize, 1), bold);
    if (!font) return false;
    width = 0;
    height = 0;
    if (text.empty()) return true;
    if (TTF_SizeUTF8(font, text.c_str(), &width, &height) != 0) return false;
    return true;
}

}  // namespace engine
