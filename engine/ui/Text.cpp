#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool Text::EnsureRaster(const Key& key) {
    if (haveKey_ && key == key_) return texture_ != nullptr;
    key_ = key;
    haveKey_ = true;
    TextRaster raster;
    ++renderCount_;
    if (!Font::Render(key.font, key.pixelSize, key.style == FontStyle::Bold, key.text,
                      float(key.wrapWidth), key.alignment, key.lineSpacing, raster) ||
        raster.width <= 0) {
        texture_.reset();
        return false;
    }
    rasterWidth_ = raster.width;
    rasterHeight_ = raster.height;
    if (texture_)
        texture_->SetPixels(raster.width, raster.height, std::move(raster.rgba));
    else
        texture_ = Texture::FromPixels(raster.width, raster.height, std::move(raster.rgba));
    return true;
}

int Text::FittedSize(int pixelSize, int widthPixels) {
    if (fitAsked_ == pixelSize && fitWidth_ == widthPixels && fitText_ == text) return fitSize_;
    fitAsked_ = pixelSize;
    fitWidth_ = widthPixels;
    fitText_ = text;
    fitSize_ = pixelSize;
    int w = 0, h = 0;
    // Glyph widths do not scale exactly with the size: step down until it fits.
    for (int tries = 0; tries < 8 && widthPixels > 0; ++tries) {
        if (!Font::Measure(font, fitSize_, fontStyle == FontStyle::Bold, text, w, h) ||
            w <= widthPixels || fitSize_ <= 1)
            break;
        fitSize_ = std::max(
            1, std::min(fitSize_ - 1, int(float(fitSize_) * float(widthPixels) / float(w))));
    }
    return fitSize_;
}

void Text::Populate(UiDrawList& out, const UiDrawContext& context) {
    if (text.empty()) return;
    Color c = DrawColor(context);
    if (c.a <= 0) return;
    // Rendered at the canvas's scale; a transform's own scaling (a punch) only stretches the
    // quad, so it never re-renders the text each frame.
    const float scale = context.canvasScale > 0 ? context.canvasScale : 1;
    int pixelSize = std::max(1, int(std::lround(float(fontSize) * scale)));
    // The rectangle's width in pixels at the canvas's scale, whatever the transform's own scale.
    const float localWidth = context.pixelScale > 0 ? context.rect.width / context.pixelScale : 0;
    if (shrinkToFit && !wrap)
        pixelSize = FittedSize(pixelSize, int(std::lround(localWidth * scale)));
    const int wrapWidth = wrap ? std::max(1, int(std::lround(localWidth * scale))) : 0;
    // Compared field by field first: the common case, nothing changed, copies no strings.
    const bool same = haveKey_ && key_.pixelSize == pixelSize && key_.wrapWidth == wrapWidth &&
                      key_.style == fontStyle && key_.alignment == alignment &&
                      key_.lineSpacing == lineSpacing && key_.text == text && key_.font == font;
    if (!same) {
        Key key{text, font, pixelSize, fontStyle, wrapWidth, alignment, lineSpacing};
        EnsureRaster(key);
    }
    if (!texture_) return;

    const float stretch = context.pixelScale / scale;
    UiQuad q;
    q.w = float(rasterWidth_) * stretch;
    q.h = float(rasterHeight_) * stretch;
    const int col = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    const UiRect& r = context.rect;
    q.x = col == 0 ? r.x : col == 1 ? r.x + (r.width - q.w) * 0.5f : r.xMax() - q.w;
    q.y = row == 0 ? r.y : row == 1 ? r.y + (r.height - q.h) * 0.5f : r.yMax() - q.h;
    // Whole pixels keep unscaled text crisp.
    if (stretch == 1) {
        q.x = std::round(q.x);
        q.y = std::round(q.y);
    }
    q.texture = texture_;
    q.color = c;
    out.quads.push_back(std::move(q));
}

}  // namespace engine
