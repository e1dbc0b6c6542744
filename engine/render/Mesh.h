#pragma once
// Triangle meshes built in code: primitives for the low-poly look and Combine for assembling them
// into one mesh with per-part colours. Triangles face outward with the engine's left-handed
// winding (clockwise as seen from the front).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

struct Vertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    Vec2 uv{0, 0};
    uint32_t color = 0xffffffffu;  // RGBA8, R in the lowest byte; multiplies the material colour
};

uint32_t PackColor(const Color& c);
Color UnpackColor(uint32_t rgba);

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
};

class Mesh {
public:
    Mesh() = default;
    Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices, std::string name = {});
    ~Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    // Centred on the origin unless said otherwise.
    static std::shared_ptr<Mesh> Box(const Vec3& size = {1, 1, 1});
    // Upright along Y, from -height/2 to +height/2.
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 1, int segments = 16);
    // Lies in the XZ plane around the Y axis; tube of radius minorRadius.
    static std::shared_ptr<Mesh> Torus(float majorRadius = 1, float minorRadius = 0.1f,
                                       int majorSegments = 48, int minorSegments = 8);
    // A flat band with a rectangular cross-section (a rail): from innerRadius to outerRadius in
    // XZ, from 0 to height in Y.
    static std::shared_ptr<Mesh> Ring(float innerRadius, float outerRadius, float height,
                                      int segments = 64);
    // In the XZ plane facing +Y.
    static std::shared_ptr<Mesh> Plane(float width = 10, float depth = 10, int subdivisions = 1);
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 16, int rings = 10);
    // A quad in the XY plane facing -Z (toward a camera looking along +Z), for sprites.
    static std::shared_ptr<Mesh> Quad(float width = 1, float height = 1);

    struct Part {
        std::shared_ptr<const Mesh> mesh;
        Mat4 transform{1.0f};
        Color color = Color::White();
    };
    // Bakes the parts into one mesh: positions and normals transformed, vertex colours multiplied
    // by the part colour.
    static std::shared_ptr<Mesh> Combine(const std::vector<Part>& parts, std::string name = {});

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::vector<Vertex>& vertices() const { return vertices_; }
    const std::vector<uint32_t>& indices() const { return indices_; }
    void SetData(std::vector<Vertex> vertices, std::vector<uint32_t> indices);
    // Multiplies every vertex colour (for one-colour primitives that are used as they are).
    void Tint(const Color& color);
    const Bounds& bounds() const { return bounds_; }
    // Radius of the bounding sphere around bounds().center().
    float boundingRadius() const { return radius_; }
    size_t triangleCount() const { return indices_.size() / 3; }
    uint64_t version() const { return version_; }

    // Renderer-owned GPU state; reset when the GL device that made it goes away.
    uint32_t gpuVao = 0, gpuVbo = 0, gpuEbo = 0;
    uint64_t gpuVersion = 0;

private:
    void Recalculate();
    std::string name_;
    std::vector<Vertex> vertices_;
    std::vector<uint32_t> indices_;
    Bounds bounds_;
    float radius_ = 0;
    uint64_t version_ = 1;
};

}  // namespace engine
