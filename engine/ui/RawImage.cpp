/*
 * Emits one textured quad over the rectangle in the draw context, or nothing when the resolved
 * colour is transparent.
 */
#include "engine/ui/RawImage.h"

namespace engine {

void RawImage::Populate(UiDrawList& out, const UiDrawContext& context) {
    Color c = DrawColor(context);
    if (c.a <= 0) return;
    UiQuad q;
    q.x = context.rect.x;
    q.y = context.rect.y;
    q.w = context.rect.width;
    q.h = context.rect.height;
    // uvRect is y-up; texture rows run top down.
    q.u0 = uvRect.x;
    q.u1 = uvRect.x + uvRect.width;
    // The upper half, y 0.5 and height 0.5, gives v0 = 0 and v1 = 0.5.
    q.v0 = 1 - (uvRect.y + uvRect.height);
    q.v1 = 1 - uvRect.y;
    q.texture = texture;
    q.color = c;
    out.quads.push_back(std::move(q));
}

}  // namespace engine
