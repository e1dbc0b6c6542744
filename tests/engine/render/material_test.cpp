// Materials: named colours and floats, keywords, copies, and per-renderer instances.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

// Checks how a material stores its named values and how a renderer comes to hold its own copy. A
// name never set reads as a fallback, so missing values need no guard. Emission takes two things,
// a stored colour and its keyword, and the version number must rise when the keyword is switched
// on but stay put on a call that changes nothing. The second test starts from one material shared
// by two renderers and follows what an edit through one of them may touch.
TEST(Material, NamedValuesKeywordsAndTheEmissionTheyGive) {
    Material m(ShaderKind::Lit);
    EXPECT_EQ(m.color(), Color::White());
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color::Black());
    EXPECT_EQ(m.GetColor("_NoSuchColour"), Color::Clear());
    EXPECT_FALSE(m.HasColor("_Color"));
    EXPECT_EQ(m.GetFloat("_UseChB"), 0);

    m.SetColor("_EmissionColor", {0, 1, 0, 1});
    m.SetFloat("_UseChB", 1);
    EXPECT_EQ(m.GetFloat("_UseChB"), 1);
    EXPECT_EQ(m.activeEmission(), Color::Black());  // keyword off
    uint64_t v = m.version();
    m.EnableKeyword("_EMISSION");
    m.EnableKeyword("_EMISSION");
    EXPECT_GT(m.version(), v);
    EXPECT_EQ(m.shaderKeywords().size(), 1u);
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(m.activeEmission(), Color(0, 1, 0, 1));
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    v = m.version();
    m.DisableKeyword("_EMISSION");  // not there: nothing changes
    EXPECT_EQ(m.version(), v);
}

// The copy must start from the shared material's state, Fade mode included, while its green never
// reaches the red original or the other renderer.
TEST(Material, RendererCopyLeavesTheSharedMaterialAlone) {
    Engine engine;
    auto shared = Material::Create(ShaderKind::Unlit, Color::Red());
    shared->SetRenderMode(RenderMode::Fade);
    auto* a = GameObject::Create("A")->AddComponent<MeshRenderer>(Mesh::Box(), shared);
    auto* b = GameObject::Create("B")->AddComponent<MeshRenderer>(Mesh::Box(), shared);
    Material* own = a->material();
    EXPECT_EQ(a->material(), own);  // made once
    own->SetColor(Color::Green());
    EXPECT_EQ(shared->color(), Color::Red());
    EXPECT_EQ(own->renderMode(), RenderMode::Fade);
    EXPECT_EQ(b->sharedMaterial(), shared);
    // Assigning a shared material again drops the copy.
    a->SetSharedMaterial(shared);
    // Read before material() is called again, since that call makes a new copy.
    EXPECT_EQ(a->sharedMaterial(), shared);
    EXPECT_NE(a->material(), shared.get());
}

}  // namespace
}  // namespace engine
