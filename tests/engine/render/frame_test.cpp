// Offscreen frames checked at chosen pixels: colours, lighting, sky, blending, winding, batching.
#include <cmath>

#include "RenderFixture.h"
#include "engine/render/Screen.h"
#include "engine/render/Texture.h"

namespace engine::test {
namespace {

// Draws small scenes offscreen and compares single pixels, or the renderer's draw counts, with
// values worked out by hand. A fixture test makes a camera, adds meshes, steps a frame and reads
// the pixel where a world point projects, using the main camera. Pixels and counts come from the
// latest frame, so a change to the scene needs another Frame() before it can be checked. The last
// test does without the fixture and compares the global look and screen settings across two
// engines.
constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1};

TEST_F(RenderTest, MeshShowsItsColourWhereTheCameraProjectsIt) {
    MakeCamera({0.1f, 0.1f, 0.1f, 1});
    struct Row {
        Vec3 pos;
        Vec3 euler;
        Color color;
    };
    // At 60 degrees one unit covers 173 / z pixels, so the centres land near (60, 100), (89, 71)
    // and (34, 143) of the 120 by 200 frame, well apart from each other.
    const Row rows[] = {
        {{0, 0, 5}, {0, 0, 0}, {0.8f, 0.3f, 0.2f, 1}},
        {{1, 1, 6}, {0, 45, 0}, {0.2f, 0.7f, 0.4f, 1}},
        {{-1.2f, -2, 8}, {30, 10, 0}, {0.5f, 0.5f, 0.9f, 1}},
    };
    for (const Row& r : rows) MakeMesh(Mesh::Box(), Unlit(r.color), r.pos, r.euler);
    Frame();
    for (const Row& r : rows) EXPECT_TRUE(Near(PixelAt(r.pos), r.color)) << r.pos.x;
    // A corner that no box reaches, so the clear colour must be left there.
    EXPECT_TRUE(Near(Pixel(2, 2), {0.1f, 0.1f, 0.1f, 1}));
}

TEST_F(RenderTest, LitSurfaceFollowsLambertInLinearLight) {
    Dark();
    Camera* cam = MakeCamera();
    cam->transform()->SetPosition({0, 5, 0});
    cam->transform()->SetEulerAngles({90, 0, 0});  // straight down
    const Color albedo{0.8f, 0.6f, 0.4f, 1};
    MakeMesh(Mesh::Plane(40, 40), Material::Create(ShaderKind::Lit, albedo), {0, 0, 0});
    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<Light>(LightType::Directional);

    struct Row {
        float degreesFromVertical;
        float intensity;
    };
    // The last row puts the sun below the horizon: cos(120) is -0.5, which must clamp to black
    // rather than light the plane from underneath.
    for (Row r : {Row{0, 1}, Row{45, 1}, Row{60, 1}, Row{0, 0.5f}, Row{120, 1}}) {
        // A pitch of 90 shines straight down and 0 runs level, so the angle from the vertical is
        // taken off 90.
        sun->transform()->SetEulerAngles({90 - r.degreesFromVertical, 0, 0});
        light->intensity = r.intensity;
        Frame();
        float lambert = std::max(0.0f, std::cos(glm::radians(r.degreesFromVertical))) * r.intensity;
        // Scaling by lambert in linear light and encoding again gives (albedo^2.2 *
        // lambert)^(1/2.2) = albedo * lambert^(1/2.2), so the stored colour is simply multiplied
        // by k. At 60 degrees k is 0.5^(1/2.2) = 0.73, and half intensity at 0 degrees gives the
        // same.
        float k = std::pow(lambert, 1 / 2.2f);
        EXPECT_TRUE(
            Near(Pixel(kWidth / 2, kHeight / 2), {albedo.r * k, albedo.g * k, albedo.b * k}))
            << r.degreesFromVertical << " degrees, intensity " << r.intensity;
    }
}

TEST_F(RenderTest, AmbientComesFromTheSkyAboveAndTheGroundBelow) {
    RenderSettings::ambientSkyColor = {0.6f, 0.6f, 0.6f, 1};
    RenderSettings::ambientGroundColor = {0.2f, 0.3f, 0.4f, 1};
    MakeCamera();
    auto white = Material::Create(ShaderKind::Lit, Color::White());
    // Seen from the camera at the origin: one plane above facing down, one below facing up.
    MakeMesh(Mesh::Plane(4, 4), white, {0, -1.5f, 6});
    MakeMesh(Mesh::Plane(4, 4), white, {0, 1.5f, 6}, {180, 0, 0});
    Frame();
    // White albedo and the default ambient intensity of 1 leave the ambient colour unchanged, so
    // surfaces facing straight up and straight down show the sky and ground colours themselves.
    EXPECT_TRUE(Near(PixelAt({0, -1.5f, 6}), {0.6f, 0.6f, 0.6f, 1}));
    EXPECT_TRUE(Near(PixelAt({0, 1.5f, 6}), {0.2f, 0.3f, 0.4f, 1}));
}

TEST_F(RenderTest, EmissionKeywordTurnsTheEmissionColourOnAndOff) {
    Dark();
    MakeCamera();
    auto lamp = Material::Create(ShaderKind::Lit, Color::White());
    lamp->SetColor("_EmissionColor", {0.2f, 0.6f, 0.3f, 1});
    MakeMesh(Mesh::Box(), lamp, {0, 0, 4});
    Frame();
    // With no lights and no ambient the lit surface is black, so whatever shows up later is
    // emission alone. Setting the colour is not enough without the keyword.
    EXPECT_TRUE(Near(PixelAt({0, 0, 4}), Color::Black()));
    lamp->EnableKeyword("_EMISSION");
    Frame();
    EXPECT_TRUE(Near(PixelAt({0, 0, 4}), {0.2f, 0.6f, 0.3f, 1}));
    lamp->DisableKeyword("_EMISSION");
    Frame();
    EXPECT_TRUE(Near(PixelAt({0, 0, 4}), Color::Black()));
}

TEST_F(RenderTest, SpotLightFadesSmoothlyAtItsConeEdge) {
    Dark();
    Camera* cam = MakeCamera();
    cam->transform()->SetPosition({0, 10, 0});
    cam->transform()->SetEulerAngles({90, 0, 0});
    MakeMesh(Mesh::Plane(40, 40), Material::Create(ShaderKind::Lit, Color::White()), {0, 0, 0});
    GameObject* go = GameObject::Create("Spot");
    go->transform()->SetPosition({0, 4, 0});
    go->transform()->SetEulerAngles({90, 0, 0});
    auto* spot = go->AddComponent<Light>(LightType::Spot);
    spot->range = 20;
    spot->spotAngle = 60;       // edge at 30 degrees off the axis
    spot->innerSpotAngle = 40;  // full strength inside 20 degrees
    Frame();
    // The light hangs 4 units above the plane, so a ray d degrees off its axis lands 4 * tan(d) to
    // the side. At 35 degrees that is 2.8, still inside the 3.46 the camera sees to each side from
    // height 10.
    auto offAxis = [](float degrees) { return Vec3(4 * std::tan(glm::radians(degrees)), 0, 0); };
    // Right below: range falloff (1 - (4/20)^2)^2 in linear light.
    float k = std::pow(std::pow(1 - 0.04f, 2.0f), 1 / 2.2f);
    EXPECT_TRUE(Near(PixelAt(offAxis(0)), {k, k, k, 1}));
    // 25 degrees lies halfway between the inner edge at 20 and the outer edge at 30: it must be
    // neither black nor as bright as the point at 15.
    float edge = PixelAt(offAxis(25)).r;
    float inside = PixelAt(offAxis(15)).r;
    EXPECT_GT(edge, 0.05f);
    EXPECT_LT(edge, inside - 0.05f);
    EXPECT_TRUE(Near(PixelAt(offAxis(35)), Color::Black()));
    // Colour and intensity scale it.
    spot->color = kGreen;
    Frame();
    EXPECT_TRUE(Near(PixelAt(offAxis(0)), {0, k, 0, 1}));
}

TEST_F(RenderTest, SkyIsAGradientFromBottomColourToTopColour) {
    // Red is the colour to fall back on: it must stay hidden while a sky material is set and
    // return once the skybox is cleared, although the clear flag still says Skybox.
    Camera* cam = MakeCamera(kRed);
    cam->clearFlags = CameraClearFlags::Skybox;
    const Color top{0.2f, 0.4f, 0.9f, 1}, bottom{0.9f, 0.8f, 0.3f, 1};
    auto sky = Material::Create(ShaderKind::Sky);
    sky->SetColor("_TopColor", top);
    sky->SetColor("_BottomColor", bottom);
    RenderSettings::skybox = sky;
    Frame();
    EXPECT_TRUE(Near(Pixel(kWidth / 2, 0), top));
    EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight - 1), bottom));
    // Row 100 of 200 lies just past the exact middle, so the blend there is a little off one half.
    EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), Lerp(bottom, top, 0.5f), 3));

    // The sky cycle rewrites the colours every frame; the next frame shows them.
    sky->SetColor("_TopColor", kGreen);
    Frame();
    EXPECT_TRUE(Near(Pixel(3, 0), kGreen));

    // Objects stand in front of it; without a sky material the camera's colour shows.
    MakeMesh(Mesh::Box(), Unlit(kBlue), {0, 0, 5});
    Frame();
    EXPECT_TRUE(Near(PixelAt({0, 0, 5}), kBlue));
    RenderSettings::skybox = nullptr;
    Frame();
    EXPECT_TRUE(Near(Pixel(kWidth / 2, 0), kRed));
}

