// The UI through the real renderer, offscreen (fails, never skips, without EGL): the draw list
// reaches the pixels in the right places, in the right order, with the greyscale material and text.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/render/Display.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

Image* Box(GameObject* parent, Vec2 anchorMin, Vec2 anchorMax, Color c) {
    GameObject* go = GameObject::Create("Box", parent->transform());
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchors(anchorMin, anchorMax);
    rt->SetSizeDelta({0, 0});
    rt->SetAnchoredPosition({0, 0});
    Image* img = go->AddComponent<Image>();
    img->color = c;
    return img;
}

bool Near(const Color& a, const Color& b, float tol = 0.02f) {
    return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

TEST(UiOffscreenTest, CanvasReachesThePixels) {
    Engine engine;
    VideoConfig video;
    video.mode = VideoMode::Offscreen;
    video.msaaSamples = 0;
    Renderer* renderer = CreateVideo(video);
    ASSERT_NE(renderer, nullptr)
        << "offscreen OpenGL is unavailable (SDL's offscreen driver on EGL)";
    ASSERT_TRUE(renderer->hasGpu());

    GameObject* canvas = GameObject::Create("Canvas");
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    Box(canvas, {0, 0}, {1, 1}, {0, 0, 1, 1});                               // background
    Box(canvas, {0.25f, 0.25f}, {0.75f, 0.5f}, {1, 0, 0, 1});                // lower middle
    Image* grey = Box(canvas, {0.25f, 0.5f}, {0.75f, 0.75f}, {0, 1, 0, 1});  // upper middle
    grey->material = Material::Create(ShaderKind::UiGreyscale);
    grey->material->SetFloat("_UseChB", 1);
    Box(canvas, {0, 0}, {0.1f, 0.1f}, {1, 1, 1, 0.5f});  // half white, bottom left
    GameObject* label = GameObject::Create("Label", canvas->transform());
    RectTransform::Of(label)->SetAnchors({0, 0.9f}, {1, 1});
    RectTransform::Of(label)->SetSizeDelta({0, 0});
    Text* text = label->AddComponent<Text>();
    text->text = "TOLLBROOK";
    text->fontSize = 120;
    text->fontStyle = FontStyle::Bold;
    text->color = Color::White();
    text->alignment = TextAnchor::MiddleCenter;

    engine.Step();  // the UI hands itself to the renderer at a frame start
    engine.Step();
    const int W = Screen::width(), H = Screen::height();
    EXPECT_GT(renderer->stats().uiDrawCalls, 0);
    // Screen points: top-left origin, so the lower box is in the lower half of the image.
    EXPECT_TRUE(Near(renderer->ReadPixel(W / 2, H * 5 / 8), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(renderer->ReadPixel(5, H / 2), {0, 0, 1, 1}));
    Color g = renderer->ReadPixel(W / 2, H * 3 / 8);
    EXPECT_GT(g.g, 0.2f);
    EXPECT_TRUE(Near(g, {g.g, g.g, g.g, 1})) << g.r << " " << g.g << " " << g.b;  // grey
    EXPECT_TRUE(Near(renderer->ReadPixel(5, H - 5), {0.5f, 0.5f, 1, 1}, 0.04f));
    int bright = 0;
    for (int x = 0; x < W; x += 2)
        if (renderer->ReadPixel(x, H / 20).r > 0.8f) ++bright;
    EXPECT_GT(bright, 10);  // the title's white strokes on the blue
}

}  // namespace
