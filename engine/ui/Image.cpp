/*
 * Builds an image's quads from its screen rectangle. Populate first maps the sprite to texture
 * coordinates and may fit the rectangle to the sprite's shape; slicing or filling then works on
 * that fitted quad. A sliced image without a sprite or border falls through to a plain quad.
 */
#include "engine/ui/Image.h"

#include <algorithm>

namespace engine {

void Image::SetNativeSize() {
    if (!sprite) return;
    rectTransform()->SetSizeDelta({sprite.w, sprite.h});
}

UiShader Image::shader() const {
    if (material && material->shader() == ShaderKind::UiGreyscale &&
        material->GetFloat("_UseChB") >= 0.5f)
        return UiShader::Greyscale;
    return UiShader::Normal;
}

void Image::Populate(UiDrawList& out, const UiDrawContext& context) {
    Color c = DrawColor(context);
    if (c.a <= 0) return;
    UiQuad q;
    q.x = context.rect.x;
    q.y = context.rect.y;
    q.w = context.rect.width;
    q.h = context.rect.height;
    if (sprite) {
        float tw = float(sprite.texture->width()), th = float(sprite.texture->height());
        // Sprite pixels become fractions of the texture: x 64 and width 32 in a texture 256 wide
        // give 0.25 to 0.375.
        q.u0 = sprite.x / tw;
        q.u1 = (sprite.x + sprite.w) / tw;
        q.v0 = sprite.y / th;
        q.v1 = (sprite.y + sprite.h) / th;
        q.texture = sprite.texture;
        if (preserveAspect && sprite.w > 0 && sprite.h > 0 && q.w > 0 && q.h > 0) {
            float aspect = sprite.w / sprite.h;
            // A square sprite in a 200 x 100 rectangle has aspect 1 against 2, so the width drops
            // to 100 and x moves in by 50. A rectangle that is too tall is narrowed in height the
            // same way.
            if (q.w / q.h > aspect) {
                float w = q.h * aspect;
                q.x += (q.w - w) * 0.5f;
                q.w = w;
            } else {
                float h = q.w / aspect;
                q.y += (q.h - h) * 0.5f;
                q.h = h;
            }
        }
    }
    if (type == Type::Sliced && sprite && sliceBorder > 0) {
        // Nine quads; corners shrink together when the rectangle is smaller than two of them.
        const float tw = float(sprite.texture->width()), th = float(sprite.texture->height());
        const float scale = context.canvasScale > 0 ? context.canvasScale : 1;
        float corner = sliceBorder * sliceScale * scale;
        // A border of 12 at canvas scale 2 gives corners of 24, but a rectangle 40 high limits
        // them to 20 on both axes.
        corner = std::min({corner, q.w * 0.5f, q.h * 0.5f});
        if (corner <= 0) return;
        // The border on the texture side stays in sprite pixels and is limited separately, so
        // opposite borders never cross inside a small sprite.
        const float b = std::min({sliceBorder, sprite.w * 0.5f, sprite.h * 0.5f});
        const float xs[4] = {q.x, q.x + corner, q.x + q.w - corner, q.x + q.w};
        const float ys[4] = {q.y, q.y + corner, q.y + q.h - corner, q.y + q.h};
        const float us[4] = {sprite.x / tw, (sprite.x + b) / tw, (sprite.x + sprite.w - b) / tw,
                             (sprite.x + sprite.w) / tw};
        const float vs[4] = {sprite.y / th, (sprite.y + b) / th, (sprite.y + sprite.h - b) / th,
                             (sprite.y + sprite.h) / th};
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col) {
                // When the corners meet, the middle row or column has no size and is left out.
                if (xs[col + 1] <= xs[col] || ys[row + 1] <= ys[row]) continue;
                UiQuad part = q;
                part.x = xs[col];
                part.y = ys[row];
                part.w = xs[col + 1] - xs[col];
                part.h = ys[row + 1] - ys[row];
                part.u0 = us[col];
                part.u1 = us[col + 1];
                part.v0 = vs[row];
                part.v1 = vs[row + 1];
                part.color = c;
                part.shader = shader();
                out.quads.push_back(std::move(part));
            }
        return;
    }
    if (type == Type::Filled) {
        float f = std::clamp(fillAmount, 0.0f, 1.0f);
        if (f <= 0) return;
        // Position and texture coordinates are cut together, so the sprite is cropped rather than
        // squeezed. At 0.25 of a width of 200, origin 1 moves x by 150 and keeps the right
        // quarter; other origins keep the left.
        if (fillMethod == FillMethod::Horizontal) {
            float du = q.u1 - q.u0;
            if (fillOrigin == 1) {
                q.x += q.w * (1 - f);
                q.u0 = q.u1 - du * f;
            } else {
                q.u1 = q.u0 + du * f;
            }
            q.w *= f;
        } else {
            // Screen y grows downwards: "bottom" is the far edge of the quad.
            float dv = q.v1 - q.v0;
            // Origin 1 keeps the top part; other origins move y down and keep the bottom.
            if (fillOrigin == 1) {
                q.v1 = q.v0 + dv * f;
            } else {
                q.y += q.h * (1 - f);
                q.v0 = q.v1 - dv * f;
            }
            q.h *= f;
        }
    }
    q.color = c;
    q.shader = shader();
    out.quads.push_back(std::move(q));
}

}  // namespace engine