std::shared_ptr<Material> Faded(const Color& c) {
    auto m = Material::Create(ShaderKind::Unlit, c);
    m->SetRenderMode(RenderMode::Fade);
    return m;
}

TEST_F(RenderTest, FadeMaterialAtHalfAlphaBlendsWithWhatIsBehind) {
    MakeCamera();
    // Created before the wall behind it: fade objects still draw after the opaque ones.
    MakeMesh(Mesh::Quad(2, 2), Faded({0, 1, 0, 0.5f}), {0, 0, 5});
    MakeMesh(Mesh::Quad(20, 20), Unlit(kRed), {0, 0, 10});
    Frame();
    // The mix is made on stored values, not in linear light: half green plus half red is (0.5,
    // 0.5, 0), where a linear mix would read about 0.73 in both channels.
    EXPECT_TRUE(Near(PixelAt({0, 0, 5}), {0.5f, 0.5f, 0, 1}));
    // An opaque object in front still hides it: the fade object is depth tested.
    MakeMesh(Mesh::Quad(0.5f, 0.5f), Unlit(kBlue), {0, 0, 3});
    Frame();
    EXPECT_TRUE(Near(PixelAt({0, 0, 3}), kBlue));
}

TEST_F(RenderTest, FadeObjectsDrawBackToFront) {
    MakeCamera();
    MakeMesh(Mesh::Quad(20, 20), Unlit(kRed), {0, 0, 10});
    // The near one is created first, so creation order would give the wrong answer.
    MakeMesh(Mesh::Quad(2, 2), Faded({0, 0, 1, 0.5f}), {0, 0, 4});
    MakeMesh(Mesh::Quad(2, 2), Faded({0, 1, 0, 0.5f}), {0, 0, 6});
    // Far to near, green over red gives (0.5, 0.5, 0) and blue over that gives (0.25, 0.25, 0.5).
    // The reverse order would end at (0.25, 0.5, 0.25), so the pixel tells the two apart.
    Frame();
    // blue over (green over red)
    EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), {0.25f, 0.25f, 0.5f, 1}));
}

