// The draw list: group alpha multiplying down the tree, draw order across siblings and canvases,
// image fills and the greyscale material, text rendering and when it happens again.
#include <algorithm>

#include "engine/render/Material.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "ui_test_util.h"

using namespace engine;
using namespace uitest;

namespace {

// Builds UI trees, asks UiSystem for the draw list and checks the quads that come out. Each quad
// carries its pixel rectangle, texture coordinates, colour and shader, and the tests change one
// property at a time and build again to see which of these follow. Text is the special case: its
// texture is made while the list is built, so render counts are compared around BuildDrawList
// calls. Most layouts are centred on the screen at two canvas units to a pixel. Tests that build
// repeatedly clear their list first, so that indexes and counts speak of the latest build only.
const RectLayout kFull{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
// Covers 100 x 50 pixels with its top left corner at (220, 455).
const RectLayout kBox{{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}};

// Finds a quad by red, green and blue only, because alpha is what the callers want to measure.
// Each image they look for therefore needs its own colour. The result points into the list and is
// valid only until the list changes; it is null when no quad has the colour.
const UiQuad* QuadOf(const UiDrawList& list, const Color& rgbOf) {
    for (const UiQuad& q : list.quads)
        if (q.color.r == rgbOf.r && q.color.g == rgbOf.g && q.color.b == rgbOf.b) return &q;
    return nullptr;
}

TEST_F(UiTest, GroupAlphaMultipliesDownTheTree) {
    GameObject* canvas = MakeCanvas();
    RectTransform* outer = MakeRect(canvas, kFull, "Outer");
    auto* outerGroup = outer->gameObject()->AddComponent<CanvasGroup>();
    outerGroup->alpha = 0.5f;
    RectTransform* inner = MakeRect(outer->gameObject(), kFull, "Inner");
    inner->gameObject()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    MakeImage(inner->gameObject(), kBox, {1, 0, 0, 0.8f});  // 0.5 x 0.5 x 0.8
    MakeImage(outer->gameObject(), kBox, {0, 1, 0, 1});     // 0.5
    RectTransform* own = MakeRect(outer->gameObject(), kFull, "OwnGroup");
    auto* ownGroup = own->gameObject()->AddComponent<CanvasGroup>();
    ownGroup->alpha = 0.9f;
    // Cuts the product off at this group. With the outer group counted the image would come out at
    // 0.5 x 0.9 = 0.45.
    ownGroup->ignoreParentGroups = true;
    MakeImage(own->gameObject(), kBox, {0, 0, 1, 1});  // 0.9, the outer group ignored

    engine.Step();
    UiDrawList list;
    ui.BuildDrawList(list);
    ASSERT_EQ(list.quads.size(), 3u);
    EXPECT_NEAR(QuadOf(list, {1, 0, 0})->color.a, 0.2f, 1e-6f);
    EXPECT_NEAR(QuadOf(list, {0, 1, 0})->color.a, 0.5f, 1e-6f);
    EXPECT_NEAR(QuadOf(list, {0, 0, 1})->color.a, 0.9f, 1e-6f);
    // The product of the groups alone, 0.5 x 0.5; the image's own 0.8 is not part of it.
    EXPECT_NEAR(CanvasGroup::AlphaOf(inner->gameObject()), 0.25f, 1e-6f);

    // An invisible group draws nothing below it.
    outerGroup->alpha = 0;
    list.Clear();
    ui.BuildDrawList(list);
    // The image under Inner goes too, since its product now holds a zero. Only the blue one is
    // left, because its group ignores the outer one.
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(list.quads[0].color.b, 1);
}

TEST_F(UiTest, DrawOrderIsHierarchyOrderThenCanvasSortingOrder) {
    GameObject* front = MakeCanvas(5, "Front");
    GameObject* back = MakeCanvas(-1, "Back");  // enabled later, sorted first
    // Ties with Front at 5, so the canvas made later is drawn later.
    GameObject* same = MakeCanvas(5, "SameOrderLater");
    Image* a = MakeImage(front, kBox, {1, 0, 0, 1}, "A");
    // Drawn straight after A and before A's sibling B: a whole branch is finished before the next
    // sibling starts.
    MakeImage(a->gameObject(), kBox, {1, 1, 0, 1}, "ChildOfA");
    MakeImage(front, kBox, {0, 1, 0, 1}, "B");
    MakeImage(back, kBox, {0, 0, 1, 1}, "Back");
    MakeImage(same, kBox, {1, 0, 1, 1}, "Late");

    UiDrawList list;
    ui.BuildDrawList(list);
    std::vector<Color> order;
    for (const UiQuad& q : list.quads) order.push_back(q.color);
    const std::vector<Color> expected = {
        {0, 0, 1, 1}, {1, 0, 0, 1}, {1, 1, 0, 1}, {0, 1, 0, 1}, {1, 0, 1, 1}};
    EXPECT_EQ(order, expected);

    // Raising a sibling moves it to the top.
    a->transform()->SetAsLastSibling();
    list.Clear();
    ui.BuildDrawList(list);
    // Index 0 is still the back canvas. Within Front the order is now B, then A.
    EXPECT_EQ(list.quads[1].color, Color(0, 1, 0, 1));
    EXPECT_EQ(list.quads[2].color, Color(1, 0, 0, 1));
}

TEST_F(UiTest, QuadsAreInTopLeftPixelsWithSpriteCoordinates) {
    GameObject* canvas = MakeCanvas();
    auto tex = Texture::FromPixels(64, 32, std::vector<uint8_t>(64 * 32 * 4, 255));
    Image* img = MakeImage(canvas, kBox);
    // The part starts at (16, 8) and is 32 x 16 in a 64 x 32 texture, so u runs from 16/64 to
    // 48/64 and v from 8/32 to 24/32. It sits in the middle, so v is the same whether rows are
    // counted from the top or from the bottom.
    img->sprite = Sprite{tex, 16, 8, 32, 16, "part"};
    // Replaces the 200 x 100 of the layout with the sprite's own 32 x 16 units.
    img->SetNativeSize();
    UiDrawList list;
    ui.BuildDrawList(list);
    ASSERT_EQ(list.quads.size(), 1u);
    const UiQuad& q = list.quads[0];
    EXPECT_EQ(q.texture, tex);
    EXPECT_FLOAT_EQ(q.x, 262);  // 32 x 16 units at half scale, centred
    // The quad is 16 x 8 pixels around (270, 480), which gives 270 - 8 = 262 across and 480 - 4 =
    // 476 down.
    EXPECT_FLOAT_EQ(q.y, 476);
    EXPECT_FLOAT_EQ(q.w, 16);
    EXPECT_FLOAT_EQ(q.h, 8);
    EXPECT_FLOAT_EQ(q.u0, 0.25f);
    EXPECT_FLOAT_EQ(q.u1, 0.75f);
    EXPECT_FLOAT_EQ(q.v0, 0.25f);
    EXPECT_FLOAT_EQ(q.v1, 0.75f);
}

TEST_F(UiTest, FilledImagesCutTheirQuadFromTheOrigin) {
    struct Row {
        const char* name;
        Image::FillMethod method;
        // For a horizontal fill 0 is the left edge and 1 the right; for a vertical fill 0 is the
        // bottom and 1 the top.
        int origin;
        float amount;
        // Only these eight fields are compared; texture, colour and shader are left out. Position
        // and texture coordinates must be cut together or the picture would be squeezed: a quarter
        // from the right starts at 220 + 75 = 295 with u0 at 0.75.
        UiQuad expect;  // x, y, w, h, u0, v0, u1, v1
        size_t quads;
    };
    // The box is (220, 455, 100, 50) on screen.
    const Row rows[] = {
        {"half from the left",
         Image::FillMethod::Horizontal,
         0,
         0.5f,
         {220, 455, 50, 50, 0, 0, 0.5f, 1},
         1},
        {"quarter from the right",
         Image::FillMethod::Horizontal,
         1,
         0.25f,
         {295, 455, 25, 50, 0.75f, 0, 1, 1},
         1},
        {"half from the bottom",
         Image::FillMethod::Vertical,
         0,
         0.5f,
         {220, 480, 100, 25, 0, 0.5f, 1, 1},
         1},
        {"fifth from the top",
         Image::FillMethod::Vertical,
         1,
         0.2f,
         {220, 455, 100, 10, 0, 0, 1, 0.2f},
         1},
        {"over full is full",
         Image::FillMethod::Horizontal,
         0,
         3,
         {220, 455, 100, 50, 0, 0, 1, 1},
         1},
        {"empty draws nothing", Image::FillMethod::Horizontal, 0, 0, {}, 0},
    };
    GameObject* canvas = MakeCanvas();
    Image* img = MakeImage(canvas, kBox);
    img->type = Image::Type::Filled;
    // All rows share one image, so each sets the method, the origin and the amount and none
    // depends on the row before.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        img->fillMethod = row.method;
        img->fillOrigin = row.origin;
        img->fillAmount = row.amount;
        UiDrawList list;
        ui.BuildDrawList(list);
        ASSERT_EQ(list.quads.size(), row.quads);
        // An amount of 0 must give no quad at all rather than one without width, so there is
        // nothing to compare.
        if (!row.quads) continue;
        const UiQuad& q = list.quads[0];
        const float got[] = {q.x, q.y, q.w, q.h, q.u0, q.v0, q.u1, q.v1};
        const float want[] = {row.expect.x,  row.expect.y,  row.expect.w,  row.expect.h,
                              row.expect.u0, row.expect.v0, row.expect.u1, row.expect.v1};
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(got[i], want[i], 1e-4f) << "field " << i;
    }
}

TEST_F(UiTest, GreyscaleMaterialFollowsItsSwitch) {
    GameObject* canvas = MakeCanvas();
    Image* img = MakeImage(canvas, kBox);
    auto grey = Material::Create(ShaderKind::UiGreyscale);
    UiDrawList list;
    ui.BuildDrawList(list);
    EXPECT_EQ(list.quads.at(0).shader, UiShader::Normal);
    img->material = grey;
    grey->SetFloat("_UseChB", 1);
    list.Clear();
    ui.BuildDrawList(list);
    EXPECT_EQ(list.quads.at(0).shader, UiShader::Greyscale);
    // The material stays on the image and only its switch changes, so the shader has to be chosen
    // anew at each build and not when the material is assigned.
    grey->SetFloat("_UseChB", 0);
    list.Clear();
    ui.BuildDrawList(list);
    EXPECT_EQ(list.quads.at(0).shader, UiShader::Normal);
    img->material = Material::Create(ShaderKind::Ui);
    img->material->SetFloat("_UseChB", 1);  // not a greyscale shader: no effect
    list.Clear();
    ui.BuildDrawList(list);
    EXPECT_EQ(list.quads.at(0).shader, UiShader::Normal);
}

TEST_F(UiTest, RawImageShowsItsTextureUpright) {
    GameObject* canvas = MakeCanvas();
    RawImage* raw = MakeRect(canvas, kBox)->gameObject()->AddComponent<RawImage>();
    raw->texture = Texture::FromPixels(4, 4, std::vector<uint8_t>(64, 255));
    // The rectangle counts y upwards and the quad counts v downwards, so y from 0.5 to 1 turns
    // into v from 0 to 0.5.
    raw->uvRect = {0, 0.5f, 1, 0.5f};  // the upper half, y up
    UiDrawList list;
    ui.BuildDrawList(list);
    ASSERT_EQ(list.quads.size(), 1u);
    EXPECT_EQ(list.quads[0].texture, raw->texture);
    EXPECT_FLOAT_EQ(list.quads[0].v0, 0);
    EXPECT_FLOAT_EQ(list.quads[0].v1, 0.5f);
}

// Counts the pixels that have any alpha, reading every fourth byte from the alpha of the first
// pixel. It tells real glyphs from an empty texture without depending on their exact shape.
int Coverage(const Texture& t) {
    int n = 0;
    for (size_t i = 3; i < t.pixels().size(); i += 4) n += t.pixels()[i] > 0 ? 1 : 0;
    return n;
}

TEST_F(UiTest, TextRendersOnlyWhenItsPixelsWouldChange) {
    GameObject* canvas = MakeCanvas();
    Text* text = MakeRect(canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 200}})
                     ->gameObject()
                     ->AddComponent<Text>();
    text->text = "Level 1";
    text->fontSize = 60;
    engine.Step();
    EXPECT_EQ(text->renderCount(), 0);  // nothing is drawn, nothing is rendered

    UiDrawList list;
    ui.BuildDrawList(list);
    ASSERT_EQ(list.quads.size(), 1u);
    ASSERT_TRUE(text->texture());
    EXPECT_EQ(text->renderCount(), 1);
    EXPECT_GT(Coverage(*text->texture()), 50);
    // 60 units are 30 pixels at half scale, and a line height of 1.2 makes that 36, with 6 pixels
    // of leeway for the font.
    EXPECT_NEAR(float(text->texture()->height()), 60 * 0.5f * 1.2f, 6);  // about one line
    const uint64_t version = text->texture()->version();

    // Colour is carried by the quad and not by the texture, so changing it needs no new rendering.
    text->color = Color::Red();
    text->transform()->SetLocalScale({1.2f, 1.2f, 1});  // a punch stretches the quad only
    // Several builds in a row, so that a render on every build would show up in the count.
    for (int i = 0; i < 3; ++i) {
        list.Clear();
        ui.BuildDrawList(list);
    }
    EXPECT_EQ(text->renderCount(), 1);
    EXPECT_EQ(list.quads[0].color, Color::Red());
    EXPECT_NEAR(list.quads[0].w, float(text->texture()->width()) * 1.2f, 1e-3f);

    text->text = "Level 12";
    list.Clear();
    ui.BuildDrawList(list);
    EXPECT_EQ(text->renderCount(), 2);
    // A newer version is how a user of the same texture can tell that its pixels were replaced.
    EXPECT_GT(text->texture()->version(), version);

    text->text = "";
    list.Clear();
    ui.BuildDrawList(list);
    EXPECT_TRUE(list.quads.empty());
}

