// Panels and counters that keep their shape at any size: a sliced image keeps its corners, a
// text that shrinks to fit stays inside its rectangle, and the safe-area fitter follows the
// screen's insets.
#include "engine/render/Screen.h"
#include "engine/ui/SafeAreaFitter.h"
#include "engine/ui/Text.h"
#include "ui_test_util.h"

using namespace engine;
using namespace uitest;

namespace {

TEST_F(UiTest, ASlicedImageKeepsItsCornersAtAnySize) {
    GameObject* canvas = MakeCanvas();
    Image* panel =
        MakeImage(canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {800, 300}});
    panel->sprite =
        Sprite::Whole(Texture::FromPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255)));
    panel->type = Image::Type::Sliced;
    panel->sliceBorder = 16;
    engine.Step();
    const UiRect r = panel->rectTransform()->screenRect();
    for (const Vec2 size : {Vec2(800, 300), Vec2(20, 300)}) {
        SCOPED_TRACE(size.x);
        panel->rectTransform()->SetSizeDelta(size);
        engine.Step();
        UiDrawList list;
        ui.BuildDrawList(list);
        ASSERT_EQ(list.quads.size(), size.x > 32 ? 9u : 6u);  // no middle column when too narrow
        const float scale = r.width / 800;                    // screen pixels per UI unit
        const UiQuad& corner = list.quads.front();
        const float side = std::min(16 * scale, size.x * scale * 0.5f);
        EXPECT_NEAR(corner.w, side, 0.01f);
        EXPECT_NEAR(corner.h, std::min(16 * scale, size.x * scale * 0.5f), 0.01f);
        EXPECT_FLOAT_EQ(corner.u1, 16.0f / 64);
        // Together they cover the rectangle exactly.
        float area = 0;
        for (const UiQuad& q : list.quads) area += q.w * q.h;
        const UiRect now = panel->rectTransform()->screenRect();
        EXPECT_NEAR(area, now.width * now.height, 0.5f);
    }
}

TEST_F(UiTest, AShrinkToFitTextStaysInsideItsRectangle) {
    GameObject* canvas = MakeCanvas();
    RectTransform* rt =
        MakeRect(canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {220, 100}});
    Text* text = rt->gameObject()->AddComponent<Text>();
    text->fontSize = 50;
    text->wrap = false;
    text->shrinkToFit = true;
    const float width = rt->screenRect().width;
    for (const char* count : {"1000", "1234567", "2147483647"}) {
        SCOPED_TRACE(count);
        text->text = count;
        UiDrawList list;
        ui.BuildDrawList(list);
        ASSERT_EQ(list.quads.size(), 1u);
        EXPECT_LE(list.quads[0].w, width + 1);
    }
    // A short one keeps its size: it is drawn as large as without the fit.
    text->text = "40";
    UiDrawList fitted;
    ui.BuildDrawList(fitted);
    text->shrinkToFit = false;
    UiDrawList plain;
    ui.BuildDrawList(plain);
    EXPECT_FLOAT_EQ(fitted.quads.at(0).h, plain.quads.at(0).h);
}

TEST_F(UiTest, TheSafeAreaFitterFollowsTheScreenInsets) {
    GameObject* canvas = MakeCanvas();
    RectTransform* safe = MakeRect(canvas, {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    safe->gameObject()->AddComponent<SafeAreaFitter>();
    const float w = float(Screen::width()), h = float(Screen::height());
    for (const SafeInsets in :
         {SafeInsets{0.05f, 0.03f, 0, 0}, SafeInsets{0, 0, 0.1f, 0.2f}, SafeInsets{}}) {
        Screen::SetSafeInsets(in);
        engine.Step();
        const UiRect r = safe->screenRect();
        EXPECT_NEAR(r.y, in.top * h, 0.5f);
        EXPECT_NEAR(r.yMax(), h * (1 - in.bottom), 0.5f);
        EXPECT_NEAR(r.x, in.left * w, 0.5f);
        EXPECT_NEAR(r.xMax(), w * (1 - in.right), 0.5f);
    }
    // Outside values are kept in range.
    Screen::SetSafeInsets({0.9f, -1, std::nanf(""), 0.1f});
    EXPECT_EQ(Screen::safeInsets(), (SafeInsets{0.4f, 0, 0, 0.1f}));
    Screen::SetSafeInsets({});
}

}  // namespace