TEST_F(RenderTest, PrimitivesFaceOutwardFromEveryDirection) {
    MakeCamera();
    auto mirrored = Mesh::Combine({{Mesh::Box(), glm::scale(Mat4(1), Vec3(-1, 1, 1))}});
    struct Shape {
        const char* name;
        std::shared_ptr<Mesh> mesh;
    };
    const Shape shapes[] = {{"box", Mesh::Box()},
                            {"cylinder", Mesh::Cylinder()},
                            {"sphere", Mesh::Sphere()},
                            {"mirrored box", mirrored}};
    const Vec3 turns[] = {{0, 0, 0}, {90, 0, 0}, {-90, 0, 0}, {0, 90, 0}, {0, 180, 0}, {0, 0, 90}};
    auto mat = Unlit(kGreen);
    for (const Shape& s : shapes) {
        GameObject* go = MakeMesh(s.mesh, mat, {0, 0, 4});
        for (const Vec3& t : turns) {
            go->transform()->SetEulerAngles(t);
            Frame();
            EXPECT_TRUE(Near(PixelAt({0, 0, 4}), kGreen))
                << s.name << " turned " << t.x << "," << t.y << "," << t.z;
        }
        // Removed before the next shape is made, so each one is alone at the sample point.
        DestroyImmediate(go);
    }
}

