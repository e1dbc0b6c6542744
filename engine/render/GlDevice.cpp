/*
 * Draws frames with OpenGL into a frame target of its own and copies the result to the window. A
 * frame runs from BeginFrame through Clear, SetCamera and the draws to EndFrame; ReadPixels then
 * reads the finished target. Meshes and textures carry their GL names and the version last
 * uploaded, and go up again when that version is out of date. The device tracks them in two sets,
 * so that either side can go first. Shader programs are built on first use, and WarmUpNext spreads
 * such first-time costs over several frames. GL state carries over from one method to the next, so
 * the order of calls matters.
 */
#include "engine/render/GlDevice.h"

#include "engine/render/Gl.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "engine/log/Log.h"
#include "engine/render/GlShaders.h"
#include "engine/render/GpuTracking.h"

namespace engine {
namespace {

// Set by the constructor and cleared by the destructor. GpuForgetMesh and GpuForgetTexture reach
// the device through it and do nothing while it is null.
GlDevice* g_device = nullptr;

constexpr GLuint kInstanceAttrib = 4;  // 4..7 model matrix, 8..10 normal matrix

// slot is the texture unit, 0 to 7, that the quad samples; grey is 1 for a greyscale quad. The
// layout in Setup reads x with y, u with v and slot with grey as pairs from the offset of the
// first, so these fields must stay next to each other.
struct UiVertex {
    float x, y, u, v;
    uint32_t color;
    float slot, grey;
};

// Joins header, defines and body in that order, so one body can give several variants: the lit and
// unlit programs differ by a LIT define alone. On failure the shader is deleted, error holds the
// driver's log (cut at 2047 characters) and the result is 0.
GLuint Compile(GLenum type, const char* body, const char* defines, std::string& error) {
    std::string src = std::string(shaders::kHeader) + defines + body;
    GLuint s = glCreateShader(type);
    const char* text = src.c_str();
    glShaderSource(s, 1, &text, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        error = log;
        glDeleteShader(s);
        return 0;
    }
    return s;
}

Vec3 Rgb(const Color& c) {
    return {c.r, c.g, c.b};
}

// Records the layout in the vertex array bound now, reading from the buffer bound to
// GL_ARRAY_BUFFER now, so callers bind both first. The four colour bytes are normalised: 255 reads
// as 1.0 in the shader.
void SetVertexLayout() {
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<void*>(offsetof(Vertex, color)));
}

// Dynamic geometry is already in world space: the instance attributes read as identity.
void SetIdentityInstance() {
    // These constants take effect because dynVao_ leaves arrays 4 to 10 disabled. They belong to
    // the context and not to the vertex array, so DrawDynamic sets them before its draw.
    glVertexAttrib4f(4, 1, 0, 0, 0);
    glVertexAttrib4f(5, 0, 1, 0, 0);
    glVertexAttrib4f(6, 0, 0, 1, 0);
    glVertexAttrib4f(7, 0, 0, 0, 1);
    glVertexAttrib3f(8, 1, 0, 0);
    glVertexAttrib3f(9, 0, 1, 0);
    glVertexAttrib3f(10, 0, 0, 1);
}

// Makes a white disc with its shape in the alpha: 1 out to three quarters of the radius, then
// falling in a straight line to 0 at the edge. At d = 0.875 the alpha is (1 - 0.875) / 0.25 = 0.5,
// stored as 128.
std::shared_ptr<Texture> MakeParticleTexture() {
    const int n = 32;
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // The half moves the sample to the pixel's centre, which keeps the disc symmetric: x =
            // 0 gives -0.96875 and x = 31 gives 0.96875.
            float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp((1.0f - d) / 0.25f, 0.0f, 1.0f);
            uint8_t* p = &px[(size_t(y) * n + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(a * 255));
        }
    return Texture::FromPixels(n, n, std::move(px));
}

}  // namespace

// A linked program and its uniform locations. A name that a shader lacks gets location -1, and GL
// ignores a glUniform call on -1, so one struct serves the lit, unlit, sky and UI programs alike.
struct GlDevice::Program {
    GLuint id = 0;
    GLint viewProj = -1, color = -1, emission = -1, useTexture = -1, opaque = -1, texture = -1;
    GLint ambientSky = -1, ambientGround = -1, dirCount = -1, dirToLight = -1, dirColor = -1;
    GLint localCount = -1, localPos = -1, localDir = -1, localColor = -1, localParams = -1;
    GLint top = -1, bottom = -1, screen = -1, tex = -1;

