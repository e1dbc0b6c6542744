/*
 * Shared base for the UI tests: each test builds a canvas, hangs rectangles or images under it,
 * and compares the resulting screen rectangles or draw list with expected values. Layouts are
 * given in canvas units with y up, while results come back in screen pixels with y down from the
 * top-left corner.
 */
#pragma once
// A headless engine with a 540 x 960 screen and builders for a canvas scaled from the portrait
// reference 1080 x 1920 (so one UI unit is half a pixel) and for rectangles under it.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace uitest {

using namespace engine;

// Under stretched anchors sizeDelta is added to the anchor span: -40 across a 1080-unit canvas
// gives 1040 units, or 520 pixels at half scale.
struct RectLayout {
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0}, sizeDelta{100, 100};
};

class UiTest : public ::testing::Test {
public:
    UiTest() { Screen::Set(540, 960); }
    // The screen size is static state that outlives the engine, so a test that changes it must not
    // pass it on to the next.
    ~UiTest() override { Screen::Set(540, 960); }

    // Must stay declared before the references below, which are initialised from it in declaration
    // order.
    Engine engine;
    ScriptedInput& script = engine.GetSystem<ScriptedInput>();
    EventSystem& events = engine.GetSystem<EventSystem>();
    UiSystem& ui = engine.GetSystem<UiSystem>();

    GameObject* MakeCanvas(int sortingOrder = 0, std::string name = "Canvas") {
        GameObject* go = GameObject::Create(std::move(name));
        go->AddComponent<CanvasScaler>();
        go->AddComponent<Canvas>()->sortingOrder = sortingOrder;
        return go;
    }

    static RectTransform* MakeRect(GameObject* parent, const RectLayout& s,
                                   std::string name = "Rect") {
        GameObject* go = GameObject::Create(std::move(name), parent->transform());
        RectTransform* rt = RectTransform::Of(go);
        rt->SetAnchors(s.anchorMin, s.anchorMax);
        rt->SetPivot(s.pivot);
        rt->SetSizeDelta(s.sizeDelta);
        rt->SetAnchoredPosition(s.anchoredPosition);
        return rt;
    }

    static Image* MakeImage(GameObject* parent, const RectLayout& s, Color c = Color::White(),
                            std::string name = "Image") {
        RectTransform* rt = MakeRect(parent, s, std::move(name));
        Image* img = rt->gameObject()->AddComponent<Image>();
        img->color = c;
        return img;
    }

    // The screen point at the centre of a rectangle.
    static Vec2 Centre(RectTransform* rt) { return rt->screenRect().center(); }
};

// Tolerance is in pixels. EXPECT rather than ASSERT lets one failure still report the other sides.
inline void ExpectRect(const UiRect& got, const UiRect& want, float tol = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, tol);
    EXPECT_NEAR(got.y, want.y, tol);
    EXPECT_NEAR(got.width, want.width, tol);
    EXPECT_NEAR(got.height, want.height, tol);
}

}  // namespace uitest
