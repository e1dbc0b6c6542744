#include "content/UiKit.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace content {

engine::GameObject* UiChild(const std::string& name, engine::GameObject* parent,
                            engine::Vec2 anchorMin, engine::Vec2 anchorMax, engine::Vec2 size,
                            engine::Vec2 position) {
    engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
    engine::RectTransform* rect = engine::RectTransform::Of(go);
    rect->SetAnchors(anchorMin, anchorMax);
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(position);
    return go;
}

engine::GameObject* Stretched(const std::string& name, engine::GameObject* parent) {
    engine::GameObject* go = engine::GameObject::Create(name, parent->transform());
    engine::RectTransform::Of(go)->Stretch();
    return go;
}

engine::Image* Picture(engine::GameObject* go, const engine::Sprite& sprite,
                       const engine::Color& color, bool blocks) {
    auto* image = go->AddComponent<engine::Image>();
    image->sprite = sprite;
    image->color = color;
    image->raycastTarget = blocks;
    return image;
}

}  // namespace content