    bool Build(const char* vs, const char* fs, const char* defines, const char* name) {
        std::string error;
        GLuint v = Compile(GL_VERTEX_SHADER, vs, defines, error);
        GLuint f = v ? Compile(GL_FRAGMENT_SHADER, fs, defines, error) : 0;
        if (!v || !f) {
            Log::Error(std::string("Renderer: shader ") + name + " failed: " + error);
            if (v) glDeleteShader(v);
            return false;
        }
        id = glCreateProgram();
        glAttachShader(id, v);
        glAttachShader(id, f);
        glLinkProgram(id);
        // An attached shader is just marked here and goes away with the program, so deleting id
        // later frees everything.
        glDeleteShader(v);
        glDeleteShader(f);
        GLint ok = 0;
        glGetProgramiv(id, GL_LINK_STATUS, &ok);
        if (!ok) {
            char log[2048] = {};
            glGetProgramInfoLog(id, sizeof log, nullptr, log);
            Log::Error(std::string("Renderer: program ") + name + " failed to link: " + log);
            // id stays set, so the destructor deletes the program that failed to link.
            return false;
        }
        auto loc = [this](const char* n) { return glGetUniformLocation(id, n); };
        viewProj = loc("u_viewProj");
        color = loc("u_color");
        emission = loc("u_emission");
        useTexture = loc("u_useTexture");
        opaque = loc("u_opaque");
        texture = loc("u_texture");
        ambientSky = loc("u_ambientSky");
        ambientGround = loc("u_ambientGround");
        dirCount = loc("u_dirCount");
        dirToLight = loc("u_dirToLight");
        dirColor = loc("u_dirColor");
        localCount = loc("u_localCount");
        localPos = loc("u_localPos");
        localDir = loc("u_localDir");
        localColor = loc("u_localColor");
        localParams = loc("u_localParams");
        top = loc("u_top");
        bottom = loc("u_bottom");
        screen = loc("u_screen");
        tex = loc("u_tex");
        return true;
    }
    ~Program() {
        if (id) glDeleteProgram(id);
    }
};

void GpuForgetMesh(Mesh* mesh) {
    if (g_device) g_device->ForgetMesh(mesh);
}

void GpuForgetTexture(Texture* texture) {
    if (g_device) g_device->ForgetTexture(texture);
}

GlDevice* GlDevice::current() {
    return g_device;
}

// Needs a current GL context. ok_ takes the result of Setup; the scene and UI programs are not
// part of it, as they are built later.
GlDevice::GlDevice(int msaaSamples) {
    g_device = this;
    const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    rendererName_ = std::string(r ? r : "?") + " / " + (v ? v : "?");
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Limited to what the context offers, and a single sample counts as none: a request for 8
    // where the maximum is 4 gives 4, a request for 1 gives 0. The rest of the code tests samples_
    // against 0 to tell whether to multisample.
    samples_ = std::clamp(msaaSamples, 0, std::max(maxSamples, 0));
    if (samples_ == 1) samples_ = 0;
    ok_ = Setup();
}

GlDevice::~GlDevice() {
    // Whatever outlives the device must not keep handles of a context that is going away.
    for (Mesh* m : meshes_) {
        // With gpuVao at 0, the Prepare of a later device takes the mesh as new and uploads it
        // again.
        m->gpuVao = m->gpuVbo = m->gpuEbo = 0;
        m->gpuVersion = 0;
    }
    for (Texture* t : textures_) {
        t->gpuHandle = 0;
        t->gpuVersion = 0;
        // The ring is cleared along with gpuHandle because TextureHandle tests the ring entry by
        // itself: an old name left there would be bound as if it belonged to the new context.
        std::fill(std::begin(t->gpuRing), std::end(t->gpuRing), 0u);
    }
    // With the sets empty, a later ForgetMesh or ForgetTexture for one of these objects finds
    // nothing and returns without touching GL.
    meshes_.clear();
    textures_.clear();
    particleTex_.reset();
    DestroyTargets();
    lit_.reset();
    unlit_.reset();
    sky_.reset();
    ui_.reset();
    if (warmFbo_) glDeleteFramebuffers(1, &warmFbo_);
    if (warmTex_) glDeleteTextures(1, &warmTex_);
    GLuint vaos[] = {emptyVao_, dynVao_, uiVao_};
    glDeleteVertexArrays(3, vaos);
    GLuint bufs[] = {instanceVbo_, dynVbo_, dynEbo_, uiVbo_, uiEbo_};
    glDeleteBuffers(5, bufs);
    if (whiteTex_) glDeleteTextures(1, &whiteTex_);
    for (void* fence : frameFences_) glDeleteSync(static_cast<GLsync>(fence));
    // A device created before this one is destroyed has already taken over g_device and must keep
    // it.
    if (g_device == this) g_device = nullptr;
}

// Builds the UI program on first use. A failure is remembered, so the error is logged once and
// later calls return false without compiling again.
bool GlDevice::EnsureUiProgram() {
    if (ui_) return true;
    if (uiProgramFailed_) return false;
    auto ui = std::make_unique<Program>();
    if (!ui->Build(shaders::kUiVertex, shaders::kUiFragment, "", "ui")) {
        uiProgramFailed_ = true;
        return false;
    }
    glUseProgram(ui->id);
    // Sampler i reads texture unit i, which is what lets a vertex name its texture by slot.
    // Uniform values stay with the program, so once is enough.
    GLint units[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    glUniform1iv(ui->tex, 8, units);
    ui_ = std::move(ui);
    return true;
}

bool GlDevice::Setup() {
    // A core profile draws nothing without a vertex array bound, even when the shader reads no
    // attributes. DrawSky binds this empty one.
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceVbo_);

    glGenVertexArrays(1, &dynVao_);
    glGenBuffers(1, &dynVbo_);
    glGenBuffers(1, &dynEbo_);
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    // The index buffer binding is stored in the bound vertex array, so dynVao_ must be bound
    // first. The GL_ARRAY_BUFFER binding is not stored there; the pointer calls in SetVertexLayout
    // capture it instead.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynEbo_);
    SetVertexLayout();

    glGenVertexArrays(1, &uiVao_);
    glGenBuffers(1, &uiVbo_);
    glGenBuffers(1, &uiEbo_);
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo_);
    const GLsizei stride = sizeof(UiVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, color)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(UiVertex, slot)));
    glBindVertexArray(0);

    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTex_);
    glBindTexture(GL_TEXTURE_2D, whiteTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    particleTex_ = MakeParticleTexture();

    glFrontFace(GL_CW);  // the engine's meshes wind clockwise seen from the front
    glCullFace(GL_BACK);
    // GL_LEQUAL and not the default GL_LESS: the sky lies at the far plane and must pass where the
    // depth is still the cleared 1.0.
    glDepthFunc(GL_LEQUAL);
    GLenum err = glGetError();
    if (err != GL_NO_ERROR) {
        Log::Error("Renderer: GL error " + std::to_string(err) + " during setup");
        return false;
    }
    return true;
}