TEST_F(RenderTest, FlatShapesShowOnlyTheirFront) {
    MakeCamera();
    // The plane faces +Y and the quad -Z (toward a camera looking along +Z).
    struct Row {
        std::shared_ptr<Mesh> mesh;
        Vec3 front, back;
    };
    // Turning the plane's +Y by -90 degrees about x gives -Z, toward the camera, and +90 gives +Z,
    // away from it. Seen from the back the shape is not drawn, which leaves the black background.
    const Row rows[] = {{Mesh::Plane(2, 2), {-90, 0, 0}, {90, 0, 0}},
                        {Mesh::Quad(2, 2), {0, 0, 0}, {0, 180, 0}}};
    for (const Row& r : rows) {
        GameObject* go = MakeMesh(r.mesh, Unlit(kBlue), {0, 0, 4}, r.front);
        Frame();
        EXPECT_TRUE(Near(PixelAt({0, 0, 4}), kBlue)) << r.mesh->name();
        go->transform()->SetEulerAngles(r.back);
        Frame();
        EXPECT_TRUE(Near(PixelAt({0, 0, 4}), Color::Black())) << r.mesh->name();
        DestroyImmediate(go);
    }
}

TEST_F(RenderTest, TextureMapsWithItsTopRowAtTheTopOfTheMesh) {
    MakeCamera();
    // Rows from the top: red green / blue white.
    auto tex = Texture::FromPixels(2, 2,
                                   {255, 0, 0, 255, 0, 255, 0, 255,  //
                                    0, 0, 255, 255, 255, 255, 255, 255});
    auto mat = Unlit(Color::White());
    mat->SetMainTexture(tex);
    MakeMesh(Mesh::Quad(2, 2), mat, {0, 0, 4});
    Frame();
    // The quad runs from -1 to 1, so points at 0.5 either way fall on the centres of the four
    // texels, where filtering mixes in no neighbour.
    EXPECT_TRUE(Near(PixelAt({-0.5f, 0.5f, 4}), kRed));
    EXPECT_TRUE(Near(PixelAt({0.5f, 0.5f, 4}), kGreen));
    EXPECT_TRUE(Near(PixelAt({-0.5f, -0.5f, 4}), kBlue));
    EXPECT_TRUE(Near(PixelAt({0.5f, -0.5f, 4}), Color::White()));
    // New pixels are uploaded on the next frame.
    tex->SetPixels(1, 1, {10, 200, 30, 255});
    Frame();
    EXPECT_TRUE(Near(PixelAt({0.5f, 0.5f, 4}), {10 / 255.0f, 200 / 255.0f, 30 / 255.0f, 1}));
}

