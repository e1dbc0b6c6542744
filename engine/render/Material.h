#pragma once
// A material: a shader kind plus named colours, floats, a texture and keywords. Materials are
// shared objects; every renderer that holds the same one changes with it.
//
// Lit: "_Color" x vertex colour (x "_MainTex"), lambert + ambient, plus "_EmissionColor" while the
//      "_EMISSION" keyword is on.
// Unlit: "_Color" x vertex colour (x "_MainTex") as it is.
// Sky: a vertical gradient from "_BottomColor" (bottom of the screen) to "_TopColor" (top).
// Ui, UiGreyscale: for UI images; the greyscale one turns grey while "_UseChB" is 1.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

class Texture;

enum class ShaderKind : uint8_t { Lit, Unlit, Sky, Ui, UiGreyscale };
// Opaque: depth tested and written. Fade: blended source-alpha over one-minus-source-alpha, no
// depth write, drawn after the opaque objects from back to front.
enum class RenderMode : uint8_t { Opaque, Fade };

const char* ShaderKindName(ShaderKind kind);

class Material {
public:
    explicit Material(ShaderKind shader = ShaderKind::Lit, std::string name = {});
    static std::shared_ptr<Material> Create(ShaderKind shader, const Color& color = Color::White(),
                                            std::string name = {});
    // A copy with its own identity (used by per-renderer instances).
    std::shared_ptr<Material> Clone() const;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    ShaderKind shader() const { return shader_; }
    void SetShader(ShaderKind shader);
    RenderMode renderMode() const { return mode_; }
    void SetRenderMode(RenderMode mode);

    // Colours by name. A name never set reads as the shader's default for it, or clear black.
    void SetColor(std::string_view name, const Color& color);
    Color GetColor(std::string_view name) const;
    bool HasColor(std::string_view name) const;
    // "_Color".
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& color) { SetColor("_Color", color); }

    // Floats by name; a name never set reads as 0.
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    bool HasFloat(std::string_view name) const;

    void SetMainTexture(std::shared_ptr<Texture> texture);
    const std::shared_ptr<Texture>& mainTexture() const { return texture_; }

    void EnableKeyword(std::string_view keyword);
    void DisableKeyword(std::string_view keyword);
    bool IsKeywordEnabled(std::string_view keyword) const;
    const std::vector<std::string>& shaderKeywords() const { return keywords_; }

    // The emission actually added: "_EmissionColor" while "_EMISSION" is on, else black.
    Color activeEmission() const;
    bool isTransparent() const { return mode_ == RenderMode::Fade; }

    // Bumped by every change, so that caches can tell.
    uint64_t version() const { return version_; }

private:
    std::string name_;
    ShaderKind shader_;
    RenderMode mode_ = RenderMode::Opaque;
    std::vector<std::pair<std::string, Color>> colors_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::string> keywords_;
    std::shared_ptr<Texture> texture_;
    uint64_t version_ = 1;
};

}  // namespace engine
