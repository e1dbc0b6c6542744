#pragma once
// The renderer: an engine system that draws every enabled camera's view of the scene in its
// OnRender phase, then the UI on top. Order within a camera: opaque meshes (identical mesh and
// material drawn as one instanced call), the sky, faded meshes back to front, then trails and
// particles batched by material.
//
// Without a GPU (headless) it is the null renderer: nothing is drawn, while cameras, trails,
// particles and animators still work and the screen keeps its configured size.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/render/UiDraw.h"

namespace engine {

class Window;
class GlDevice;
class Camera;

struct RenderStats {
    int64_t frame = 0;
    int drawCalls = 0;  // every draw call of the last frame, UI included
    int uiDrawCalls = 0;
    int meshRenderers = 0;  // drawn (after culling)
    int culled = 0;
    int instancedBatches = 0;
    int64_t triangles = 0;
    int samples = 0;  // of the last frame; 0 when drawn without multisampling (UI only)
    // The last OnRender: CPU time of the calling thread, and wall time (which on a software GL
    // includes waiting for its rasteriser threads); both with presenting included.
    double cpuMs = 0;
    double wallMs = 0;
    // Of cpuMs, the part spent inside the GL driver (on a software GL: vertex shading and
    // triangle setup, which run on the calling thread); the rest is the renderer's own work.
    double driverCpuMs = 0;
    double submitMs = 0;  // wall time of building and issuing the draw calls
};

class Renderer : public System {
public:
    static constexpr int kOrder = 1000;  // after every other system's OnRender work

    // The null renderer.
    Renderer();
    // Draws through the window's GL context (which must be current). msaa 0 turns it off.
    // With a launch colour the first frames show only that colour (see VideoConfig).
    Renderer(Window* window, int msaaSamples, std::optional<Color> launchColor = std::nullopt);
    ~Renderer() override;

    int order() const override { return kOrder; }
    void OnRender() override;

    // The renderer of the running engine, if any was created.
    static Renderer* Current();

    bool hasGpu() const { return device_ != nullptr; }
    const RenderStats& stats() const { return stats_; }
    int msaaSamples() const;
    std::string deviceName() const;

    // The UI layer hands its quads over here; called once per rendered frame with the size
    // of the frame in pixels.
    using UiSource = std::function<const UiDrawList&(int screenWidth, int screenHeight)>;
    void SetUiSource(UiSource source) { uiSource_ = std::move(source); }

    // The last frame as RGBA8 rows from the top; empty without a GPU or before the first frame.
    std::vector<uint8_t> ReadPixels(int& width, int& height);
    // One pixel of the last frame, origin top left; clear black when out of range.
    Color ReadPixel(int x, int y);
    // Writes the last frame as a PNG. False (logged) without a GPU or when the file cannot be
    // written; an existing file is only replaced by a complete new one.
    bool SaveScreenshot(const std::string& path);

private:
    struct Frame;
    void RenderCamera(Camera& camera, Frame& frame);

    Window* window_ = nullptr;
    std::unique_ptr<GlDevice> device_;
    std::unique_ptr<Frame> frame_;
    UiSource uiSource_;
    RenderStats stats_;
    bool rendered_ = false;
    bool warming_ = true;
    Color launchColor_;
    int64_t firstUiFrame_ = 1;  // the frames before it show the launch colour alone
};

}  // namespace engine
