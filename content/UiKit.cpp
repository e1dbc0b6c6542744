/*
 * Turns layout boxes into UI objects. A box starts with built-in values from At, Fill or Words;
 * Layout records those under the element's key and lays the content's overrides on top, and
 * UiChild, Laid, Label and LaidLabel build the object from the result. The record is one map for
 * the whole program, which BuiltInLayout hands out.
 */
#include "content/UiKit.h"

#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content {

namespace {

// Created on first use, so it does not matter which code lays out an element first.
std::map<std::string, UiSpec, std::less<>>& Recorded() {
    static std::map<std::string, UiSpec, std::less<>> boxes;
    return boxes;
}

}  // namespace

UiBox At(engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position) {
    UiBox b;
    b.anchorMin = b.anchorMax = anchor;
    b.size = size;
    b.position = position;
    return b;
}

UiBox Fill() {
    UiBox b;
    b.anchorMin = {0, 0};
    b.anchorMax = {1, 1};
    return b;
}

UiBox Words(const std::string& text, int font, const engine::Color& color, bool bold) {
    UiBox b = Fill();
    b.text = text;
    b.font = font;
    b.color = color;
    b.bold = bold;
    b.words = true;
    return b;
}

// An override replaces single fields. With a built-in word box of font 40 and bold, an entry that
// sets only font 48 gives font 48, still bold, while the record keeps 40. Laying out a key again
// replaces its record.
UiBox Layout(const std::string& key, UiBox builtIn) {
    UiSpec record;
    record.anchorMin = builtIn.anchorMin;
    record.anchorMax = builtIn.anchorMax;
    record.size = builtIn.size;
    record.position = builtIn.position;
    if (builtIn.words) {
        record.font = builtIn.font;
        record.bold = builtIn.bold;
        record.color = builtIn.color;
        // Left unset for a text the game fills in, so the record does not offer a text that would
        // be ignored below.
        if (!builtIn.text.empty()) record.text = builtIn.text;
    }
    Recorded()[key] = record;

    // Looked up on each call: a changed layout reaches elements built afterwards, not those
    // already standing.
    const auto& ui = Content().ui;
    auto it = ui.find(key);
    if (it == ui.end()) return builtIn;
    const UiSpec& s = it->second;
    UiBox b = builtIn;
    if (s.anchorMin) b.anchorMin = *s.anchorMin;
    if (s.anchorMax) b.anchorMax = *s.anchorMax;
    if (s.size) b.size = *s.size;
    if (s.position) b.position = *s.position;
    if (builtIn.words) {
        if (s.font) b.font = *s.font;
        if (s.bold) b.bold = *s.bold;
        if (s.color) b.color = *s.color;
        if (s.text && !builtIn.text.empty()) b.text = *s.text;
    }
    return b;
}

// Returns a copy holding just the keys that have passed through Layout, so the screens concerned
// must have been built before it is called.
std::map<std::string, UiSpec, std::less<>> BuiltInLayout() {
    return Recorded();
}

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

engine::GameObject* UiChild(const std::string& name, engine::GameObject* parent, const UiBox& box) {
    return UiChild(name, parent, box.anchorMin, box.anchorMax, box.size, box.position);
}

// Applies the rect alone; font, colour and text in the box have no effect here.
engine::GameObject* Laid(const std::string& key, const std::string& name,
                         engine::GameObject* parent, const UiBox& builtIn) {
    return UiChild(name, parent, Layout(key, builtIn));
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
    // Panels keep their round corners at any size.
    if (sprite.name == "panel" || sprite.name == "frame") {
        image->type = engine::Image::Type::Sliced;
        image->sliceBorder = 40;
        image->sliceScale = 0.8f;
    }
    return image;
}

engine::Text* Label(engine::GameObject* parent, const UiBox& box, const char* name) {
    engine::GameObject* go = UiChild(name, parent, box);
    auto* t = go->AddComponent<engine::Text>();
    t->text = box.text;
    t->fontSize = box.font;
    t->color = box.color;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->fontStyle = box.bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    // Words do not catch the pointer, so a press on a caption can reach the button under it.
    t->raycastTarget = false;
    return t;
}

// builtIn needs its words flag set, as Words does; otherwise overrides of font, weight, colour and
// text are skipped.
engine::Text* LaidLabel(const std::string& key, engine::GameObject* parent, const UiBox& builtIn,
                        const char* name) {
    return Label(parent, Layout(key, builtIn), name);
}

}  // namespace content