TEST_F(RenderTest, IdenticalMeshAndMaterialDrawAsOneInstancedCall) {
    MakeCamera();
    auto box = Mesh::Box({0.2f, 0.2f, 0.2f});
    // Same size as box but another object: batches are formed by which mesh is shared, not by
    // equal contents.
    auto otherBox = Mesh::Box({0.2f, 0.2f, 0.2f});
    auto a = Unlit(kRed), b = Unlit(kGreen);
    struct Row {
        const char* name;
        int expectedCalls;
        std::function<void(int i, GameObject* go)> setup;
    };
    const Row rows[] = {
        {"one mesh, one material", 1, [](int, GameObject*) {}},
        {"two materials", 2,
         [&](int i, GameObject* go) {
             // Materials alternate from one object to the next, so two calls are possible only if
             // renderers are grouped by material instead of drawn in creation order.
             go->GetComponent<MeshRenderer>()->SetSharedMaterial(i % 2 ? a : b);
         }},
        {"two equal but distinct meshes", 2,
         [&](int i, GameObject* go) {
             if (i % 2) go->GetComponent<MeshRenderer>()->SetMesh(otherBox);
         }},
        {"one renderer with its own material copy", 2,
         [](int i, GameObject* go) {
             // material() gives this renderer a copy of its own, so the colour change leaves a
             // alone and the other 39 still share one call.
             if (i == 7) go->GetComponent<MeshRenderer>()->material()->SetColor(kBlue);
         }},
    };
    for (const Row& r : rows) {
        std::vector<GameObject*> made;
        // A grid of 8 by 5 with x from -1.4 to 1.4 and y from -1.0 to 0.6. At depth 6 the view
        // reaches about 2.08 to each side and 3.46 up and down, so nothing is culled and all 40
        // count.
        for (int i = 0; i < 40; ++i) {
            GameObject* go =
                MakeMesh(box, a, {float(i % 8) * 0.4f - 1.4f, float(i / 8) * 0.4f - 1.0f, 6});
            r.setup(i, go);
            made.push_back(go);
        }
        Frame();
        EXPECT_EQ(renderer_->stats().drawCalls, r.expectedCalls) << r.name;
        EXPECT_EQ(renderer_->stats().meshRenderers, 40) << r.name;
        // Cleared away so that the next row counts its own 40 objects and no others.
        for (GameObject* go : made) DestroyImmediate(go);
    }
}

TEST_F(RenderTest, ObjectsOutsideTheViewAreCulled) {
    MakeCamera();
    auto mat = Unlit(kRed);
    MakeMesh(Mesh::Box(), mat, {0, 0, 5});
    MakeMesh(Mesh::Box(), mat, {0, 0, -5});    // behind
    MakeMesh(Mesh::Box(), mat, {50, 0, 5});    // far to the right
    MakeMesh(Mesh::Box(), mat, {0, 0, 2000});  // beyond the far plane
    Frame();
    // This counter leaves out what was culled: the four boxes split into one drawn and three
    // culled.
    EXPECT_EQ(renderer_->stats().meshRenderers, 1);
    EXPECT_EQ(renderer_->stats().culled, 3);
    EXPECT_EQ(renderer_->stats().drawCalls, 1);
}

