#pragma once
// Small builders shared by the scenes and templates that lay out UI in code. Every laid-out
// element has a key ("menu.play") and its place, size, font, colour and text come from the layout
// file (ui.json) alone: a builder names the key, never a place of its own. A key or field the
// file lacks is logged once and noted for the content checker.
#include <set>
#include <string>
#include <utility>

#include "content/ContentData.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace content {

// One element's layout: its rect and, for a text, its font size, weight, colour and text.
struct UiBox {
    engine::Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    engine::Vec2 size{0, 0}, position{0, 0};
    int font = 40;
    bool bold = true;
    engine::Color color = engine::Color::White();
    std::string text;
};

// A text filling its parent, for words no layout key describes.
UiBox Words(const std::string& text, int font, const engine::Color& color, bool bold = true);

// The rect of element key in the run's content.
UiBox Layout(const std::string& key);
// The rect and the words of element key: font, weight and colour, and its text where the file
// gives one (an element without text is filled in by the game).
UiBox LayoutWords(const std::string& key);

// What this run's builders asked of the layout: every element, and each element and field
// (element key, field name) the content lacked.
struct LayoutAsks {
    std::set<std::string> elements;
    std::set<std::string> missingElements;
    std::set<std::pair<std::string, std::string>> missingFields;
};
const LayoutAsks& LayoutAsked();

// A child with a rect: anchors, size and anchored position.
engine::GameObject* UiChild(const std::string& name, engine::GameObject* parent,
                            engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                            engine::Vec2 size = {0, 0}, engine::Vec2 position = {0, 0});
engine::GameObject* UiChild(const std::string& name, engine::GameObject* parent, const UiBox& box);
// A child laid out by key.
engine::GameObject* Laid(const std::string& key, const std::string& name,
                         engine::GameObject* parent);
// A child that fills its parent.
engine::GameObject* Stretched(const std::string& name, engine::GameObject* parent);
// An image on go; blocks says whether it catches the pointer.
engine::Image* Picture(engine::GameObject* go, const engine::Sprite& sprite,
                       const engine::Color& color, bool blocks = false);
// A text child filling parent, in the box's font, colour and text.
engine::Text* Label(engine::GameObject* parent, const UiBox& box, const char* name = "Text");
// The same, laid out by key (its rect and its words).
engine::Text* LaidLabel(const std::string& key, engine::GameObject* parent,
                        const char* name = "Text");

}  // namespace content
