#pragma once
// The OpenGL 3.3 side of the renderer (internal): programs, GPU copies of meshes and textures,
// the frame's render targets (multisampled for scenes, then resolved), and the draw calls.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/render/UiDraw.h"

namespace engine {

// Per-instance data as the mesh program reads it: model matrix, then normal matrix columns.
struct InstanceData {
    float model[16];
    float normal[9];
};

struct FrameLights {
    int dirCount = 0;
    Vec3 dirToLight[2];
    Vec3 dirColor[2];
    int localCount = 0;
    Vec3 localPos[8];
    Vec3 localDir[8];
    Vec3 localColor[8];
    Vec4 localParams[8];
    Vec3 ambientSky{0}, ambientGround{0};
};

class GlDevice {
public:
    // Needs a current GL 3.3 context. ok() is false (and the reason logged) when setup failed.
    explicit GlDevice(int msaaSamples);
    ~GlDevice();
    GlDevice(const GlDevice&) = delete;
    GlDevice& operator=(const GlDevice&) = delete;

    bool ok() const { return ok_; }
    // The UI program, compiled on first need (or when asked, in a frame chosen for it). false if
    // it failed (logged once).
    bool EnsureUiProgram();
    int samples() const { return samples_; }
    const std::string& rendererName() const { return rendererName_; }

    // A frame with a scene (a camera) draws multisampled; a UI-only frame, such as a loading
    // screen, draws straight into the resolved target and needs no scene programs.
    void BeginFrame(int width, int height, bool scene);
    void Clear(bool color, bool depth, const Color& c);
    void SetCamera(const Mat4& viewProj, const FrameLights& lights);
    void UploadInstances(const std::vector<InstanceData>& instances);
    // Instances [first, first + count) of the last upload.
    void DrawMesh(Mesh& mesh, const Material& material, size_t first, size_t count);
    void DrawSky(const Material& sky);
    void DrawDynamic(const Material& material, const std::vector<Vertex>& vertices,
                     const std::vector<uint32_t>& indices, bool defaultParticleTexture);
    void DrawUi(const UiDrawList& list, int width, int height);
    // Uploads the changed pixels of the list's textures before anything of the frame is drawn,
    // where a driver that waits for the frames reading a texture has none of this one to wait for.
    void UploadUiTextures(const UiDrawList& list);
    // Makes the frame's resolved target now (at start-up) rather than in the first frame.
    void PrepareTargets(int width, int height) { EnsureTargets(width, height); }
    // One more step towards the first scene frame, done in a frame with room to spare rather
    // than in that one: the scene programs, the multisampled targets, then a draw that leaves no
    // pixel with each program and state that scenes use (a software driver compiles each variant
    // when first drawn). false once every step is done.
    bool WarmUpNext();
    // Samples of the frame being drawn (0: straight into the resolved target).
    int frameSamples() const { return multisampled_ ? samples_ : 0; }
    // Resolves the frame into the readable target; windowed, also copies it to the back buffer.
    // Then waits, as a swap chain would, for all but the last frames: windowed
    // kFramesInFlight of them, offscreen none (nothing is swapped, the frame is done here).
    void EndFrame(bool toWindow);

    // The last resolved frame, rows from the top.
    std::vector<uint8_t> ReadPixels(int& width, int& height);

    int drawCalls() const { return drawCalls_; }
    int uiDrawCalls() const { return uiDrawCalls_; }
    int64_t triangles() const { return triangles_; }

    void ForgetMesh(Mesh* mesh);
    void ForgetTexture(Texture* texture);
    static GlDevice* current();

private:
    struct Program;
    bool Setup();
    // Compiled on first need: a loading screen draws before any scene does. false if they failed.
    bool EnsureScenePrograms();
    void EnsureTargets(int width, int height);
    void EnsureMultisampleTargets(bool colourOnly = false);
    void BindFrameTarget();
    bool WarmUpStep(size_t step);
    void WarmUpResolve();
    void DestroyTargets();
    void Prepare(Mesh& mesh);
    uint32_t TextureHandle(Texture* texture);
    void UseMaterial(const Program& p, const Material& material, bool particleTexture);
    void SetBlend(bool transparent);

    bool ok_ = false;
    int samples_ = 0;
    std::string rendererName_;
    std::unique_ptr<Program> lit_, unlit_, sky_, ui_;
    uint32_t emptyVao_ = 0;
    uint32_t instanceVbo_ = 0;
    size_t instanceCapacity_ = 0;
    uint32_t dynVao_ = 0, dynVbo_ = 0, dynEbo_ = 0;
    uint32_t uiVao_ = 0, uiVbo_ = 0, uiEbo_ = 0;
    size_t uiIndexQuads_ = 0;
    uint32_t whiteTex_ = 0;
    std::shared_ptr<Texture> particleTex_;
    bool sceneProgramsFailed_ = false, uiProgramFailed_ = false;
    // Targets: msFbo_ (multisampled colour + depth) resolves into frameFbo_ (a texture).
    uint32_t msFbo_ = 0, msColor_ = 0, msDepth_ = 0;
    uint32_t frameFbo_ = 0, frameTex_ = 0, frameDepth_ = 0;
    bool multisampled_ = false;  // the frame being drawn goes to msFbo_
    // A one-pixel target that the warm-up resolves into, so no pixel of a frame is touched.
    uint32_t warmFbo_ = 0, warmTex_ = 0;
    bool warmResolve_ = false;
    int targetW_ = 0, targetH_ = 0;
    int frameW_ = 0, frameH_ = 0;
    Mat4 viewProj_{1.0f};
    FrameLights lights_;
    int drawCalls_ = 0, uiDrawCalls_ = 0;
    int64_t triangles_ = 0;
    std::unordered_set<Mesh*> meshes_;
    std::unordered_set<Texture*> textures_;
    // The fences (GLsync) of the frames the driver may still be drawing, oldest first.
    static constexpr size_t kFramesInFlight = Texture::kGpuRing - 1;
    std::deque<void*> frameFences_;
    size_t warmed_ = 0;
    std::unique_ptr<Mesh> warmMesh_;
};

}  // namespace engine
