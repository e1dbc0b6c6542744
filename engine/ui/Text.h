#pragma once
// A UI text (TrueType, DejaVu Sans by default). The pixels are rendered again only when what
// they depend on changes (text, font, size, style, wrap width, alignment, line spacing), never
// for a colour or alpha change; nothing is rendered until the text is first drawn.
#include <memory>
#include <string>

#include "engine/render/Texture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"

namespace engine {

enum class FontStyle : uint8_t { Normal, Bold };

class Text : public Graphic {
public:
    Text() { color = Color(0.196f, 0.196f, 0.196f, 1); }

    std::string text;
    std::string font = Font::kDefaultPath;
    int fontSize = 14;  // in UI units
    FontStyle fontStyle = FontStyle::Normal;
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;  // break lines to the rectangle's width
    float lineSpacing = 1;
    // On one line (wrap off): a text wider than its rectangle is drawn smaller until it fits.
    bool shrinkToFit = false;

    void Populate(UiDrawList& out, const UiDrawContext& context) override;

    // The rendered pixels (null before the first draw or for an empty text).
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    // How many times the pixels have been rendered.
    int renderCount() const { return renderCount_; }

private:
    struct Key {
        std::string text, font;
        int pixelSize = 0;
        FontStyle style = FontStyle::Normal;
        int wrapWidth = 0;
        TextAnchor alignment = TextAnchor::UpperLeft;
        float lineSpacing = 1;
        bool operator==(const Key&) const = default;
    };
    bool EnsureRaster(const Key& key);

    int FittedSize(int pixelSize, int widthPixels);

    Key key_;
    std::string fitText_;
    int fitAsked_ = 0, fitWidth_ = 0, fitSize_ = 0;
    bool haveKey_ = false;
    std::shared_ptr<Texture> texture_;
    int rasterWidth_ = 0, rasterHeight_ = 0;
    int renderCount_ = 0;
};

}  // namespace engine