TEST_F(UiTest, TextWrapsToItsWidthAndAlignsInItsRectangle) {
    GameObject* canvas = MakeCanvas();
    // 150 pixels wide, too narrow for the sentence in one line, and 300 high, which leaves room
    // for the wrapped lines.
    RectTransform* rt =
        MakeRect(canvas, {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 600}});
    Text* text = rt->gameObject()->AddComponent<Text>();
    text->text = "You need 1500 coins.";
    text->fontSize = 50;
    text->wrap = false;
    UiDrawList list;
    ui.BuildDrawList(list);
    // Measured without wrapping, as the yardstick for the two lines or more expected once wrapping
    // is on.
    const int oneLine = text->texture()->height();
    const int wide = text->texture()->width();
    EXPECT_GT(wide, 150);  // wider than the rectangle's 150 pixels

    text->wrap = true;
    text->alignment = TextAnchor::LowerRight;
    list.Clear();
    ui.BuildDrawList(list);
    EXPECT_LE(text->texture()->width(), 150);
    EXPECT_GE(text->texture()->height(), 2 * oneLine);
    // Alignment moves the text inside the rectangle and not the rectangle, so the same r serves
    // for both corners.
    const UiRect r = rt->screenRect();
    const UiQuad& q = list.quads.at(0);
    EXPECT_NEAR(q.x + q.w, r.xMax(), 1);
    EXPECT_NEAR(q.y + q.h, r.yMax(), 1);

    text->alignment = TextAnchor::UpperLeft;
    list.Clear();
    ui.BuildDrawList(list);
    EXPECT_NEAR(list.quads.at(0).x, r.x, 1);
    EXPECT_NEAR(list.quads.at(0).y, r.y, 1);

    text->fontStyle = FontStyle::Bold;
    // Read directly before the build, so the one extra render counted below is what the bold style
    // causes.
    const int regularCount = text->renderCount();
    list.Clear();
    ui.BuildDrawList(list);
    EXPECT_EQ(text->renderCount(), regularCount + 1);
}

TEST_F(UiTest, AMissingFontLogsAndDrawsNothing) {
    GameObject* canvas = MakeCanvas();
    Text* text = MakeRect(canvas, kBox)->gameObject()->AddComponent<Text>();
    text->text = "x";
    text->font = "/nonexistent/font.ttf";
    UiDrawList list;
    ui.BuildDrawList(list);
    // The second build is the point: it must neither draw nor try the font again.
    ui.BuildDrawList(list);
    EXPECT_TRUE(list.quads.empty());
    EXPECT_EQ(text->renderCount(), 1);  // the failure is remembered, not retried each frame
}

}  // namespace
