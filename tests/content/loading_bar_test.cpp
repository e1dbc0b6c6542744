// The loading bar the player sees: it moves while the start-up waits, follows the reported
// progress forward and never back, and is full once the load is.
#include <gtest/gtest.h>

#include "content/LoadingBar.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace {

TEST(LoadingBar, CreepsWhileWaitingThenEasesToTheReportedProgress) {
    engine::EngineConfig config;
    config.virtualClock = true;
    engine::Engine engine(config);
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::GameObject* bar = engine::GameObject::Create("Bar", canvas->transform());
    auto* slider = bar->AddComponent<engine::Slider>();
    slider->minValue = 0;
    slider->maxValue = 100;
    engine::GameObject* shown = engine::GameObject::Create("Shown", bar->transform());
    auto* fill = engine::RectTransform::Of(shown);
    auto* ease = bar->AddComponent<content::LoadingBar>();
    ease->progress = slider;
    ease->fill = fill;

    float last = 0;
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.Step();
            EXPECT_GE(ease->shown(), last);  // never back
            last = ease->shown();
        }
    };
    run(60);  // a second with nothing reported
    EXPECT_GT(ease->shown(), 0.15f);
    EXPECT_LT(ease->shown(), 0.35f);
    EXPECT_FLOAT_EQ(fill->anchorMax().x, ease->shown());

    slider->SetValue(60);
    run(6);
    EXPECT_GT(ease->shown(), 0.35f);
    EXPECT_LT(ease->shown(), 0.6f);  // on its way, not a jump
    slider->SetValue(10);            // a report below what is shown moves nothing back
    run(3);
    slider->SetValue(100);
    run(60);
    EXPECT_FLOAT_EQ(ease->shown(), 1);
}

}  // namespace