TEST_F(RenderTest, DisabledAndInactiveRenderersAreNotDrawn) {
    MakeCamera();
    GameObject* go = MakeMesh(Mesh::Box(), Unlit(kRed), {0, 0, 5});
    Frame();
    ASSERT_TRUE(Near(PixelAt({0, 0, 5}), kRed));
    go->GetComponent<MeshRenderer>()->SetEnabled(false);
    Frame();
    EXPECT_TRUE(Near(PixelAt({0, 0, 5}), Color::Black()));
    // Switched back on before the object is made inactive, so the next black frame is due to the
    // object's state alone.
    go->GetComponent<MeshRenderer>()->SetEnabled(true);
    go->SetActive(false);
    Frame();
    EXPECT_TRUE(Near(PixelAt({0, 0, 5}), Color::Black()));
    go->SetActive(true);
    Frame();
    EXPECT_TRUE(Near(PixelAt({0, 0, 5}), kRed));
}

TEST_F(RenderTest, HigherDepthCameraDrawsOnTop) {
    Camera* back = MakeCamera(kRed);
    GameObject* go = GameObject::Create("Overlay");
    auto* front = go->AddComponent<Camera>();
    front->clearFlags = CameraClearFlags::Depth;
    front->depth = 1;
    back->depth = 0;
    go->transform()->SetPosition({0, 0, -100});
    // The box is 5 units ahead of the overlay camera at z = -100, so only that camera can show it.
    MakeMesh(Mesh::Box({4, 4, 1}), Unlit(kBlue), {0, 0, -95});  // behind the back camera
    Frame();
    EXPECT_TRUE(Near(Pixel(kWidth / 2, kHeight / 2), kBlue));
    // The box's near face is 4.5 units from the overlay camera and covers roughly rows 23 to 177,
    // so row 1 lies above it. Red there shows that a Depth clear keeps the colours the back camera
    // drew.
    EXPECT_TRUE(Near(Pixel(1, 1), kRed));
}

// A mesh and texture that outlive one engine must draw in the next one's context.
TEST_F(RenderTest, MeshesAndTexturesSurviveTheRendererGoingAway) {
    // Static, so both outlive the engine of the first round. GPU objects belong to the context
    // that made them, so the second round works only if mesh and texture are uploaded anew.
    static std::shared_ptr<Mesh> kept = Mesh::Box();
    static std::shared_ptr<Texture> keptTex = Texture::FromPixels(1, 1, {0, 0, 255, 255});
    for (int round = 0; round < 2; ++round) {
        if (round == 1) {
            // Ends the engine in the middle of the test and starts another with a new renderer.
            // The camera and the object are made again below because the new engine needs its own
            // scene.
            TearDown();
            SetUp();
        }
        MakeCamera();
        auto mat = Unlit(Color::White());
        mat->SetMainTexture(keptTex);
        MakeMesh(kept, mat, {0, 0, 5});
        Frame();
        EXPECT_TRUE(Near(PixelAt({0, 0, 5}), kBlue)) << "round " << round;
    }
}

// The look and the screen are the run's: what one run set is not what the next one starts with.
TEST(RunLookTest, EachRunStartsWithTheDefaultLookAndScreen) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        // Local to the loop body, so the first engine is gone before the second is built. The
        // first pass leaves changed values behind, and the checks at the top of the second pass
        // fail if one of them carries over.
        Engine engine;
        EXPECT_EQ(RenderSettings::skybox.value(), nullptr);
        EXPECT_EQ(RenderSettings::ambientSkyColor.value(), Color(0.58f, 0.62f, 0.70f, 1));
        EXPECT_EQ(RenderSettings::ambientIntensity.value(), 1);
        EXPECT_EQ(Screen::width(), 540);
        EXPECT_EQ(Screen::height(), 960);
        EXPECT_EQ(Screen::safeInsets(), SafeInsets{});
        // Each value set from here on differs from the default checked above, otherwise a leftover
        // would go unnoticed.
        RenderSettings::skybox = Material::Create(ShaderKind::Sky);
        RenderSettings::ambientSkyColor = kRed;
        RenderSettings::ambientIntensity = 0.2f;
        Screen::Set(800, 600, 2);
        Screen::SetSafeInsets({0.1f, 0.1f, 0, 0});
    }
}

}  // namespace
}  // namespace engine::test
