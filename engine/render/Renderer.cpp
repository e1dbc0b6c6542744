/*
 * Draws a frame in one pass through OnRender, which sets the screen size, orders the cameras, lets
 * RenderCamera draw each one, and then draws the UI and presents. RenderCamera picks lights, culls
 * and sorts meshes into instanced runs, and batches trails and particles by material. The scratch
 * lists live in Frame and are refilled for each camera, so their contents do not outlast it. GL
 * work goes through the device; when that is null, OnRender just counts the frame and the
 * read-back methods return nothing. Read-back and screenshots work once a frame has been rendered.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/core/FrameStats.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Screen.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/Window.h"

#include <stb_image_write.h>  // the declarations; the writer is built in tb_stb_impl

namespace engine {
namespace {

// With a launch colour: frames that show it alone; the last one compiles the UI program.
constexpr int64_t kLaunchFrames = 2;

// This clock stands still while the thread sleeps or waits, so differences measure work done and
// not time spent blocked.
double ThreadCpuMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) * 1e-6;
}

// Undoes display gamma with a 2.2 power, so 0.5 becomes about 0.218. The scale is applied after
// the power, so doubling an intensity doubles the light. Negative channels become 0 because a
// fractional power of a negative number is not a number. Alpha is dropped.
Vec3 Linear(const Color& c, float scale = 1) {
    return Vec3(std::pow(std::max(c.r, 0.0f), 2.2f), std::pow(std::max(c.g, 0.0f), 2.2f),
                std::pow(std::max(c.b, 0.0f), 2.2f)) *
           scale;
}

// Six inward-facing planes taken from the view-projection matrix. A point is inside when -w <= x,
// y, z <= w in clip space, and each of those inequalities is a sum or difference of two matrix
// rows.
struct Frustum {
    Vec4 planes[6];
    explicit Frustum(const Mat4& m) {
        // glm stores columns first, so a row takes the same element from each of the four columns.
        auto row = [&m](int i) { return Vec4(m[0][i], m[1][i], m[2][i], m[3][i]); };
        Vec4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
        planes[0] = r3 + r0;
        planes[1] = r3 - r0;
        planes[2] = r3 + r1;
        planes[3] = r3 - r1;
        planes[4] = r3 + r2;
        planes[5] = r3 - r2;
        // Dividing the whole plane by its normal's length turns the plane equation into a distance
        // in world units, which Sees compares with a radius.
        for (Vec4& p : planes) p /= glm::length(Vec3(p));
    }
    // A sphere is rejected when it lies wholly behind one plane: at distance -3 a radius of 2 is
    // out, at -1 it stays. Near the corners a sphere outside the frustum may still pass, which
    // costs a draw but loses nothing visible.
    bool Sees(const Vec3& c, float r) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), c) + p.w < -r) return false;
        return true;
    }
};

void Fill(InstanceData& d, const Mat4& world) {
    std::memcpy(d.model, &world[0][0], sizeof d.model);
    // The inverse transpose keeps normals perpendicular under uneven scale: a scale of (2, 1, 1)
    // gives normals an x factor of 0.5.
    glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(world)));
    std::memcpy(d.normal, &n[0][0], sizeof d.normal);
}

// Adds the calling thread's CPU time of a scope to a total.
class CpuTimer {
public:
    // Timers on the same total must not be nested, or the inner scope would count twice. OnRender
    // therefore calls RenderCamera outside its own timers.
    explicit CpuTimer(double& total) : total_(total), start_(ThreadCpuMs()) {}
    ~CpuTimer() { total_ += ThreadCpuMs() - start_; }
    CpuTimer(const CpuTimer&) = delete;
    CpuTimer& operator=(const CpuTimer&) = delete;

private:
    double& total_;
    double start_;
};

// Also filters trails and particles; a sky material put on a mesh, for instance, is skipped.
bool DrawsAsMesh(const Material& m) {
    return m.shader() == ShaderKind::Lit || m.shader() == ShaderKind::Unlit;
}

}  // namespace

// Kept between frames so the vectors retain their memory. The camera, mesh, material and component
// pointers are borrowed and are gathered anew before use.
struct Renderer::Frame {
    struct Item {
        const Material* material;
        Mesh* mesh;
        Mat4 world;
        float depth;
    };
    // A stretch of the instance buffer drawn with one call; first counts from the start of the
    // whole buffer, not from the opaque or faded part.
    struct Run {
        Mesh* mesh;
        const Material* material;
        size_t first, count;
    };
    // Exactly one of trail and particles is set.
    struct Dyn {
        const Material* material;
        const TrailRenderer* trail;
        const ParticleSystem* particles;
    };
    std::vector<Camera*> cameras;
    std::vector<Item> opaque, fade;
    std::vector<Run> opaqueRuns, fadeRuns;
    std::vector<InstanceData> instances;
    std::vector<Dyn> dynamic;
    std::vector<Vertex> dynVerts;
    std::vector<uint32_t> dynIdx;
    // Stands in for a null material on trails and particle systems. Sharing one object lets them
    // all fall into the same batch.
    std::shared_ptr<Material> defaultDynamic = [] {
        auto m = Material::Create(ShaderKind::Unlit, Color::White(), "Default-Particle");
        m->SetRenderMode(RenderMode::Fade);
        return m;
    }();
};

Renderer::Renderer() : frame_(std::make_unique<Frame>()) {
    RenderSettings::Reset();
}

// A null window leaves the device null, which gives the same behaviour as the default constructor.
Renderer::Renderer(Window* window, int msaaSamples, std::optional<Color> launchColor)
    : window_(window), frame_(std::make_unique<Frame>()) {
    RenderSettings::Reset();
    if (!window_) return;
    window_->MakeCurrent();
    device_ = std::make_unique<GlDevice>(msaaSamples);
    if (launchColor) {
        launchColor_ = *launchColor;
        // With two launch frames this is 3: frames 1 and 2 show the colour, and frame 3 is the
        // first with cameras and UI.
        firstUiFrame_ = kLaunchFrames + 1;
    }
    // Without launch frames the UI program is compiled now, so a driver that cannot build it
    // is known before the first frame.
    if (!device_->ok() || (!launchColor && !device_->EnsureUiProgram())) {
        Log::Error("Renderer: GL setup failed; nothing will be drawn");
        // Without a device the object carries on as the null renderer, and hasGpu() reports false.
        device_.reset();
        return;
    }
    device_->PrepareTargets(window_->drawableWidth(), window_->drawableHeight());
    Log::Info("Renderer: " + device_->rendererName() + ", " + std::to_string(device_->samples()) +
              "x MSAA, " + std::to_string(window_->drawableWidth()) + "x" +
              std::to_string(window_->drawableHeight()));
}

// The window is not owned and must outlive the renderer, because its context is made current here
// for the device's teardown.
Renderer::~Renderer() {
    if (window_ && device_) window_->MakeCurrent();
    device_.reset();
}

Renderer* Renderer::Current() {
    Engine* e = Engine::TryGet();
    return e ? e->FindSystem<Renderer>() : nullptr;
}

int Renderer::msaaSamples() const {
    return device_ ? device_->samples() : 0;
}

std::string Renderer::deviceName() const {
    return device_ ? device_->rendererName() : "null";
}

void Renderer::OnRender() {
    auto t0 = std::chrono::steady_clock::now();
    const double cpu0 = ThreadCpuMs();
    // Counted before the device check, so headless frames advance too and the first frame is
    // number 1.
    ++stats_.frame;
    if (!device_) return;
    const int w = window_->drawableWidth(), h = window_->drawableHeight();
    Screen::Set(w, h, window_->pixelScale());

    // Reset once per frame because RenderCamera adds to them; a mesh seen by two cameras counts
    // twice.
    stats_.meshRenderers = stats_.culled = stats_.instancedBatches = 0;
    stats_.driverCpuMs = 0;
    double& driver = stats_.driverCpuMs;
    Frame& f = *frame_;
    const bool launching = stats_.frame < firstUiFrame_;
    f.cameras.clear();
    if (!launching) {
        f.cameras = Camera::allCameras();
        // Higher depths draw later and so land on top. The stable sort keeps cameras of equal
        // depth in their listed order.
        std::stable_sort(f.cameras.begin(), f.cameras.end(),
                         [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    }
    {
        CpuTimer t(driver);
        device_->BeginFrame(w, h, !f.cameras.empty());
    }
    stats_.samples = device_->frameSamples();
    // The UI list is borrowed from the source, so it must stay valid until DrawUi below, after all
    // the cameras have drawn.
    const UiDrawList* ui = !launching && uiSource_ ? &uiSource_(w, h) : nullptr;
    if (ui) {
        // A video's new picture goes up before the scene is drawn.
        CpuTimer t(driver);
        device_->UploadUiTextures(*ui);
    }
    // Clearing is otherwise done by the cameras, so a frame without one needs its own clear before
    // the UI goes on.
    if (f.cameras.empty()) {
        CpuTimer t(driver);
        device_->Clear(true, true, launching ? launchColor_ : Color::Black());
    }
    for (Camera* cam : f.cameras) RenderCamera(*cam, f);

    if (launching) {
        // The last launch frame builds the UI program; the next frame draws with it.
        CpuTimer t(driver);
        if (stats_.frame + 1 == firstUiFrame_ && !device_->EnsureUiProgram())
            Log::Error("Renderer: no UI program; only the launch colour is shown");
    } else if (ui) {
        CpuTimer t(driver);
        device_->DrawUi(*ui, w, h);
    }
    // One step a frame from the second UI frame on: the first one stays as quick as it can be.
    if (warming_ && stats_.frame > firstUiFrame_) {
        CpuTimer t(driver);
        // Once this returns false the warm-up is over and is not called again.
        warming_ = device_->WarmUpNext();
    }
    // Taken before EndFrame and the swap, so waiting for presentation shows up in wallMs but not
    // here.
    stats_.submitMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    {
        CpuTimer t(driver);
        device_->EndFrame(!window_->offscreen());
        if (!window_->offscreen()) window_->SwapBuffers();
    }
    rendered_ = true;

    stats_.drawCalls = device_->drawCalls();
    stats_.uiDrawCalls = device_->uiDrawCalls();
    stats_.triangles = device_->triangles();
    stats_.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    stats_.cpuMs = ThreadCpuMs() - cpu0;
    // Without a launch colour firstUiFrame_ is 1, so the mark below then falls on the very first
    // frame.
    if (FrameStats* fs = FrameStats::Current()) {
        fs->Rendered(stats_.submitMs, stats_.wallMs, stats_.drawCalls, stats_.triangles);
        // After a launch frame the first frame that shows the UI is worth its own mark.
        if (stats_.frame == firstUiFrame_) FrameStats::Mark("first_ui_frame");
    }
}

// Lights, culling and sorting are worked out afresh for each camera, since they depend on its
// position and view. All instances are uploaded before the first draw because each run refers to a
// range of that buffer.
void Renderer::RenderCamera(Camera& cam, Frame& f) {
    const Mat4 view = cam.worldToCameraMatrix();
    const Mat4 viewProj = cam.projectionMatrix() * view;
    const Vec3 camPos = cam.transform()->position();
    const Frustum frustum(viewProj);

    // Lights: the two strongest directional ones, and the eight local ones that matter most here.
    FrameLights lights;
    lights.ambientSky = Linear(RenderSettings::ambientSkyColor, RenderSettings::ambientIntensity);
    lights.ambientGround =
        Linear(RenderSettings::ambientGroundColor, RenderSettings::ambientIntensity);
    std::vector<std::pair<float, const Light*>> dirs, locals;
    for (const Light* l : Light::all()) {
        if (l->intensity <= 0) continue;
        if (l->type == LightType::Directional) {
            dirs.emplace_back(l->intensity, l);
        } else {
            float d = glm::distance(l->transform()->position(), camPos);
            // Ranks by reach and nearness: intensity 2 and range 10 at distance 4 weigh 20 / 5 =
            // 4. The added 1 keeps a light at the camera's own position from dividing by zero.
            locals.emplace_back(l->intensity * l->range / (1 + d), l);
        }
    }
    auto strongest = [](const auto& a, const auto& b) { return a.first > b.first; };
    std::sort(dirs.begin(), dirs.end(), strongest);
    std::sort(locals.begin(), locals.end(), strongest);
    for (const auto& [weight, l] : dirs) {
        if (lights.dirCount == 2) break;
        int i = lights.dirCount++;
        // Negated because forward is the way the light travels, while the stored vector points
        // back towards the light.
        lights.dirToLight[i] = -glm::normalize(l->transform()->forward());
        lights.dirColor[i] = Linear(l->color, l->intensity);
    }
    for (const auto& [weight, l] : locals) {
        if (lights.localCount == 8) break;
        int i = lights.localCount++;
        lights.localPos[i] = l->transform()->position();
        lights.localDir[i] = glm::normalize(l->transform()->forward());
        lights.localColor[i] = Linear(l->color, l->intensity);
        // Angles are full cone angles in degrees, halved here: 60 becomes 30. The upper clamp
        // keeps the half angle under 90 degrees, so its cosine stays positive.
        float outer = std::clamp(l->spotAngle, 0.1f, 179.0f) * 0.5f;
        // Kept at least 0.05 degrees inside the outer angle, so the two cosines do not coincide:
        // with both angles at 60, outer is 30 and inner 29.95.
        float inner = std::clamp(l->innerSpotAngle * 0.5f, 0.0f, outer - 0.05f);
        // Packed as inverse range, outer cosine, inner cosine and a spot flag; the floor on range
        // avoids dividing by zero.
        lights.localParams[i] =
            Vec4(1.0f / std::max(l->range, 1e-3f), std::cos(glm::radians(outer)),
                 std::cos(glm::radians(inner)), l->type == LightType::Spot ? 1.0f : 0.0f);
    }

    // Visible meshes, split into opaque and faded.
    f.opaque.clear();
    f.fade.clear();
    for (MeshRenderer* r : MeshRenderer::all()) {
        Mesh* mesh = r->mesh().get();
        const Material* mat = r->sharedMaterial().get();
        // Renderers dropped here have nothing to draw and do not count as culled.
        if (!mesh || !mat || mesh->indices().empty() || !DrawsAsMesh(*mat)) continue;
        const Mat4& world = r->transform()->localToWorld();
        Vec3 c = Vec3(world * Vec4(mesh->bounds().center(), 1));
        // The largest axis scale makes the sphere cover the mesh under uneven scale: scale (1, 3,
        // 2) with radius 2 tests a radius of 6.
        float scale = std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])),
                                glm::length(Vec3(world[2]))});
        if (!frustum.Sees(c, mesh->boundingRadius() * scale)) {
            ++stats_.culled;
            continue;
        }
        ++stats_.meshRenderers;
        // Distance along the view direction, not straight-line distance; the faded meshes are
        // sorted by it.
        float depth = glm::dot(c - camPos, cam.transform()->forward());
        (mat->isTransparent() ? f.fade : f.opaque).push_back({mat, mesh, world, depth});
    }
    // Brings equal material and mesh side by side, which buildRuns needs to merge them. Pointer
    // order has no meaning beyond grouping.
    std::sort(f.opaque.begin(), f.opaque.end(), [](const Frame::Item& a, const Frame::Item& b) {
        if (a.material->shader() != b.material->shader())
            return a.material->shader() < b.material->shader();
        if (a.material != b.material) return a.material < b.material;
        return a.mesh < b.mesh;
    });
    // Farthest first, so nearer surfaces blend over those behind. Depth order outranks batching
    // here, so equal meshes share a call only when they end up adjacent.
    std::stable_sort(f.fade.begin(), f.fade.end(),
                     [](const Frame::Item& a, const Frame::Item& b) { return a.depth > b.depth; });

    // One instance buffer for the camera; runs of equal mesh and material share a draw call.
    f.instances.resize(f.opaque.size() + f.fade.size());
    // Writes each item's instance at base + i and extends the last run while mesh and material
    // match. Items A, A, B at base 5 give the runs (first 5, count 2) and (first 7, count 1).
    auto buildRuns = [&f](const std::vector<Frame::Item>& items, size_t base,
                          std::vector<Frame::Run>& runs) {
        runs.clear();
        for (size_t i = 0; i < items.size(); ++i) {
            Fill(f.instances[base + i], items[i].world);
            if (!runs.empty() && runs.back().mesh == items[i].mesh &&
                runs.back().material == items[i].material)
                ++runs.back().count;
            else
                runs.push_back({items[i].mesh, items[i].material, base + i, 1});
        }
    };
    buildRuns(f.opaque, 0, f.opaqueRuns);
    buildRuns(f.fade, f.opaque.size(), f.fadeRuns);
    double& driver = stats_.driverCpuMs;
    {
        CpuTimer gl(driver);
        device_->UploadInstances(f.instances);
        device_->SetCamera(viewProj, lights);

        const Material* sky = RenderSettings::skybox.value().get();
        // Skybox mode without a sky material falls back to clearing with the background colour.
        bool drawSky = cam.clearFlags == CameraClearFlags::Skybox && sky;
        switch (cam.clearFlags) {
            case CameraClearFlags::Skybox:
                // The colour clear is skipped when a sky follows, since the sky fills the
                // background itself.
                device_->Clear(!drawSky, true, cam.backgroundColor);
                break;
            case CameraClearFlags::SolidColor:
                device_->Clear(true, true, cam.backgroundColor);
                break;
            case CameraClearFlags::Depth:
                // Keeps the picture of earlier cameras but drops their depth, so this camera's
                // meshes draw over it.
                device_->Clear(false, true, cam.backgroundColor);
                break;
            case CameraClearFlags::Nothing:
                break;
        }

        for (const Frame::Run& r : f.opaqueRuns) {
            device_->DrawMesh(*r.mesh, *r.material, r.first, r.count);
            if (r.count > 1) ++stats_.instancedBatches;
        }
        // The sky comes before the faded meshes because they have to blend over it.
        if (drawSky) device_->DrawSky(*sky);
        for (const Frame::Run& r : f.fadeRuns) {
            device_->DrawMesh(*r.mesh, *r.material, r.first, r.count);
            if (r.count > 1) ++stats_.instancedBatches;
        }
    }

    // Trails and particles: world-space geometry, one draw per material.
    f.dynamic.clear();
    for (const TrailRenderer* t : TrailRenderer::all()) {
        const Material* m = t->material ? t->material.get() : f.defaultDynamic.get();
        if (DrawsAsMesh(*m)) f.dynamic.push_back({m, t, nullptr});
    }
    for (const ParticleSystem* p : ParticleSystem::all()) {
        if (p->particles().empty()) continue;
        const Material* m = p->material ? p->material.get() : f.defaultDynamic.get();
        if (DrawsAsMesh(*m)) f.dynamic.push_back({m, nullptr, p});
    }
    // Opaque first, then by material; billboards and meshes of particles apart (texture default).
    std::stable_sort(f.dynamic.begin(), f.dynamic.end(),
                     [](const Frame::Dyn& a, const Frame::Dyn& b) {
                         if (a.material->isTransparent() != b.material->isTransparent())
                             return !a.material->isTransparent();
                         return a.material < b.material;
                     });
    const Vec3 right = cam.transform()->right(), up = cam.transform()->up();
    for (size_t i = 0; i < f.dynamic.size();) {
        const Material* m = f.dynamic[i].material;
        // Pass 0 gathers trails and mesh particles, pass 1 billboards, so a material used by both
        // gets two draws. A pass that finds nothing still calls DrawDynamic, with empty lists.
        for (int billboard = 0; billboard < 2; ++billboard) {
            f.dynVerts.clear();
            f.dynIdx.clear();
            for (size_t j = i; j < f.dynamic.size() && f.dynamic[j].material == m; ++j) {
                const Frame::Dyn& d = f.dynamic[j];
                bool isBillboard =
                    d.particles && d.particles->renderMode == ParticleRenderMode::Billboard;
                if (isBillboard != (billboard == 1)) continue;
                if (d.trail) d.trail->AppendGeometry(camPos, f.dynVerts, f.dynIdx);
                if (d.particles) d.particles->AppendGeometry(right, up, f.dynVerts, f.dynIdx);
            }
            // Started after the geometry is built, so that work counts as the renderer's own and
            // not the driver's.
            CpuTimer t(driver);
            device_->DrawDynamic(*m, f.dynVerts, f.dynIdx, billboard == 1);
        }
        while (i < f.dynamic.size() && f.dynamic[i].material == m) ++i;
    }
}

std::vector<uint8_t> Renderer::ReadPixels(int& width, int& height) {
    // Zeroed first so that a failed read reports a 0 by 0 image, which ReadPixel relies on.
    width = height = 0;
    if (!device_ || !rendered_) return {};
    window_->MakeCurrent();
    return device_->ReadPixels(width, height);
}

// Reads back the whole frame for one pixel; use ReadPixels when several are needed.
Color Renderer::ReadPixel(int x, int y) {
    int w = 0, h = 0;
    std::vector<uint8_t> px = ReadPixels(w, h);
    // After a failed read w and h are 0, so every coordinate is refused and the empty buffer is
    // not indexed.
    if (x < 0 || y < 0 || x >= w || y >= h) return Color::Clear();
    // Four bytes per pixel, row by row: in a frame 540 wide, x 10 and y 2 start at byte (2 * 540 +
    // 10) * 4 = 4360.
    const uint8_t* p = &px[(size_t(y) * size_t(w) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

// Encodes the PNG in memory, writes it to a temporary file and renames that over the target, so a
// failure on the way leaves an existing picture as it was.
bool Renderer::SaveScreenshot(const std::string& path) {
    namespace fs = std::filesystem;
    // A null character inside the name would cut the path short when it reaches the system.
    if (path.empty() || path.find('\0') != std::string::npos) {
        Log::Error("Screenshot: no file name given");
        return false;
    }
    int w = 0, h = 0;
    std::vector<uint8_t> px = ReadPixels(w, h);
    if (px.empty()) {
        Log::Error("Screenshot: no rendered frame to save (" +
                   std::string(device_ ? "nothing drawn yet" : "no GPU in this mode") + ")");
        return false;
    }
    // Blending can leave alpha below 255 in the frame, and the saved picture would then look
    // partly transparent.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    std::vector<uint8_t> png;
    // It captures nothing so that it converts to the plain function pointer stb needs; the output
    // vector travels through ctx.
    auto sink = [](void* ctx, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(ctx);
        auto* bytes = static_cast<uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size);
    };
    if (!stbi_write_png_to_func(sink, &png, w, h, 4, px.data(), w * 4) || png.empty()) {
        Log::Error("Screenshot: PNG encoding failed");
        return false;
    }
    std::error_code ec;
    fs::path target(path);
    // A bare name such as "shot.png" has no parent path, so the current folder is checked instead.
    fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) {
        Log::Error("Screenshot: folder \"" + dir.string() + "\" does not exist");
        return false;
    }
    if (fs::is_directory(target, ec)) {
        Log::Error("Screenshot: \"" + path + "\" is a folder");
        return false;
    }
    // Placed beside the target, so the rename stays within one folder and need not copy across
    // file systems.
    fs::path tmp = target;
    tmp += ".tmp";
    {
        // The enclosing block closes the stream before the file is renamed.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        if (!out) {
            Log::Error("Screenshot: cannot write \"" + tmp.string() + "\"");
            fs::remove(tmp, ec);
            return false;
        }
    }
    fs::rename(tmp, target, ec);
    if (ec) {
        Log::Error("Screenshot: cannot replace \"" + path + "\": " + ec.message());
        fs::remove(tmp, ec);
        return false;
    }
    Log::Info("Screenshot saved to " + path + " (" + std::to_string(w) + "x" + std::to_string(h) +
              ")");
    return true;
}

}  // namespace engine
