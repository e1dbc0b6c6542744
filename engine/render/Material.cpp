/*
 * Stores a material's named colours and floats as small vectors of name and value pairs, searched
 * linearly and case-sensitively. Setters overwrite an existing entry or append a new one, so a
 * name occurs at most once, and then raise version_. Getters leave the lists untouched and supply
 * a default for a name that was never set, which the Has methods tell apart from a stored value.
 */
#include "engine/render/Material.h"

#include <algorithm>

#include "engine/render/Texture.h"

namespace engine {
namespace {

// Overloaded for mutable and const lists, because the setters write through the iterator they get
// back.
template <class T>
auto FindNamed(std::vector<std::pair<std::string, T>>& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(),
                        [name](const auto& p) { return p.first == name; });
}
template <class T>
auto FindNamed(const std::vector<std::pair<std::string, T>>& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(),
                        [name](const auto& p) { return p.first == name; });
}

}  // namespace

const char* ShaderKindName(ShaderKind kind) {
    switch (kind) {
        case ShaderKind::Lit:
            return "Lit";
        case ShaderKind::Unlit:
            return "Unlit";
        case ShaderKind::Sky:
            return "Sky";
        case ShaderKind::Ui:
            return "Ui";
        case ShaderKind::UiGreyscale:
            return "UiGreyscale";
    }
    // Reached only by a value cast from outside the enumerators, as each of them returns above.
    return "Unknown";
}

Material::Material(ShaderKind shader, std::string name) : name_(std::move(name)), shader_(shader) {}

std::shared_ptr<Material> Material::Create(ShaderKind shader, const Color& color,
                                           std::string name) {
    auto m = std::make_shared<Material>(shader, std::move(name));
    // The sky reads its two gradient colours instead of "_Color", so the argument is dropped here.
    if (shader != ShaderKind::Sky) m->SetColor(color);
    return m;
}

// The name lists are copied by value, while the texture stays shared with the source. The copy's
// version starts over at 1, so versions of two materials say nothing about each other.
std::shared_ptr<Material> Material::Clone() const {
    auto m = std::make_shared<Material>(shader_, name_);
    m->mode_ = mode_;
    m->colors_ = colors_;
    m->floats_ = floats_;
    m->keywords_ = keywords_;
    m->texture_ = texture_;
    return m;
}

void Material::SetShader(ShaderKind shader) {
    shader_ = shader;
    ++version_;
}

void Material::SetRenderMode(RenderMode mode) {
    mode_ = mode;
    ++version_;
}

void Material::SetColor(std::string_view name, const Color& color) {
    auto it = FindNamed(colors_, name);
    if (it != colors_.end())
        it->second = color;
    else
        colors_.emplace_back(std::string(name), color);
    ++version_;
}

Color Material::GetColor(std::string_view name) const {
    auto it = FindNamed(colors_, name);
    if (it != colors_.end()) return it->second;
    // Defaults are supplied here and not stored, so HasColor stays false for them.
    if (name == "_Color") return Color::White();
    if (name == "_EmissionColor") return Color::Black();
    if (name == "_TopColor") return {0.42f, 0.66f, 0.92f, 1};
    if (name == "_BottomColor") return {0.86f, 0.93f, 1.0f, 1};
    return Color::Clear();
}

bool Material::HasColor(std::string_view name) const {
    return FindNamed(colors_, name) != colors_.end();
}

void Material::SetFloat(std::string_view name, float value) {
    auto it = FindNamed(floats_, name);
    if (it != floats_.end())
        it->second = value;
    else
        floats_.emplace_back(std::string(name), value);
    ++version_;
}

float Material::GetFloat(std::string_view name) const {
    auto it = FindNamed(floats_, name);
    return it != floats_.end() ? it->second : 0.0f;
}

bool Material::HasFloat(std::string_view name) const {
    return FindNamed(floats_, name) != floats_.end();
}

void Material::SetMainTexture(std::shared_ptr<Texture> texture) {
    texture_ = std::move(texture);
    ++version_;
}

void Material::EnableKeyword(std::string_view keyword) {
    // Keeps keywords unique and leaves the version alone when nothing changes.
    if (IsKeywordEnabled(keyword)) return;
    keywords_.emplace_back(keyword);
    ++version_;
}

void Material::DisableKeyword(std::string_view keyword) {
    auto n = std::erase_if(keywords_, [keyword](const std::string& k) { return k == keyword; });
    // erase_if returns the number removed, so disabling an absent keyword does not look like a
    // change.
    if (n) ++version_;
}

bool Material::IsKeywordEnabled(std::string_view keyword) const {
    return std::find(keywords_.begin(), keywords_.end(), keyword) != keywords_.end();
}

Color Material::activeEmission() const {
    return IsKeywordEnabled("_EMISSION") ? GetColor("_EmissionColor") : Color::Black();
}

}  // namespace engine
