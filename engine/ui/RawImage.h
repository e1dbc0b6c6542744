#pragma once
// A UI image showing a whole texture (or the part given by uvRect, y-up like the UI): video
// frames, render targets.
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture> texture;
    UiRect uvRect{0, 0, 1, 1};

    void Populate(UiDrawList& out, const UiDrawContext& context) override;
};

}  // namespace engine
