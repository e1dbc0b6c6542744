#pragma once
// Small builders shared by the scenes and templates that lay out UI in code.
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {
class Image;
}

namespace content {

// A child with a rect: anchors, size and anchored position.
engine::GameObject* UiChild(const std::string& name, engine::GameObject* parent,
                            engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                            engine::Vec2 size = {0, 0}, engine::Vec2 position = {0, 0});
// A child that fills its parent.
engine::GameObject* Stretched(const std::string& name, engine::GameObject* parent);
// An image on go; blocks says whether it catches the pointer.
engine::Image* Picture(engine::GameObject* go, const engine::Sprite& sprite,
                       const engine::Color& color, bool blocks = false);

}  // namespace content
