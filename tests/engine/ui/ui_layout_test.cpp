// Rectangle layout: anchors, pivots and offsets to screen rectangles; the canvas scaler;
// anchored positions kept when a parent resizes; screen-to-local conversion.
#include "engine/ui/RectTransformUtility.h"
#include "ui_test_util.h"

using namespace engine;
using namespace uitest;

namespace {

struct LayoutRow {
    const char* name;
    bool insideSquare;  // under a 400 x 400 square whose lower left corner is the canvas centre
    RectLayout layout;
    UiRect screen;
};

TEST_F(UiTest, AnchorsPivotsAndOffsetsGiveScreenRectangles) {
    GameObject* canvas = MakeCanvas();
    RectTransform* square =
        MakeRect(canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {400, 400}});
    // Screen 540 x 960 at half scale: the canvas is 1080 x 1920 units, its centre at (270, 480).
    const LayoutRow rows[] = {
        {"centred",
         false,
         {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}},
         {220, 455, 100, 50}},
        {"top-left corner, y up",
         false,
         {{0, 1}, {0, 1}, {0, 1}, {20, -40}, {300, 150}},
         {10, 20, 150, 75}},
        {"bottom-right corner",
         false,
         {{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {100, 100}},
         {485, 905, 50, 50}},
        {"full stretch", false, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, {0, 0, 540, 960}},
        {"bottom bar with insets",
         false,
         {{0, 0}, {1, 0}, {0.5f, 0}, {0, 30}, {-40, 200}},
         {10, 845, 520, 100}},
        {"stretched quadrant of a parent",
         true,
         {{0.5f, 0.5f}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
         {370, 280, 100, 100}},
        {"parent's pivot corner",
         true,
         {{0, 0}, {0, 0}, {0, 0}, {0, 0}, {40, 40}},
         {270, 460, 20, 20}},
    };
    for (const LayoutRow& row : rows) {
        SCOPED_TRACE(row.name);
        RectTransform* rt = MakeRect(row.insideSquare ? square->gameObject() : canvas, row.layout);
        engine.Step();
        ExpectRect(rt->screenRect(), row.screen);
        EXPECT_EQ(rt->anchoredPosition(), row.layout.anchoredPosition);
    }
}

TEST_F(UiTest, ScalerMatchesWidthHeightOrABlendOnALogScale) {
    struct Row {
        int w, h;
        float match;
        float scale;
    };
    const Row rows[] = {
        {540, 960, 0, 0.5f},      {540, 960, 1, 0.5f},       {1080, 1080, 0, 1},
        {1080, 1080, 1, 0.5625f}, {1080, 1080, 0.5f, 0.75f}, {2160, 1920, 0.5f, 1.4142136f},
    };
    GameObject* canvas = MakeCanvas();
    RectTransform* full = MakeRect(canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.w) + "x" + std::to_string(row.h) + " match " +
                     std::to_string(row.match));
        Screen::Set(row.w, row.h);
        canvas->GetComponent<CanvasScaler>()->matchWidthOrHeight = row.match;
        engine.Step();
        EXPECT_NEAR(canvas->GetComponent<Canvas>()->scaleFactor(), row.scale, 1e-5f);
        // Whatever the scale, a stretched child covers the screen exactly.
        ExpectRect(full->screenRect(), {0, 0, float(row.w), float(row.h)}, 1e-2f);
    }
}

TEST_F(UiTest, ResizingTheParentKeepsTheChildsAnchoredPosition) {
    GameObject* canvas = MakeCanvas();
    RectTransform* panel =
        MakeRect(canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 400}});
    RectTransform* badge =
        MakeRect(panel->gameObject(), {{1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}});
    engine.Step();
    ExpectRect(badge->screenRect(), {340, 385, 25, 25});

    panel->SetSizeDelta({600, 200});
    engine.Step();
    // Still 10 units inside the (new) top-right corner.
    ExpectRect(badge->screenRect(), {390, 435, 25, 25});
    EXPECT_EQ(badge->anchoredPosition(), Vec2(-10, -10));

    // A tween or a script moving the transform moves the anchored position with it.
    Vec3 p = badge->transform()->localPosition();
    badge->transform()->SetLocalPosition(p + Vec3(0, 220, 0));
    EXPECT_EQ(badge->anchoredPosition(), Vec2(-10, 210));
    ExpectRect(badge->screenRect(), {390, 325, 25, 25});  // up the screen
}

TEST_F(UiTest, OffsetsAndMovingAnotherObjectToAUiPosition) {
    GameObject* canvas = MakeCanvas();
    RectTransform* bar = MakeRect(canvas, {{0, 0}, {1, 0}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    bar->SetOffsetMin({20, 0});
    bar->SetOffsetMax({-20, 120});
    engine.Step();
    ExpectRect(bar->screenRect(), {10, 900, 520, 60});
    EXPECT_EQ(bar->offsetMin(), Vec2(20, 0));
    EXPECT_EQ(bar->offsetMax(), Vec2(-20, 120));

    // World positions of UI objects are screen points, so one object can be sent to another's.
    RectTransform* target = MakeRect(canvas, {{0, 1}, {0, 1}, {0.5f, 0.5f}, {100, -100}, {10, 10}});
    RectTransform* mover = MakeRect(canvas, {});
    mover->transform()->SetPosition(target->transform()->position());
    ExpectRect(mover->screenRect(), {25, 25, 50, 50});
    Vec3 p = target->transform()->position();
    EXPECT_NEAR(p.x, 50, 1e-3f);
    EXPECT_NEAR(p.y, 50, 1e-3f);
}

TEST_F(UiTest, ScreenPointToLocalPointAndBack) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt =
        MakeRect(canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {200, 200}});
    rt->transform()->SetLocalScale({2, 2, 1});
    engine.Step();
    Vec2 local;
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {320, 480}, local));
    EXPECT_NEAR(local.x, 0, 1e-4f);
    EXPECT_NEAR(local.y, 0, 1e-4f);
    // 10 pixels right and down: 20 canvas units, 10 units of a rectangle scaled by 2; y up.
    ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {330, 490}, local));
    EXPECT_NEAR(local.x, 10, 1e-4f);
    EXPECT_NEAR(local.y, -10, 1e-4f);
    Vec2 back = RectTransformUtility::LocalPointToScreenPoint(rt, local);
    EXPECT_NEAR(back.x, 330, 1e-3f);
    EXPECT_NEAR(back.y, 490, 1e-3f);
    EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(rt, {419, 579}));
    EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(rt, {421, 480}));

    rt->transform()->SetLocalScale({0, 0, 1});
    local = {7, 7};
    EXPECT_FALSE(RectTransformUtility::ScreenPointToLocalPointInRectangle(rt, {320, 480}, local));
    EXPECT_EQ(local, Vec2(7, 7));
}

}  // namespace
