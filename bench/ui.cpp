// The UI's per-frame cost for a screen of 50 elements (panels, images, texts, buttons): laying
// out and building the draw list, a pointer hit test, and a headless frame of a game that asks
// whether the pointer is over the UI a few times a frame while one button pulses.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

using namespace engine;

namespace {

// Equal anchor corners pin the element to one point of its parent, where size is its real size.
// Separate corners stretch it across that share of the parent, and a zero size then adds nothing
// to the span.
RectTransform* Rect(GameObject* parent, Vec2 aMin, Vec2 aMax, Vec2 pos, Vec2 size) {
    GameObject* go = GameObject::Create("E", parent->transform());
    RectTransform* rt = RectTransform::Of(go);
    rt->SetAnchors(aMin, aMax);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return rt;
}

// 5 panels with a group, each with 4 buttons (image + label) and a header text: 5 + 5 x 9 = 50.
int BuildScreen(GameObject* canvas) {
    int elements = 0;
    for (int p = 0; p < 5; ++p) {
        const float row = static_cast<float>(p);
        // Each panel takes the full width and a fifth of the height: p = 2 runs from 0.4 to 0.6,
        // so the five tile the canvas without overlapping.
        RectTransform* panel = Rect(canvas, {0, 0.2f * row}, {1, 0.2f * (row + 1)}, {0, 0}, {0, 0});
        panel->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.9f;
        panel->gameObject()->AddComponent<Image>()->color = {0.1f, 0.1f, 0.2f, 0.8f};
        ++elements;
        Text* header = Rect(panel->gameObject(), {0, 0.7f}, {1, 1}, {0, 0}, {0, 0})
                           ->gameObject()
                           ->AddComponent<Text>();
        header->text = "Panel " + std::to_string(p);
        header->fontSize = 48;
        ++elements;
        for (int b = 0; b < 4; ++b) {
            // Column centres fall at 0.125, 0.375, 0.625 and 0.875 of the panel's width.
            const float column = 0.125f + 0.25f * static_cast<float>(b);
            RectTransform* br =
                Rect(panel->gameObject(), {column, 0.3f}, {column, 0.3f}, {0, 0}, {220, 120});
            br->gameObject()->AddComponent<Image>()->color = {0.9f, 0.6f, 0.1f, 1};
            br->gameObject()->AddComponent<Button>();
            Text* label = Rect(br->gameObject(), {0, 0}, {1, 1}, {0, 0}, {0, 0})
                              ->gameObject()
                              ->AddComponent<Text>();
            label->text = "Car " + std::to_string(p * 4 + b);
            label->fontSize = 36;
            label->alignment = TextAnchor::MiddleCenter;
            // The label covers its whole button, so it is taken out of hit tests and the pointer
            // meets the button's own image.
            label->raycastTarget = false;
            elements += 2;
        }
    }
    return elements;
}

// The engine with a canvas of BuildScreen's elements, laid out once.
struct Screen50 {
    Screen50() {
        Log::SetConsole(false);
        Screen::Set(540, 960);
        canvas = GameObject::Create("Canvas");
        canvas->AddComponent<CanvasScaler>();
        canvas->AddComponent<Canvas>();
        elements = BuildScreen(canvas);
        engine.Step();
    }
    Engine engine;
    GameObject* canvas = nullptr;
    int elements = 0;
    UiSystem& ui = engine.GetSystem<UiSystem>();
};

void BM_UiDrawList50(benchmark::State& state) {
    Screen50 screen;
    UiSystem& ui = screen.ui;
    UiDrawList list;
    ui.BuildDrawList(list);  // texts render once here
    size_t quads = 0;
    for (auto _ : state) {
        list.Clear();
        ui.BuildDrawList(list);
        quads = list.quads.size();
        benchmark::DoNotOptimize(list.quads.data());
    }
    state.counters["elements"] = screen.elements;
    state.counters["quads"] = double(quads);
}
BENCHMARK(BM_UiDrawList50);

void BM_UiRaycast50(benchmark::State& state) {
    Screen50 screen;
    UiSystem& ui = screen.ui;
    float x = 0;
    for (auto _ : state) {
        x = x > 540 ? 0 : x + 7;
        benchmark::DoNotOptimize(ui.Raycast({x, 700}));
    }
}
BENCHMARK(BM_UiRaycast50);

void BM_UiFrameWithHitTests50(benchmark::State& state) {
    Screen50 screen;
    UiSystem& ui = screen.ui;
    Transform* pulsing = screen.canvas->transform()->GetChild(2)->GetChild(1);
    float t = 0;
    for (auto _ : state) {
        t += 0.05f;
        pulsing->SetLocalScale({1 + 0.1f * std::sin(t), 1 + 0.1f * std::sin(t), 1});
        screen.engine.Step();
        for (float y : {200.0f, 480.0f, 700.0f}) benchmark::DoNotOptimize(ui.Raycast({270, y}));
    }
}
BENCHMARK(BM_UiFrameWithHitTests50);

}  // namespace

BENCHMARK_MAIN();