// The three programs are stored together after the last one builds, so lit_ alone tells that all
// of them exist. If one fails, the local pointers delete those already built.
bool GlDevice::EnsureScenePrograms() {
    if (lit_) return true;
    if (sceneProgramsFailed_) return false;
    auto lit = std::make_unique<Program>();
    auto unlit = std::make_unique<Program>();
    auto sky = std::make_unique<Program>();
    if (!lit->Build(shaders::kMeshVertex, shaders::kMeshFragment, "#define LIT\n", "lit") ||
        !unlit->Build(shaders::kMeshVertex, shaders::kMeshFragment, "", "unlit") ||
        !sky->Build(shaders::kSkyVertex, shaders::kSkyFragment, "", "sky")) {
        // Said once; the UI still draws.
        sceneProgramsFailed_ = true;
        Log::Error("Renderer: no scene programs; only the UI is drawn");
        return false;
    }
    for (Program* p : {lit.get(), unlit.get()}) {
        glUseProgram(p->id);
        // Unit 0 is where UseMaterial binds the texture.
        glUniform1i(p->texture, 0);
    }
    lit_ = std::move(lit);
    unlit_ = std::move(unlit);
    sky_ = std::move(sky);
    return true;
}

// GL skips the name 0 in these delete calls, so targets that were never made need no test. The
// zeros written afterwards are what make EnsureTargets and EnsureMultisampleTargets build anew.
void GlDevice::DestroyTargets() {
    GLuint fbos[] = {msFbo_, frameFbo_};
    glDeleteFramebuffers(2, fbos);
    GLuint rbs[] = {msColor_, msDepth_, frameDepth_};
    glDeleteRenderbuffers(3, rbs);
    if (frameTex_) glDeleteTextures(1, &frameTex_);
    msFbo_ = msColor_ = msDepth_ = frameFbo_ = frameTex_ = frameDepth_ = 0;
    targetW_ = targetH_ = 0;
}

// Does nothing while the size stays the same. A new size drops the multisampled targets too, since
// EndFrame copies them onto the frame target rectangle for rectangle.
void GlDevice::EnsureTargets(int w, int h) {
    if (w == targetW_ && h == targetH_ && frameFbo_) return;
    DestroyTargets();
    targetW_ = w;
    targetH_ = h;
    glGenTextures(1, &frameTex_);
    glBindTexture(GL_TEXTURE_2D, frameTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glGenFramebuffers(1, &frameFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameTex_, 0);
    // Scenes draw here themselves only without multisampling; the UI needs no depth.
    if (samples_ == 0) {
        glGenRenderbuffers(1, &frameDepth_);
        glBindRenderbuffer(GL_RENDERBUFFER, frameDepth_);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER,
                                  frameDepth_);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Renderer: frame target " + std::to_string(w) + "x" + std::to_string(h) +
                   " is incomplete");
}

// Can be split over two calls: with colourOnly just msColor_ is made, and a later full call finds
// it and adds the depth buffer and the framebuffer. msFbo_ stays 0 until then, so callers can take
// a non-zero msFbo_ as a complete set. Without a frame target there is no size to use, and it
// returns.
void GlDevice::EnsureMultisampleTargets(bool colourOnly) {
    if (samples_ == 0 || msFbo_ || !frameFbo_) return;
    const int w = targetW_, h = targetH_;
    if (!msColor_) {
        glGenRenderbuffers(1, &msColor_);
        glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, w, h);
    }
    if (colourOnly) return;
    glGenRenderbuffers(1, &msDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, w, h);
    glGenFramebuffers(1, &msFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("Renderer: multisampled target " + std::to_string(w) + "x" + std::to_string(h) +
                   " is incomplete");
    // A warm-up step can call this in the middle of a frame, so the frame's own target is bound
    // again.
    BindFrameTarget();
}

void GlDevice::BindFrameTarget() {
    glBindFramebuffer(GL_FRAMEBUFFER, multisampled_ ? msFbo_ : frameFbo_);
}

