// The UI layer's quads drawn over the scene: placement, blending, scissor, greyscale, batching.
#include "RenderFixture.h"
#include "engine/render/Texture.h"

namespace engine::test {
namespace {

// Hands the renderer a callback that returns list_, so a test queues quads with Add, calls Frame,
// then checks pixels or the UI draw call count. Frame does not empty the list: quads stay and are
// drawn again until Clear.
class UiDrawTest : public RenderTest {
protected:
    void SetUp() override {
        RenderTest::SetUp();
        // A fatal assertion in the base SetUp only leaves that function, so without this check the
        // test would go on to a renderer_ that may not exist.
        if (HasFatalFailure()) return;
        renderer_->SetUiSource([this](int w, int h) -> const UiDrawList& {
            seenW_ = w;
            seenH_ = h;
            return list_;
        });
    }
    // The reference points into list_.quads, and the next Add may reallocate that vector, so
    // adjust the quad before adding another.
    UiQuad& Add(float x, float y, float w, float h, const Color& c,
                std::shared_ptr<Texture> tex = nullptr) {
        UiQuad q;
        q.x = x;
        q.y = y;
        q.w = w;
        q.h = h;
        q.color = c;
        q.texture = std::move(tex);
        list_.quads.push_back(q);
        return list_.quads.back();
    }
    UiDrawList list_;
    int seenW_ = 0, seenH_ = 0;
};

TEST_F(UiDrawTest, QuadsLandOnTheirPixelsOverTheScene) {
    MakeCamera({0, 0, 1, 1});
    MakeMesh(Mesh::Box({10, 10, 1}), Unlit({1, 0, 0, 1}), {0, 0, 3});
    Add(10, 20, 30, 40, {0, 1, 0, 1});
    Add(60, 100, 20, 20, {1, 1, 1, 0.5f});
    Frame();
    EXPECT_EQ(seenW_, kWidth);
    EXPECT_EQ(seenH_, kHeight);
    // Starting at 10, 20 and sized 30 by 40, the quad covers x 10 to 39 and y 20 to 59, so these
    // two checks hit its first and last pixel.
    EXPECT_TRUE(Near(Pixel(10, 20), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(Pixel(39, 59), {0, 1, 0, 1}));
    EXPECT_TRUE(Near(Pixel(40, 60), {1, 0, 0, 1}));  // just outside: the scene
    // Half white over the red box: red stays 1, green and blue become 0.5 * 1 + 0.5 * 0 = 0.5.
    EXPECT_TRUE(Near(Pixel(70, 110), {1, 0.5f, 0.5f, 1}));
}

TEST_F(UiDrawTest, LaterQuadsCoverEarlierOnesWhateverTheirTexture) {
    MakeCamera();
    auto tex = Texture::FromPixels(1, 1, {0, 0, 255, 255});
    Add(0, 0, 50, 50, {1, 0, 0, 1});
    Add(10, 10, 30, 30, Color::White(), tex);
    Add(20, 20, 10, 10, {0, 1, 0, 1});
    Frame();
    EXPECT_TRUE(Near(Pixel(5, 5), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(Pixel(12, 12), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(Pixel(25, 25), {0, 1, 0, 1}));
    // Plain and textured quads share one call, so their painting order has to hold inside a batch
    // too.
    EXPECT_EQ(renderer_->stats().uiDrawCalls, 1);
}

TEST_F(UiDrawTest, ScissorClipsAQuadToItsRectangle) {
    MakeCamera();
    UiQuad& q = Add(0, 0, 100, 100, {1, 1, 0, 1});
    // Leaves x 20 to 59 and y 30 to 39 of the quad. The three black checks below lie inside the
    // quad but below, right of and above that strip.
    q.clipX = 20;
    q.clipY = 30;
    q.clipW = 40;
    q.clipH = 10;
    Frame();
    EXPECT_TRUE(Near(Pixel(25, 35), {1, 1, 0, 1}));
    EXPECT_TRUE(Near(Pixel(25, 45), Color::Black()));
    EXPECT_TRUE(Near(Pixel(65, 35), Color::Black()));
    EXPECT_TRUE(Near(Pixel(25, 25), Color::Black()));
}

TEST_F(UiDrawTest, GreyscaleShaderTurnsColoursToTheirLuminance) {
    MakeCamera();
    Add(0, 0, 20, 20, {1, 0, 0, 1}).shader = UiShader::Greyscale;
    Add(20, 0, 20, 20, {1, 0, 0, 1});
    Frame();
    // Pure red leaves just the red weight of the luminance, 0.299, in all three channels.
    EXPECT_TRUE(Near(Pixel(5, 5), {0.299f, 0.299f, 0.299f, 1}));
    EXPECT_TRUE(Near(Pixel(25, 5), {1, 0, 0, 1}));
}

TEST_F(UiDrawTest, TextureCoordinatesStartAtTheTopOfTheImage) {
    MakeCamera();
    // Top row red, bottom row blue.
    auto tex = Texture::FromPixels(1, 2, {255, 0, 0, 255, 0, 0, 255, 255});
    Add(0, 0, 40, 40, Color::White(), tex);
    UiQuad& flipped = Add(50, 0, 40, 40, Color::White(), tex);
    flipped.v0 = 1;
    flipped.v1 = 0;
    Frame();
    EXPECT_TRUE(Near(Pixel(20, 5), {1, 0, 0, 1}));
    EXPECT_TRUE(Near(Pixel(20, 35), {0, 0, 1, 1}));
    EXPECT_TRUE(Near(Pixel(70, 5), {0, 0, 1, 1}));
}

// A video's texture gets new pixels every frame: at the same size they take turns in a few GPU
// textures, and each frame shows the newest, also once the turns come round again; a new size
// is taken as a whole new picture.
TEST_F(UiDrawTest, NewPixelsOfATextureShowAtTheSameOrANewSize) {
    MakeCamera();
    auto tex = Texture::FromPixels(2, 2, std::vector<uint8_t>(16, 0));
    Add(0, 0, 40, 40, Color::White(), tex);
    struct Step {
        int w, h;
        Color top, bottom;  // each fills its half
    };
    const Color red{1, 0, 0, 1}, green{0, 1, 0, 1}, blue{0, 0, 1, 1}, white{1, 1, 1, 1};
    // Each step changes both halves from the step before, so a frame that still showed the
    // previous picture would fail both checks.
    const Step steps[] = {
        {2, 2, red, red},     {2, 2, green, blue}, {2, 2, blue, red},
        {2, 2, white, green}, {2, 2, red, blue},   {1, 2, blue, green},
        {1, 2, red, white},   {4, 4, green, red},  {4, 4, blue, white},
    };
    for (const Step& st : steps) {
        std::vector<uint8_t> px;
        for (int y = 0; y < st.h; ++y)
            for (int x = 0; x < st.w; ++x) {
                const Color& c = y < st.h / 2 ? st.top : st.bottom;
                // The cast truncates, which loses nothing here because the channels are all 0 or
                // 1.
                for (float v : {c.r, c.g, c.b, c.a}) px.push_back(uint8_t(v * 255));
            }
        tex->ExchangePixels(st.w, st.h, std::move(px));
        Frame();
        EXPECT_TRUE(Near(Pixel(20, 2), st.top)) << st.w << "x" << st.h;
        EXPECT_TRUE(Near(Pixel(20, 37), st.bottom)) << st.w << "x" << st.h;
    }
}

TEST_F(UiDrawTest, BatchesBreakOnlyOnScissorOrTooManyTextures) {
    MakeCamera();
    struct Row {
        const char* name;
        int textures;  // distinct textures among 20 quads (0: plain colour)
        bool alternateScissor;
        int expectedCalls;
    };
    const Row rows[] = {
        {"plain colours", 0, false, 1},
        {"eight textures", 8, false, 1},
        {"nine textures", 9, false, 2},
        {"scissor on every other quad", 0, true, 20},
    };
    for (const Row& r : rows) {
        // Quads of the previous row would otherwise be drawn again and add to this row's calls.
        list_.Clear();
        std::vector<std::shared_ptr<Texture>> texs;
        for (int i = 0; i < r.textures; ++i)
            texs.push_back(Texture::FromPixels(1, 1, {uint8_t(i * 20), 0, 0, 255}));
        for (int i = 0; i < 20; ++i) {
            // Equal textures sit next to each other: with nine, the index is i * 9 / 20, so the
            // ninth first appears at i = 18 (162 / 20 = 8).
            UiQuad& q = Add(float(i * 5), 0, 5, 5, Color::White(),
                            texs.empty() ? nullptr : texs[size_t(i * r.textures / 20)]);
            // The rectangle holds all 20 quads, which end at x = 100, so it cuts nothing off. The
            // change of scissor from one quad to the next is what splits the batch.
            if (r.alternateScissor && i % 2) {
                q.clipX = q.clipY = 0;
                q.clipW = q.clipH = 100;
            }
        }
        Frame();
        EXPECT_EQ(renderer_->stats().uiDrawCalls, r.expectedCalls) << r.name;
    }
}

}  // namespace
}  // namespace engine::test
