#pragma once
// What the UI hands the renderer each frame: screen-space quads in draw order (back to front),
// in pixels with the origin at the top left of the window.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

enum class UiShader : uint8_t { Normal, Greyscale };

struct UiQuad {
    float x = 0, y = 0, w = 0, h = 0;      // screen rectangle
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // texture coordinates (v0 = top)
    Color color;                           // tint, alpha already multiplied by group alphas
    std::shared_ptr<Texture> texture;      // null: plain colour
    UiShader shader = UiShader::Normal;
    float clipX = 0, clipY = 0, clipW = -1, clipH = -1;  // scissor rectangle; w < 0: none
};

struct UiDrawList {
    std::vector<UiQuad> quads;
    void Clear() { quads.clear(); }
};

}  // namespace engine
