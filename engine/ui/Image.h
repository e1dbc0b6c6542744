#pragma once
// A UI image: a sprite or, without one, a plain colour rectangle; tinted by its colour; simple
// or filled (a horizontal or vertical share of the rectangle, by fillAmount). A material with
// the UiGreyscale shader draws it grey while the material's "_UseChB" is 1.
#include <memory>

#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    // Sliced: the sprite's corners keep their size and its edges and middle stretch (a
    // rounded panel of any size), sliceBorder sprite pixels from each edge.
    enum class Type : uint8_t { Simple, Filled, Sliced };
    enum class FillMethod : uint8_t { Horizontal, Vertical };

    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;  // horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top
    float fillAmount = 1;
    float sliceBorder = 0;  // sprite pixels
    float sliceScale = 1;   // UI units per sprite pixel of the corners
    bool preserveAspect = false;
    // Null: the default UI material.
    std::shared_ptr<Material> material;

    // Size of the rectangle = the sprite's size in pixels.
    void SetNativeSize();
    // The shader the quad is drawn with, from the material as it stands.
    UiShader shader() const;

    void Populate(UiDrawList& out, const UiDrawContext& context) override;
};

}  // namespace engine
