/*
 * Builds UI elements for code-made scenes, taking each one's place and look from the run's
 * content. A key goes through Find to its spec, and Take copies the fields that are present into a
 * UiBox, whose defaults stand in for the rest. UiChild then turns the box into a GameObject with a
 * RectTransform, and Label adds the text component. The lookups record what was asked and what was
 * missing in one run-scoped LayoutAsks, which LayoutAsked hands out for checking.
 */
#include "content/UiKit.h"

#include "engine/core/RunScoped.h"
#include "engine/log/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace content {

namespace {

// The one record for the current run; Find and Take write to it and LayoutAsked exposes it.
LayoutAsks& Asks() {
    return engine::RunScoped<LayoutAsks>::Get();
}

// The element's spec, or nothing (logged once a run) when the content lacks it.
const UiSpec* Find(const std::string& key) {
    // Noted before the lookup, so elements holds found and missing keys alike.
    Asks().elements.insert(key);
    const auto& ui = Content().ui;
    auto it = ui.find(key);
    if (it != ui.end()) return &it->second;
    // insert reports true only when the key is new, which keeps a builder that runs many times
    // from repeating the error.
    if (Asks().missingElements.insert(key).second)
        engine::Log::Error("Content: ui.json has no element \"" + key + "\"");
    return nullptr;
}

// Copies a field that is present; otherwise out keeps the value it came with, so callers pass a
// box that already holds usable defaults. If "menu.play" has no "font" and is built twice, both
// boxes keep 40, missingFields gets one pair and one error is logged.
template <class T>
void Take(const std::string& key, const char* field, const std::optional<T>& value, T& out) {
    if (value) {
        out = *value;
    } else if (Asks().missingFields.emplace(key, field).second) {
        engine::Log::Error("Content: ui.json element \"" + key + "\" has no \"" + field + "\"");
    }
}

void Rect(const std::string& key, const UiSpec& s, UiBox& b) {
    Take(key, "anchorMin", s.anchorMin, b.anchorMin);
    Take(key, "anchorMax", s.anchorMax, b.anchorMax);
    Take(key, "size", s.size, b.size);
    Take(key, "position", s.position, b.position);
}

}  // namespace

UiBox Words(const std::string& text, int font, const engine::Color& color, bool bold) {
    UiBox b;
    b.anchorMin = {0, 0};
    b.anchorMax = {1, 1};
    b.text = text;
    b.font = font;
    b.color = color;
    b.bold = bold;
    return b;
}

// With an unknown key the box keeps its defaults: anchored at the parent's centre with size zero.
UiBox Layout(const std::string& key) {
    UiBox b;
    if (const UiSpec* s = Find(key)) Rect(key, *s, b);
    return b;
}

UiBox LayoutWords(const std::string& key) {
    UiBox b;
    const UiSpec* s = Find(key);
    if (!s) return b;
    Rect(key, *s, b);
    Take(key, "font", s->font, b.font);
    Take(key, "bold", s->bold, b.bold);
    Take(key, "color", s->color, b.color);
    // Text is optional, so its absence is neither logged nor put in missingFields, unlike the
    // fields read through Take.
    if (s->text) b.text = *s->text;
    return b;
}

const LayoutAsks& LayoutAsked() {
    return Asks();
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

engine::GameObject* Laid(const std::string& key, const std::string& name,
                         engine::GameObject* parent) {
    return UiChild(name, parent, Layout(key));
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
        // Chosen by sprite name: only "panel" and "frame" are sliced, and a sprite under another
        // name keeps the image's default type.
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
    // Words must not catch the pointer, or they would take it from the element they lie on.
    t->raycastTarget = false;
    return t;
}

engine::Text* LaidLabel(const std::string& key, engine::GameObject* parent, const char* name) {
    return Label(parent, LayoutWords(key), name);
}

}  // namespace content
