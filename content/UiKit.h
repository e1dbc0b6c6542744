#pragma once
// Small builders shared by the scenes and templates that lay out UI in code. Every laid-out
// element has a key ("menu.play"); the layout file may change its place, size, font, colour and
// text, and what it leaves out keeps the built-in value given here.
#include <map>
#include <string>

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
    // A box of words: the layout file may set its font and colour, and its text when the
    // built-in one is not empty (an empty one is filled in by the game).
    bool words = false;
};

// A box anchored at one point.
UiBox At(engine::Vec2 anchor, engine::Vec2 size, engine::Vec2 position = {0, 0});
// A box that fills its parent.
UiBox Fill();
// A text filling its parent.
UiBox Words(const std::string& text, int font, const engine::Color& color, bool bold = true);

// builtIn with what the current layout file gives for key; builtIn is recorded under key for
// the layout the tools write out.
UiBox Layout(const std::string& key, UiBox builtIn);
// Every key laid out so far with its built-in box, as the layout file holds it.
std::map<std::string, UiSpec, std::less<>> BuiltInLayout();

// A child with a rect: anchors, size and anchored position.
engine::GameObject* UiChild(const std::string& name, engine::GameObject* parent,
                            engine::Vec2 anchorMin, engine::Vec2 anchorMax,
                            engine::Vec2 size = {0, 0}, engine::Vec2 position = {0, 0});
engine::GameObject* UiChild(const std::string& name, engine::GameObject* parent, const UiBox& box);
// A child laid out by key.
engine::GameObject* Laid(const std::string& key, const std::string& name,
                         engine::GameObject* parent, const UiBox& builtIn);
// A child that fills its parent.
engine::GameObject* Stretched(const std::string& name, engine::GameObject* parent);
// An image on go; blocks says whether it catches the pointer.
engine::Image* Picture(engine::GameObject* go, const engine::Sprite& sprite,
                       const engine::Color& color, bool blocks = false);
// A text child filling parent, in the box's font, colour and text.
engine::Text* Label(engine::GameObject* parent, const UiBox& box, const char* name = "Text");
// The same, laid out by key (its rect and its words).
engine::Text* LaidLabel(const std::string& key, engine::GameObject* parent, const UiBox& builtIn,
                        const char* name = "Text");

}  // namespace content
