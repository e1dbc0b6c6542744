#pragma once
// Offscreen frames for the render tests: an engine on its virtual clock, the real renderer
// through SDL's offscreen driver, and helpers to build small scenes and read pixels back.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace engine::test {

// Colour channels compared in bytes.
inline ::testing::AssertionResult Near(const Color& got, const Color& want, int tolerance = 2) {
    auto byte = [](float v) { return int(v * 255.0f + 0.5f); };
    const float g[3] = {got.r, got.g, got.b}, w[3] = {want.r, want.g, want.b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(byte(g[i]) - byte(w[i])) > tolerance)
            return ::testing::AssertionFailure()
                   << "got (" << byte(got.r) << ", " << byte(got.g) << ", " << byte(got.b)
                   << ") want (" << byte(want.r) << ", " << byte(want.g) << ", " << byte(want.b)
                   << ") within " << tolerance;
    return ::testing::AssertionSuccess();
}

class RenderTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 120;
    static constexpr int kHeight = 200;

    void SetUp() override {
        EngineConfig cfg;
        cfg.virtualClock = true;
        engine_ = std::make_unique<Engine>(cfg);
        VideoConfig video;
        video.mode = VideoMode::Offscreen;
        video.width = kWidth;
        video.height = kHeight;
        Configure(video);
        renderer_ = CreateVideo(video);
        ASSERT_NE(renderer_, nullptr)
            << "offscreen OpenGL is unavailable: these tests need SDL's offscreen driver on EGL";
        ASSERT_TRUE(renderer_->hasGpu());
    }
    void TearDown() override { engine_.reset(); }
    // A fixture's own video settings, on top of the offscreen ones.
    virtual void Configure(VideoConfig&) {}

    // A camera at the origin looking along +Z, clearing to a solid colour.
    Camera* MakeCamera(const Color& background = Color::Black()) {
        GameObject* go = GameObject::Create("Camera");
        go->SetTag("MainCamera");
        auto* cam = go->AddComponent<Camera>();
        cam->clearFlags = CameraClearFlags::SolidColor;
        cam->backgroundColor = background;
        return cam;
    }
    GameObject* MakeMesh(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat, const Vec3& pos,
                         const Vec3& euler = Vec3(0)) {
        GameObject* go = GameObject::Create(mesh->name());
        go->transform()->SetPosition(pos);
        go->transform()->SetEulerAngles(euler);
        go->AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
        return go;
    }
    static std::shared_ptr<Material> Unlit(const Color& c) {
        return Material::Create(ShaderKind::Unlit, c);
    }
    // No ambient and no lights unless a test adds them.
    static void Dark() {
        RenderSettings::ambientSkyColor = Color::Black();
        RenderSettings::ambientGroundColor = Color::Black();
    }

    void Frame() { engine_->Step(); }
    Color Pixel(int x, int y) { return renderer_->ReadPixel(x, y); }
    Color PixelAt(const Vec3& world) {
        Vec3 s = Camera::main()->WorldToScreenPoint(world);
        return Pixel(int(s.x), int(s.y));
    }

    std::unique_ptr<Engine> engine_;
    Renderer* renderer_ = nullptr;
};

}  // namespace engine::test
