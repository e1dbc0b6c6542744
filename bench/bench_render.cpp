// The renderer on a game-sized frame: 300 meshes and 50 UI quads, offscreen on this machine's
// GL (Mesa llvmpipe here). Counters: draw calls of a frame (exact); the renderer's CPU time per
// frame on the main thread, split into its own work and the time inside the GL driver (llvmpipe
// shades vertices and sets triangles up on the calling thread); its wall time (which includes
// waiting for the rasteriser threads when the frame is resolved); and the wall time of building
// and issuing the draws alone (submit).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/time/Time.h"

namespace {

using namespace engine;

// Moves its object round a circle about the parent's origin at 0.7 rad/s, one turn in about 9 s,
// so that its transform changes from frame to frame. The angle is computed from the engine's time
// and not accumulated, so it does not drift with the number of frames.
class Orbit : public Component {
public:
    Orbit(float radius, float phase) : radius_(radius), phase_(phase) {}
    void Update() override {
        float a = phase_ + Time::time() * 0.7f;
        // The height is fixed at 0.35 and replaces the y that Place gave the object; x and z at
        // time 0 match the spot where Place put it.
        transform()->SetLocalPosition({std::cos(a) * radius_, 0.35f, std::sin(a) * radius_});
        // The direction is the derivative of the position by the angle, so the object faces along
        // its path: at angle 0 it stands on +x and looks towards +z.
        transform()->SetLocalRotation(LookRotation({-std::sin(a), 0, std::cos(a)}));
    }

private:
    float radius_, phase_;
};

// Each call makes a new material, so objects share one only when the same pointer is passed on to
// them.
std::shared_ptr<Material> Lit(const Color& c) {
    return Material::Create(ShaderKind::Lit, c);
}

// Spreads count objects evenly over a circle, all sharing one mesh and one material. With count
// 20, object 5 gets a quarter turn and stands on +z; with radius 0 the object sits at the centre.
// Returns count so that the caller can add up the total.
int Place(int count, const std::shared_ptr<Mesh>& mesh, const std::shared_ptr<Material>& mat,
          float radius, float y, bool moving) {
    for (int i = 0; i < count; ++i) {
        float a = 6.2831853f * float(i) / float(count);
        GameObject* go = GameObject::Create(mesh->name());
        go->transform()->SetPosition({std::cos(a) * radius, y, std::sin(a) * radius});
        go->AddComponent<MeshRenderer>(mesh, mat);
        // Orbit gets the same radius and angle, so movement starts from the placed spot and the
        // spacing is kept.
        if (moving) go->AddComponent<Orbit>(radius, a);
    }
    return count;
}

// The 300 meshes of a busy stage.
int BuildScene() {
    auto sky = Material::Create(ShaderKind::Sky);
    RenderSettings::skybox = sky;
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    cam->AddComponent<Camera>()->fieldOfView = 55;
    cam->transform()->SetPosition({0, 12, -11});
    cam->transform()->LookAt({0, 0, 1});
    GameObject::Create("Sun")->AddComponent<Light>(LightType::Directional);
    GameObject::Create("Sun")->transform()->SetEulerAngles({50, -30, 0});
    for (int i = 0; i < 4; ++i) {
        GameObject* s = GameObject::Create("Spot");
        // The four lights stand at x = -3, -1, 1 and 3.
        s->transform()->SetPosition({float(i) * 2 - 3, 3, -3});
        s->transform()->SetEulerAngles({90, 0, 0});
        s->AddComponent<Light>(LightType::Spot)->color = {0.3f, 1, 0.3f, 1};
    }

    auto box = Mesh::Box();
    // Body and cylinder are merged into one mesh, so a car needs one MeshRenderer and counts as
    // one of the 300. Its parts name no colour; the paint comes from the material.
    auto car = Mesh::Combine(
        {{box, glm::scale(Mat4(1), {0.7f, 0.3f, 1.3f})},
         {Mesh::Cylinder(0.18f, 0.12f, 12), glm::translate(Mat4(1), {0.36f, -0.1f, 0.4f})}},
        "Car");
    // Here each part brings its own colour, and the trees are placed with a white material below.
    auto tree = Mesh::Combine({{Mesh::Cylinder(0.1f, 0.6f, 8), Mat4(1), {0.5f, 0.35f, 0.2f, 1}},
                               {Mesh::Sphere(0.45f, 10, 6),
                                glm::translate(Mat4(1), {0, 0.6f, 0}),
                                {0.3f, 0.7f, 0.3f, 1}}},
                              "Tree");
    auto fade = Lit({0.6f, 0.9f, 1, 0.4f});
    fade->SetRenderMode(RenderMode::Fade);
    auto lampOn = Lit({0.2f, 1, 0.2f, 1}), lampOff = Lit({1, 0.2f, 0.2f, 1});
    // Only lampOn gets the keyword and the emission colour, so the two lamp materials differ in
    // more than their base colour.
    lampOn->EnableKeyword("_EMISSION");
    lampOn->SetColor("_EmissionColor", {0, 0.8f, 0, 1});

    // The sum must stay at 300 for results to remain comparable: 24 for ground, road, rings and
    // strips, 40 cars, 30 boxes, 150 small boxes, 20 gold discs, 6 lamps, 2 posts, 8 faded spheres
    // and 20 trees. Of these, 90 move.
    int n = 0;
    n += Place(1, Mesh::Box({9, 0.6f, 14}), Lit({0.5f, 0.78f, 0.42f, 1}), 0, -0.3f, false);
    n += Place(1, Mesh::Box({1.6f, 0.02f, 14}), Lit({0.34f, 0.36f, 0.4f, 1}), 0, 0.01f, false);
    auto ring = Mesh::Torus(3, 0.05f, 64, 6);
    n += Place(2, ring, Lit({0.75f, 0.75f, 0.8f, 1}), 0.1f, 0.1f, false);
    n += Place(20, Mesh::Box({1, 0.03f, 0.08f}), Lit(Color::White()), 4, 0.02f, false);
    const Color paints[] = {{0.2f, 0.5f, 0.95f, 1},
                            {0.95f, 0.8f, 0.2f, 1},
                            {0.9f, 0.3f, 0.3f, 1},
                            {0.4f, 0.85f, 0.5f, 1}};
    // One material per paint, shared by its ten cars.
    for (const Color& p : paints) n += Place(10, car, Lit(p), 5, 0.2f, true);
    n += Place(15, Mesh::Box({0.55f, 0.5f, 1}), Lit({0.9f, 0.25f, 0.22f, 1}), 3, 0.35f, true);
    n += Place(15, Mesh::Box({0.55f, 0.5f, 1}), Lit({0.98f, 0.88f, 0.62f, 1}), 3.0f, 0.36f, true);
    n += Place(150, Mesh::Box({0.16f, 0.06f, 0.75f}), Lit({0.45f, 0.3f, 0.2f, 1}), 3, 0.03f, false);
    auto gold = Lit({1, 0.78f, 0.15f, 1});
    n += Place(20, Mesh::Cylinder(0.3f, 0.08f, 16), gold, 2, 0.5f, true);
    n += Place(3, Mesh::Sphere(0.15f, 8, 6), lampOn, 1, 1.5f, false);
    n += Place(3, Mesh::Sphere(0.15f, 8, 6), lampOff, 1.2f, 1.5f, false);
    n += Place(2, Mesh::Box({0.2f, 0.8f, 0.2f}), Lit({0.3f, 0.3f, 0.34f, 1}), 1.5f, 0.4f, false);
    n += Place(8, Mesh::Sphere(0.5f, 16, 10), fade, 2.5f, 0.6f, false);
    n += Place(20, tree, Lit(Color::White()), 6.5f, 0, false);
    return n;
}

// 50 quads: panels, icons from one atlas, text labels each on its own texture, a clipped list.
UiDrawList BuildUi(std::vector<std::shared_ptr<Texture>>& keep) {
    // Adds 10 + 20 + 15 + 5 quads. keep receives the atlas and the 15 label textures, so the
    // caller holds them for as long as it draws.
    UiDrawList ui;
    auto atlas = Texture::FromPixels(64, 64, std::vector<uint8_t>(64 * 64 * 4, 200));
    keep.push_back(atlas);
    // Returns a pointer to the quad just added, for fields the parameters don't cover. Use it
    // before adding another quad, since growing the list may move its elements.
    auto quad = [&ui](float x, float y, float w, float h, Color c, std::shared_ptr<Texture> t) {
        UiQuad q;
        q.x = x, q.y = y, q.w = w, q.h = h;
        q.color = c;
        q.texture = std::move(t);
        ui.quads.push_back(q);
        return &ui.quads.back();
    };
    for (int i = 0; i < 10; ++i)
        quad(10, 10 + static_cast<float>(i) * 90.0f, 200, 80, {0, 0, 0, 0.4f}, nullptr);
    for (int i = 0; i < 20; ++i)
        quad(20, 15 + static_cast<float>(i) * 45.0f, 32, 32, Color::White(), atlas)->u1 = 0.5f;
    for (int i = 0; i < 15; ++i) {
        // A texture per label, though the pixels are the same, so no two labels can be drawn from
        // a shared one.
        auto label = Texture::FromPixels(96, 24, std::vector<uint8_t>(96 * 24 * 4, 255));
        keep.push_back(label);
        quad(60, 15 + static_cast<float>(i) * 60.0f, 96, 24, Color::White(), label);
    }
    for (int i = 0; i < 5; ++i) {
        UiQuad* q = quad(300, 400 + static_cast<float>(i) * 50.0f, 200, 40, {1, 1, 1, 0.8f}, atlas);
        // The clip area spans y 400 to 580. The rows start at 400, 450, 500, 550 and 600, each 40
        // high, so the first three fit, the fourth is cut at 580 and the fifth lies wholly
        // outside.
        q->clipX = 300, q->clipY = 400, q->clipW = 200, q->clipH = 180;
    }
    return ui;
}

// Shared body of the three benchmarks, which differ only in video mode and sample count. Engine,
// scene and UI are built anew on each call, before the timed loop.
void RunFrames(benchmark::State& state, VideoMode mode, int msaa) {
    Log::SetConsole(false);
    EngineConfig cfg;
    cfg.virtualClock = true;
    Engine engine(cfg);
    VideoConfig video;
    video.mode = mode;
    video.msaaSamples = msaa;
    Renderer* r = CreateVideo(video);
    if (!r) {
        state.SkipWithError("no offscreen GL");
        return;
    }
    int meshes = BuildScene();
    std::vector<std::shared_ptr<Texture>> keep;
    UiDrawList ui = BuildUi(keep);
    // The lambda refers to the local ui, which must therefore stay alive and in place through
    // every Step below.
    r->SetUiSource([&ui](int, int) -> const UiDrawList& { return ui; });
    for (int i = 0; i < 5; ++i) engine.Step();  // uploads done before timing
    double cpu = 0, wall = 0, submit = 0, driver = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        engine.Step();
        // The stats are read after each Step and summed here, then divided by the frame count for
        // the means.
        cpu += r->stats().cpuMs;
        wall += r->stats().wallMs;
        driver += r->stats().driverCpuMs;
        submit += r->stats().submitMs;
        ++frames;
    }
    state.counters["meshes"] = meshes;
    state.counters["ui_quads"] = double(ui.quads.size());
    // The counts from here to triangles are those of the last frame, not means; culled can vary as
    // objects orbit.
    state.counters["draw_calls"] = r->stats().drawCalls;
    state.counters["ui_draw_calls"] = r->stats().uiDrawCalls;
    state.counters["culled"] = r->stats().culled;
    state.counters["triangles"] = double(r->stats().triangles);
    state.counters["renderer_cpu_ms"] = frames ? cpu / double(frames) : 0;
    state.counters["renderer_wall_ms"] = frames ? wall / double(frames) : 0;
    // Driver time is part of the CPU time, so the difference is the renderer's own work: 5 ms in
    // all with 3 ms in the driver leaves 2 ms.
    state.counters["own_cpu_ms"] = frames ? (cpu - driver) / double(frames) : 0;
    state.counters["driver_cpu_ms"] = frames ? driver / double(frames) : 0;
    state.counters["submit_ms"] = frames ? submit / double(frames) : 0;
}

void BM_FrameOffscreenMsaa4(benchmark::State& state) {
    RunFrames(state, VideoMode::Offscreen, 4);
}
// Same scene and mode as above without multisampling, so the gap between the two shows what the
// four samples cost.
void BM_FrameOffscreenNoMsaa(benchmark::State& state) {
    RunFrames(state, VideoMode::Offscreen, 0);
}
void BM_FrameHeadless(benchmark::State& state) {
    RunFrames(state, VideoMode::Headless, 0);
}

// At least 2 s of measuring, to average over more frames; the headless run keeps the library's
// default and reports in microseconds.
BENCHMARK(BM_FrameOffscreenMsaa4)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FrameOffscreenNoMsaa)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