// Picks the targets, resets the figures and puts GL into a known state. scene says that the frame
// draws more than the UI; without it the drawing goes straight to frameFbo_ and EndFrame has
// nothing to resolve.
void GlDevice::BeginFrame(int width, int height, bool scene) {
    // A size of 0 becomes 1, as a framebuffer with an empty attachment is incomplete.
    width = std::max(width, 1);
    height = std::max(height, 1);
    EnsureTargets(width, height);
    // Off until msFbo_ is known to exist, because BindFrameTarget chooses its target by this flag.
    multisampled_ = false;
    if (scene && samples_ > 0) {
        EnsureMultisampleTargets();
        multisampled_ = msFbo_ != 0;
    }
    frameW_ = width;
    frameH_ = height;
    drawCalls_ = uiDrawCalls_ = 0;
    triangles_ = 0;
    BindFrameTarget();
    glViewport(0, 0, width, height);
    // glClear obeys the scissor box and the write masks, so whatever the last frame left of them
    // is undone before Clear runs.
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlDevice::Clear(bool color, bool depth, const Color& c) {
    GLbitfield bits = 0;
    if (color) {
        // Alpha is 1 whatever c holds, which agrees with SetBlend: the frame's alpha stays opaque.
        glClearColor(c.r, c.g, c.b, 1);
        bits |= GL_COLOR_BUFFER_BIT;
    }
    if (depth) {
        // A transparent draw leaves depth writes off, and glClear would then leave the depth
        // buffer as it was. This matters when a second camera clears depth after the first has
        // drawn.
        glDepthMask(GL_TRUE);
        gl::ClearDepth(1.0f);
        bits |= GL_DEPTH_BUFFER_BIT;
    }
    if (bits) glClear(bits);
}

// Call it before the camera's draws. Uniforms belong to a program, so the matrix is set in both
// mesh programs, while the lights go to the lit one alone.
void GlDevice::SetCamera(const Mat4& viewProj, const FrameLights& lights) {
    viewProj_ = viewProj;
    lights_ = lights;
    if (!EnsureScenePrograms()) return;
    for (Program* p : {lit_.get(), unlit_.get()}) {
        glUseProgram(p->id);
        glUniformMatrix4fv(p->viewProj, 1, GL_FALSE, &viewProj[0][0]);
    }
    glUseProgram(lit_->id);
    glUniform3fv(lit_->ambientSky, 1, &lights.ambientSky.x);
    glUniform3fv(lit_->ambientGround, 1, &lights.ambientGround.x);
    glUniform1i(lit_->dirCount, lights.dirCount);
    // The arrays go up at full length, two directional and eight local entries, with the number in
    // use sent beside them. Passing the address of the first x relies on Vec3 being three packed
    // floats.
    glUniform3fv(lit_->dirToLight, 2, &lights.dirToLight[0].x);
    glUniform3fv(lit_->dirColor, 2, &lights.dirColor[0].x);
    glUniform1i(lit_->localCount, lights.localCount);
    glUniform3fv(lit_->localPos, 8, &lights.localPos[0].x);
    glUniform3fv(lit_->localDir, 8, &lights.localDir[0].x);
    glUniform3fv(lit_->localColor, 8, &lights.localColor[0].x);
    glUniform4fv(lit_->localParams, 8, &lights.localParams[0].x);
}

// Replaces the content of the one instance buffer. DrawMesh picks its range from it by first and
// count, so this must come before the DrawMesh calls that read the data.
void GlDevice::UploadInstances(const std::vector<InstanceData>& instances) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    size_t bytes = instances.size() * sizeof(InstanceData);
    if (bytes > instanceCapacity_) {
        // Grows to at least twice the old size, so a slowly rising count does not need a larger
        // buffer each time: with room for 100 instances, a request for 101 makes room for 200.
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    } else {
        // Orphan the old storage so the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instanceCapacity_), nullptr, GL_STREAM_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(bytes), instances.data());
}

// Uploads a mesh that is new to the device or whose version has moved on; otherwise it returns at
// once. The GL names are kept across versions and just their data is replaced.
void GlDevice::Prepare(Mesh& mesh) {
    if (mesh.gpuVao && mesh.gpuVersion == mesh.version()) return;
    if (!mesh.gpuVao) {
        glGenVertexArrays(1, &mesh.gpuVao);
        glGenBuffers(1, &mesh.gpuVbo);
        glGenBuffers(1, &mesh.gpuEbo);
        // Tracked from here on, so that ForgetMesh can free the names and the destructor can zero
        // them.
        meshes_.insert(&mesh);
    }
    glBindVertexArray(mesh.gpuVao);
    glBindBuffer(GL_ARRAY_BUFFER, mesh.gpuVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(mesh.vertices().size() * sizeof(Vertex)),
                 mesh.vertices().data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.gpuEbo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(mesh.indices().size() * sizeof(uint32_t)),
                 mesh.indices().data(), GL_STATIC_DRAW);
    SetVertexLayout();
    // Divisor 1 moves these seven attributes on once per instance and not per vertex. Their
    // pointers are left to DrawMesh, since they depend on where a draw starts in the instance
    // buffer.
    for (GLuint a = kInstanceAttrib; a < kInstanceAttrib + 7; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    mesh.gpuVersion = mesh.version();
}

// Gives the GL name to draw t with, uploading its pixels first if the version has changed; null
// gives the white texture. It binds the texture just when it uploads, so callers bind the result
// themselves. Within a frame, later calls for an unchanged texture return the same name.
uint32_t GlDevice::TextureHandle(Texture* t) {
    if (!t) return whiteTex_;
    if (t->gpuHandle && t->gpuVersion == t->version()) return t->gpuHandle;
    const bool fresh = !t->gpuHandle;
    const bool sameSize = !fresh && t->gpuWidth == t->width() && t->gpuHeight == t->height();
    if (fresh) {
        textures_.insert(t);
        t->gpuSlot = 0;
    } else if (sameSize) {
        // New pixels of the same size (a video frame) go to the next texture of the ring; the
        // one the last frames drew from may still be read by a frame in flight, and writing it
        // would wait for that frame.
        t->gpuSlot = (t->gpuSlot + 1) % Texture::kGpuRing;
    } else {
        // Another size: one texture again, made anew.
        for (int i = 0; i < Texture::kGpuRing; ++i)
            if (i != t->gpuSlot && t->gpuRing[i]) {
                glDeleteTextures(1, &t->gpuRing[i]);
                t->gpuRing[i] = 0;
            }
    }
    // A reference, so that glGenTextures writes a new name into the ring itself. The slot is still
    // empty for a new texture and for the first few updates, until the ring has gone round once.
    uint32_t& handle = t->gpuRing[t->gpuSlot];
    const bool made = !handle;
    if (made) glGenTextures(1, &handle);
    glBindTexture(GL_TEXTURE_2D, handle);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // A size change deletes the other slots and remakes the current one. A name found here under
    // sameSize therefore has storage of the right size, and the pixels can be written in place.
    if (sameSize && !made) {
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, t->width(), t->height(), GL_RGBA, GL_UNSIGNED_BYTE,
                        t->pixels().data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, t->pixels().data());
    }
    if (made) {
        // GL's default minifying filter expects mipmaps; a texture with one level would count as
        // incomplete and sample as black. The settings stay with the name, so they are made once.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    t->gpuHandle = handle;
    t->gpuWidth = t->width();
    t->gpuHeight = t->height();
    t->gpuVersion = t->version();
    return t->gpuHandle;
}

// Frees the mesh's GL objects. A mesh missing from the set has none from this device and is left
// alone. gpuVersion can stay as it is, because Prepare looks at gpuVao first.
void GlDevice::ForgetMesh(Mesh* mesh) {
    if (!meshes_.erase(mesh)) return;
    glDeleteVertexArrays(1, &mesh->gpuVao);
    GLuint bufs[] = {mesh->gpuVbo, mesh->gpuEbo};
    glDeleteBuffers(2, bufs);
    mesh->gpuVao = mesh->gpuVbo = mesh->gpuEbo = 0;
}

void GlDevice::ForgetTexture(Texture* texture) {
    if (!textures_.erase(texture)) return;
    // gpuHandle is a copy of one ring entry, so deleting the ring frees it as well.
    for (uint32_t& handle : texture->gpuRing)
        if (handle) {
            glDeleteTextures(1, &handle);
            handle = 0;
        }
    texture->gpuHandle = 0;
}

void GlDevice::SetBlend(bool transparent) {
    if (transparent) {
        glEnable(GL_BLEND);
        // The frame's alpha stays opaque, so a read-back or screenshot is never see-through.
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
        // Transparent surfaces are tested against depth but do not write it; otherwise one would
        // hide another that lies behind it and is drawn later.
        glDepthMask(GL_FALSE);
    } else {
        glDisable(GL_BLEND);
        glDepthMask(GL_TRUE);
    }
}

// The texture is the material's own, else the round particle texture if asked for, else none: then
// u_useTexture is 0 and TextureHandle gives the white texture, so unit 0 still has something
// bound.
void GlDevice::UseMaterial(const Program& p, const Material& m, bool particleTexture) {
    glUseProgram(p.id);
    Color c = m.color();
    glUniform4f(p.color, c.r, c.g, c.b, c.a);
    Vec3 e = Rgb(m.activeEmission());
    glUniform3fv(p.emission, 1, &e.x);
    glUniform1i(p.opaque, m.isTransparent() ? 0 : 1);
    Texture* tex = m.mainTexture().get();
    if (!tex && particleTexture) tex = particleTex_.get();
    glUniform1i(p.useTexture, tex ? 1 : 0);
    // Chosen before TextureHandle runs, as an upload in there binds to the active unit.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, TextureHandle(tex));
}

// Draws count copies of the mesh, starting at entry first of the last UploadInstances.
void GlDevice::DrawMesh(Mesh& mesh, const Material& material, size_t first, size_t count) {
    if (mesh.indices().empty() || count == 0 || !EnsureScenePrograms()) return;
    Prepare(mesh);
    const Program& p = material.shader() == ShaderKind::Lit ? *lit_ : *unlit_;
    UseMaterial(p, material, false);
    SetBlend(material.isTransparent());
    glEnable(GL_CULL_FACE);
    glBindVertexArray(mesh.gpuVao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo_);
    const auto stride = GLsizei(sizeof(InstanceData));
    // GL 3.3 and ES 3.0 have no draw call that starts at a given instance, so the attribute
    // pointers are shifted instead: with first = 3, instance 0 reads from 3 *
    // sizeof(InstanceData). Column 2 of the model matrix lies another 32 bytes in. The pointers
    // are kept in the mesh's vertex array and must be set again for each draw.
    const size_t base = first * sizeof(InstanceData);
    for (GLuint i = 0; i < 4; ++i)
        glVertexAttribPointer(kInstanceAttrib + i, 4, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
    for (GLuint i = 0; i < 3; ++i)
        glVertexAttribPointer(
            kInstanceAttrib + 4 + i, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(InstanceData, normal) + i * 3 * sizeof(float)));
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(mesh.indices().size()), GL_UNSIGNED_INT, nullptr,
                            GLsizei(count));
    ++drawCalls_;
    triangles_ += int64_t(mesh.triangleCount() * count);
}

namespace {

struct WarmVariant {
    ShaderKind shader;
    RenderMode mode;
};
// The draws that scenes make most, each with the white texture, as untextured meshes are.
constexpr WarmVariant kWarmVariants[] = {{ShaderKind::Lit, RenderMode::Opaque},
                                         {ShaderKind::Unlit, RenderMode::Opaque},
                                         {ShaderKind::Lit, RenderMode::Fade},
                                         {ShaderKind::Unlit, RenderMode::Fade}};

// The warm-up's steps in their order, one a frame.
enum WarmStep : size_t {
    kScenePrograms,
    // The multisampled targets in two steps: each is a large allocation for a software driver.
    kMultisampleColour,
    kMultisampleDepth,
    // One step per entry of kWarmVariants: with four entries these are steps 3 to 6, which puts
    // kSky at 7 and kWarmSteps at 10. A new entry moves the later steps along by itself.
    kFirstVariant,
    kSky = kFirstVariant + std::size(kWarmVariants),
    kUiOverScene,
    kResolve,
    kWarmSteps
};

}  // namespace

// Returns true while steps are left, so the caller knows to come back in a later frame. warmed_
// goes up before its step runs, so a step that fails is not tried again.
bool GlDevice::WarmUpNext() {
    // A step with nothing left to do (say, the programs a scene frame already built) gives its
    // turn to the next one.
    while (warmed_ < kWarmSteps)
        if (WarmUpStep(warmed_++)) break;
    return warmed_ < kWarmSteps;
}

// Returns true when the step did some work. It needs the targets of BeginFrame, and puts the
// frame's target and figures back after its draws.
bool GlDevice::WarmUpStep(size_t step) {
    if (step == kScenePrograms) {
        if (lit_ || sceneProgramsFailed_) return false;
        EnsureScenePrograms();
        return true;
    }
    if (step == kMultisampleColour || step == kMultisampleDepth) {
        if (samples_ == 0 || msFbo_) return false;
        EnsureMultisampleTargets(step == kMultisampleColour);
        return true;
    }
    // The steps from here on rely on the scene programs; if those failed to build, the remaining
    // steps are passed over.
    if (!lit_) return false;
    const int calls = drawCalls_;
    const int64_t triangles = triangles_;
    // Each draw goes to the target that scenes draw into: a variant is compiled per sample count.
    glBindFramebuffer(GL_FRAMEBUFFER, msFbo_ ? msFbo_ : frameFbo_);
    if (step < kSky) {
        // Three corners on one point: a triangle that covers no pixel.
        if (!warmMesh_)
            warmMesh_ = std::make_unique<Mesh>(std::vector<Vertex>(3),
                                               std::vector<uint32_t>{0, 1, 2}, "warm-up");
        const WarmVariant& variant = kWarmVariants[step - kFirstVariant];
        Material material(variant.shader, "warm-up");
        material.SetRenderMode(variant.mode);
        InstanceData one{};
        const Mat4 identity(1.0f);
        std::memcpy(one.model, &identity[0][0], sizeof one.model);
        // Entries 0, 4 and 8 are the diagonal of the three by three normal matrix.
        one.normal[0] = one.normal[4] = one.normal[8] = 1;
        // This overwrites the instance buffer, so a step must not fall between the frame's own
        // UploadInstances and the DrawMesh calls that read it.
        UploadInstances({one});
        DrawMesh(*warmMesh_, material, 0, 1);
    } else if (step == kSky) {
        // The sky covers the frame: drawn inside an empty scissor box, it touches no pixel.
        Material sky(ShaderKind::Unlit, "warm-up");
        glEnable(GL_SCISSOR_TEST);
        glScissor(0, 0, 0, 0);
        DrawSky(sky);
        glDisable(GL_SCISSOR_TEST);
    } else if (!msFbo_ || !ui_) {
        // The bind above may have switched to msFbo_ in a frame that draws to frameFbo_, so the
        // target is put back on this way out too.
        BindFrameTarget();
        return false;  // without multisampling the UI and the frame are warm already
    } else if (step == kUiOverScene) {
        // The UI over a scene, as DrawUi sets it up, with a triangle that covers no pixel.
        const UiVertex none[3] = {};
        glBindVertexArray(uiVao_);
        glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
        glBufferData(GL_ARRAY_BUFFER, sizeof none, none, GL_STREAM_DRAW);
        glUseProgram(ui_->id);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_CULL_FACE);
        SetBlend(true);
        for (int i = 0; i < 8; ++i) {
            glActiveTexture(GLenum(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_2D, whiteTex_);
        }
        glActiveTexture(GL_TEXTURE0);
        // glDrawArrays reads no indices, so it does not matter that uiEbo_ may still be empty.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glEnable(GL_DEPTH_TEST);
        SetBlend(false);
    } else {  // kResolve
        // The resolve is presenting work: it is done with the frame's own, in EndFrame.
        warmResolve_ = true;
    }
    BindFrameTarget();
    drawCalls_ = calls;  // not part of the frame's figures
    triangles_ = triangles;
    return true;
}

// Copies a single pixel out of the multisampled target, so that the first resolve happens here.
// EndFrame calls it once msFbo_ is known to exist, and sets the framebuffer bindings again
// afterwards.
void GlDevice::WarmUpResolve() {
    // Into a target of its own, so that no pixel of the frame changes.
    if (!warmFbo_) {
        glGenTextures(1, &warmTex_);
        glBindTexture(GL_TEXTURE_2D, warmTex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        glGenFramebuffers(1, &warmFbo_);
        glBindFramebuffer(GL_FRAMEBUFFER, warmFbo_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, warmTex_, 0);
    }
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, warmFbo_);
    glBlitFramebuffer(0, 0, 1, 1, 0, 0, 1, 1, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void GlDevice::DrawSky(const Material& sky) {
    if (!EnsureScenePrograms()) return;
    glUseProgram(sky_->id);
    Color top = sky.GetColor("_TopColor"), bottom = sky.GetColor("_BottomColor");
    glUniform4f(sky_->top, top.r, top.g, top.b, 1);
    glUniform4f(sky_->bottom, bottom.r, bottom.g, bottom.b, 1);
    SetBlend(false);
    // Drawn after the opaque objects at the far plane, so only uncovered pixels are shaded.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao_);
    // emptyVao_ feeds no attributes, so the vertex shader has to place this one triangle by the
    // vertex number.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    ++drawCalls_;
    triangles_ += 1;
}

// Draws geometry that is sent along with the call, replacing the content of both buffers each
// time. Culling is off, so triangles show from both sides whichever way they wind.
void GlDevice::DrawDynamic(const Material& material, const std::vector<Vertex>& vertices,
                           const std::vector<uint32_t>& indices, bool particleTexture) {
    if (indices.empty() || !EnsureScenePrograms()) return;
    const Program& p = material.shader() == ShaderKind::Lit ? *lit_ : *unlit_;
    UseMaterial(p, material, particleTexture);
    SetBlend(material.isTransparent());
    glDisable(GL_CULL_FACE);
    // Bound before the index buffer below, which would otherwise replace the index buffer of
    // whatever vertex array was bound last.
    glBindVertexArray(dynVao_);
    glBindBuffer(GL_ARRAY_BUFFER, dynVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, dynEbo_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STREAM_DRAW);
    SetIdentityInstance();
    glDrawElements(GL_TRIANGLES, GLsizei(indices.size()), GL_UNSIGNED_INT, nullptr);
    ++drawCalls_;
    triangles_ += int64_t(indices.size() / 3);
}

// Turns the quads into batches and draws those in list order, so later quads lie over earlier
// ones. A batch is a run of neighbouring quads with the same clip and at most eight textures. A
// quad may join just the last batch: in an older one it would be drawn beneath the quads in
// between.
void GlDevice::DrawUi(const UiDrawList& list, int width, int height) {
    if (list.quads.empty() || !EnsureUiProgram()) return;
    struct Batch {
        size_t firstQuad, quadCount;
        GLuint textures[8];
        int textureCount;
        bool scissor;
        GLint sx, sy, sw, sh;
    };
    std::vector<UiVertex> verts;
    verts.reserve(list.quads.size() * 4);
    std::vector<Batch> batches;
    auto pushVertex = [&verts](float x, float y, float u, float v, uint32_t rgba, float slot,
                               float grey) {
        verts.push_back({x, y, u, v, rgba, slot, grey});
    };
    for (size_t qi = 0; qi < list.quads.size(); ++qi) {
        const UiQuad& q = list.quads[qi];
        // A negative clip width or height means no clipping, while 0 is a real clip that hides the
        // quad.
        bool scissor = q.clipW >= 0 && q.clipH >= 0;
        GLint sx = 0, sy = 0, sw = 0, sh = 0;
        if (scissor) {
            // Rounded outwards, so that a pixel the clip covers in part is still drawn: clipX 10.4
            // and clipW 5.2 give sx = 10 and a right edge of 16, so sw = 6.
            sx = GLint(std::floor(q.clipX));
            sw = GLint(std::ceil(q.clipX + q.clipW)) - sx;
            GLint top = GLint(std::floor(q.clipY));
            sh = GLint(std::ceil(q.clipY + q.clipH)) - top;
            // The clip counts from the top and GL's scissor from the bottom: with height 960, top
            // 100 and sh 50, sy is 810.
            sy = height - (top + sh);
        }
        // An upload in here may change the texture bound to the active unit; that does no harm, as
        // the units are bound anew for each batch below.
        GLuint tex = TextureHandle(q.texture.get());
        Batch* b = batches.empty() ? nullptr : &batches.back();
        if (b && (b->scissor != scissor ||
                  (scissor && (b->sx != sx || b->sy != sy || b->sw != sw || b->sh != sh))))
            b = nullptr;
        int slot = -1;
        if (b) {
            for (int i = 0; i < b->textureCount; ++i)
                if (b->textures[i] == tex) slot = i;
            // A texture new to the batch takes the next free slot. Nine quads with nine textures
            // and one clip give two batches: the first eight fill slots 0 to 7, and the ninth
            // finds no slot and opens a batch where it gets slot 0.
            if (slot < 0 && b->textureCount < 8) {
                slot = b->textureCount++;
                b->textures[slot] = tex;
            }
            if (slot < 0) b = nullptr;
        }
        if (!b) {
            batches.push_back({qi, 0, {}, 1, scissor, sx, sy, sw, sh});
            b = &batches.back();
            b->textures[0] = tex;
            slot = 0;
        }
        ++b->quadCount;
        uint32_t rgba = PackColor(q.color);
        float grey = q.shader == UiShader::Greyscale ? 1.0f : 0.0f;
        float s = float(slot);
        pushVertex(q.x, q.y, q.u0, q.v0, rgba, s, grey);
        pushVertex(q.x + q.w, q.y, q.u1, q.v0, rgba, s, grey);
        pushVertex(q.x + q.w, q.y + q.h, q.u1, q.v1, rgba, s, grey);
        pushVertex(q.x, q.y + q.h, q.u0, q.v1, rgba, s, grey);
    }
    glBindVertexArray(uiVao_);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(UiVertex)), verts.data(),
                 GL_STREAM_DRAW);
    // The indices follow the same pattern whatever is drawn, so they are written again just when a
    // list has more quads than the buffer holds. Quad 1 gets 4, 5, 6 and 4, 6, 7. The buffer is
    // bound while uiVao_ is, which attaches it to that vertex array.
    if (uiIndexQuads_ < list.quads.size()) {
        uiIndexQuads_ = std::max(list.quads.size(), uiIndexQuads_ * 2);
        std::vector<uint32_t> idx;
        idx.reserve(uiIndexQuads_ * 6);
        for (uint32_t i = 0; i < uiIndexQuads_; ++i) {
            uint32_t a = i * 4;
            idx.insert(idx.end(), {a, a + 1, a + 2, a, a + 2, a + 3});
        }
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiEbo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(idx.size() * sizeof(uint32_t)), idx.data(),
                     GL_STATIC_DRAW);
    }
    glUseProgram(ui_->id);
    glUniform2f(ui_->screen, float(width), float(height));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    SetBlend(true);
    for (const Batch& b : batches) {
        if (b.scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(b.sx, b.sy, std::max(b.sw, 0), std::max(b.sh, 0));
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        for (int i = 0; i < 8; ++i) {
            glActiveTexture(GLenum(GL_TEXTURE0 + i));
            glBindTexture(GL_TEXTURE_2D, i < b.textureCount ? b.textures[i] : whiteTex_);
        }
        // Six indices a quad: a batch with firstQuad = 10 starts at index 60, which is byte 240.
        glDrawElements(GL_TRIANGLES, GLsizei(b.quadCount * 6), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(b.firstQuad * 6 * sizeof(uint32_t)));
        ++drawCalls_;
        ++uiDrawCalls_;
        triangles_ += int64_t(b.quadCount * 2);
    }
    // Puts back the state that a scene draw or a clear after the UI counts on.
    glDisable(GL_SCISSOR_TEST);
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    SetBlend(false);
}

// Uploads the textures of a list ahead of its drawing, so that a later DrawUi finds them current.
// Quads without a texture use the white one, which exists since Setup.
void GlDevice::UploadUiTextures(const UiDrawList& list) {
    for (const UiQuad& q : list.quads)
        if (q.texture) TextureHandle(q.texture.get());
}

// Resolves the multisampled target into frameFbo_, copies that to the window if asked, and then
// waits while too many frames are still with the GPU. frameFbo_ ends up with the whole frame in
// either case, which is what ReadPixels reads.
void GlDevice::EndFrame(bool toWindow) {
    if (warmResolve_) {
        warmResolve_ = false;
        if (msFbo_) WarmUpResolve();
    }
    if (multisampled_) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, msFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo_);
        // A copy from a multisampled target to a plain one resolves the samples; GL demands equal
        // rectangles for it.
        glBlitFramebuffer(0, 0, frameW_, frameH_, 0, 0, frameW_, frameH_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
    if (toWindow) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, frameW_, frameH_, 0, 0, frameW_, frameH_, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
    }
#ifndef __EMSCRIPTEN__
    // The wait belongs to presenting: without it a software driver queues frame after frame
    // (and the buffers they hold) without end, and the next texture upload waits for them all.
    // (A browser paces its frames itself, and WebGL waits on no fence.)
    frameFences_.push_back(glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0));
    glFlush();
    // For the window up to kFramesInFlight frames may stay queued. Without it the limit is 0, so
    // the call waits for the frame it has just ended.
    while (frameFences_.size() > (toWindow ? kFramesInFlight : 0)) {
        auto fence = static_cast<GLsync>(frameFences_.front());
        frameFences_.pop_front();
        // The result is not looked at: after a timeout the fence is dropped and the loop goes on,
        // so a stalled driver costs a second per fence and does not hang the program.
        glClientWaitSync(fence, GL_SYNC_FLUSH_COMMANDS_BIT, 1'000'000'000);  // a second at most
        glDeleteSync(fence);
    }
#endif
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns the last frame as RGBA bytes, top row first, or nothing before a first frame exists.
// Call it after EndFrame, since a multisampled scene reaches frameFbo_ with the resolve there.
std::vector<uint8_t> GlDevice::ReadPixels(int& width, int& height) {
    width = frameW_;
    height = frameH_;
    std::vector<uint8_t> px(size_t(width) * size_t(height) * 4);
    if (px.empty() || !frameFbo_) return {};
    glBindFramebuffer(GL_READ_FRAMEBUFFER, frameFbo_);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    // GL rows run bottom up.
    const size_t row = size_t(width) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from both ends towards the middle. With height 5, rows 0 and 4 and rows 1 and 3
    // change places, and row 2 stays.
    for (int y = 0; y < height / 2; ++y) {
        uint8_t* a = &px[size_t(y) * row];
        uint8_t* b = &px[size_t(height - 1 - y) * row];
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
    return px;
}

}  // namespace engine
