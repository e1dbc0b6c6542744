/*
 * Builds triangle meshes on the CPU and keeps their bounds in step with their vertices. Each
 * primitive fills a Builder with vertices that already carry outward normals, then names triangles
 * in any order and lets Tri choose the winding. Make moves both lists into a Mesh, whose
 * constructor computes the bounding box and sphere. Combine skips the Builder and appends the
 * transformed triangles of existing meshes, so it has to settle the winding itself. SetData and
 * Tint change a finished mesh and raise version_, which is how a holder of GPU copies can tell
 * that they are stale.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/GpuTracking.h"

namespace engine {
namespace {

constexpr float kTau = 2.0f * std::numbers::pi_v<float>;

// Rounds half up, as lround does for these non-negative values, without a library call: the
// scene's meshes pack a colour for each of their vertices at launch.
uint8_t ToByte(float v) {
    if (!(v > 0)) return 0;  // NaN too
    // Catches infinity and anything above 1 before the cast, since converting an out-of-range
    // float to uint8_t is undefined.
    if (v >= 1) return 255;
    return static_cast<uint8_t>(v * 255.0f + 0.5f);
}

// Builds index lists whose triangles face the way their vertex normals point, so no primitive can
// get its winding wrong.
struct Builder {
    std::vector<Vertex> v;
    std::vector<uint32_t> i;

    // Returns the new vertex's index for use in Tri and Quad. The colour starts as opaque white,
    // which leaves a later Tint or material colour unchanged.
    uint32_t Add(const Vec3& p, const Vec3& n, const Vec2& uv) {
        v.push_back({p, n, uv, 0xffffffffu});
        return static_cast<uint32_t>(v.size() - 1);
    }
    // Compares the geometric normal with the sum of the three vertex normals and swaps b and c if
    // they disagree. With a left-handed view, a cross product pointing at the viewer means
    // clockwise order, the front side. The normals must therefore be right before a triangle is
    // added.
    void Tri(uint32_t a, uint32_t b, uint32_t c) {
        Vec3 n = v[a].normal + v[b].normal + v[c].normal;
        Vec3 cr = glm::cross(v[b].position - v[a].position, v[c].position - v[a].position);
        if (glm::dot(cr, n) >= 0) {
            i.insert(i.end(), {a, b, c});
        } else {
            i.insert(i.end(), {a, c, b});
        }
    }
    // Splits along the a-c diagonal, so the corners must run around the quad; either direction
    // works, because Tri orients each half.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Tri(a, b, c);
        Tri(a, c, d);
    }
    // A flat quad from four corners in order around it.
    void FlatQuad(const Vec3& p0, const Vec3& p1, const Vec3& p2, const Vec3& p3, const Vec3& n) {
        uint32_t a = Add(p0, n, {0, 0}), b = Add(p1, n, {1, 0}), c = Add(p2, n, {1, 1}),
                 d = Add(p3, n, {0, 1});
        Quad(a, b, c, d);
    }
    // Moves both lists out and leaves the builder empty, so it has to be the last call.
    std::shared_ptr<Mesh> Make(std::string name) {
        return std::make_shared<Mesh>(std::move(v), std::move(i), std::move(name));
    }
};

}  // namespace

// Puts red in the lowest byte: {1, 0.5, 0, 1} gives bytes 255, 128, 0, 255 and so 0xff0080ff.
uint32_t PackColor(const Color& c) {
    return uint32_t(ToByte(c.r)) | (uint32_t(ToByte(c.g)) << 8) | (uint32_t(ToByte(c.b)) << 16) |
           (uint32_t(ToByte(c.a)) << 24);
}

// Inverse of PackColor for stored colours: byte n becomes n/255, which ToByte rounds back to n, so
// unpacking and repacking alone loses nothing.
Color UnpackColor(uint32_t rgba) {
    return {float(rgba & 0xff) / 255.0f, float((rgba >> 8) & 0xff) / 255.0f,
            float((rgba >> 16) & 0xff) / 255.0f, float((rgba >> 24) & 0xff) / 255.0f};
}

Mesh::Mesh(std::vector<Vertex> vertices, std::vector<uint32_t> indices, std::string name)
    : name_(std::move(name)), vertices_(std::move(vertices)), indices_(std::move(indices)) {
    Recalculate();
}

Mesh::~Mesh() {
    // All handles are zero if the mesh never got GPU objects or the device has already cleared
    // them; then there is nothing to report.
    if (gpuVao || gpuVbo || gpuEbo) GpuForgetMesh(this);
}

void Mesh::SetData(std::vector<Vertex> vertices, std::vector<uint32_t> indices) {
    vertices_ = std::move(vertices);
    // A triangle naming a vertex that is not there would read outside the GPU's vertex buffer.
    const auto count = static_cast<uint32_t>(vertices_.size());
    // Copies whole triangles only: of 7 indices, the first 6 are checked as two triangles and the
    // last is dropped. Writing the test as t + 2 < size avoids the unsigned wrap that size - 2
    // would have on a short list.
    indices_.clear();
    for (size_t t = 0; t + 2 < indices.size(); t += 3)
        if (indices[t] < count && indices[t + 1] < count && indices[t + 2] < count)
            indices_.insert(indices_.end(), {indices[t], indices[t + 1], indices[t + 2]});
    Recalculate();
    ++version_;
}

// Works on the stored bytes, so repeated tints accumulate rounding and a channel brought to 0
// stays 0. For example, 255 tinted by 0.5 twice goes to 128, then 64. Positions don't change, so
// the bounds need no update.
void Mesh::Tint(const Color& color) {
    for (Vertex& vx : vertices_) {
        Color c = UnpackColor(vx.color);
        vx.color = PackColor({c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a});
    }
    ++version_;
}

void Mesh::Recalculate() {
    // Resets explicitly, so that SetData with no vertices doesn't keep the old bounds.
    if (vertices_.empty()) {
        bounds_ = {};
        radius_ = 0;
        return;
    }
    // Starts from a real vertex instead of zero; otherwise a mesh far from the origin would get a
    // box stretched to reach it.
    Vec3 lo = vertices_[0].position, hi = lo;
    for (const Vertex& vx : vertices_) {
        lo = glm::min(lo, vx.position);
        hi = glm::max(hi, vx.position);
    }
    bounds_ = {lo, hi};
    Vec3 c = bounds_.center();
    // Tracks the squared distance and takes one root at the end. The sphere is centred on the box,
    // so it encloses every vertex but need not be the smallest; a unit cube gets sqrt(0.75), about
    // 0.866.
    float r2 = 0;
    for (const Vertex& vx : vertices_) {
        Vec3 d = vx.position - c;
        r2 = std::max(r2, glm::dot(d, d));
    }
    radius_ = std::sqrt(r2);
}

std::shared_ptr<Mesh> Mesh::Box(const Vec3& size) {
    Builder b;
    Vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (int sign = -1; sign <= 1; sign += 2) {
            Vec3 n(0);
            n[axis] = float(sign);
            // The two axes that span this face; for axis 1 (Y) they are 2 (Z) and 0 (X). Each face
            // has its own four corners, 24 in all, because a shared corner could hold only one
            // normal.
            int u = (axis + 1) % 3, w = (axis + 2) % 3;
            Vec3 corner[4];
            const float su[4] = {-1, 1, 1, -1}, sw[4] = {-1, -1, 1, 1};
            for (int k = 0; k < 4; ++k) {
                Vec3 p(0);
                p[axis] = h[axis] * float(sign);
                p[u] = h[u] * su[k];
                p[w] = h[w] * sw[k];
                corner[k] = p;
            }
            b.FlatQuad(corner[0], corner[1], corner[2], corner[3], n);
        }
    }
    return b.Make("Box");
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    segments = std::max(segments, 3);
    Builder b;
    float hy = height * 0.5f;
    // Side: smooth, one seam column duplicated for the texture wrap.
    for (int s = 0; s <= segments; ++s) {
        float a = kTau * float(s) / float(segments);
        Vec3 n(std::cos(a), 0, std::sin(a));
        float u = float(s) / float(segments);
        b.Add(n * radius + Vec3(0, -hy, 0), n, {u, 0});
        b.Add(n * radius + Vec3(0, hy, 0), n, {u, 1});
    }
    for (int s = 0; s < segments; ++s) {
        // Column s holds its bottom vertex at 2s and its top one at 2s + 1, so segment 1 is the
        // quad 2, 4, 5, 3.
        uint32_t i0 = uint32_t(2 * s);
        b.Quad(i0, i0 + 2, i0 + 3, i0 + 1);
    }
    // Caps: flat fans.
    for (int sign = -1; sign <= 1; sign += 2) {
        Vec3 n(0, float(sign), 0);
        uint32_t centre = b.Add({0, hy * float(sign), 0}, n, {0.5f, 0.5f});
        uint32_t first = uint32_t(b.v.size());
        for (int s = 0; s < segments; ++s) {
            float a = kTau * float(s) / float(segments);
            Vec3 d(std::cos(a), 0, std::sin(a));
            b.Add(d * radius + Vec3(0, hy * float(sign), 0), n,
                  {0.5f + 0.5f * d.x, 0.5f + 0.5f * d.z});
        }
        // The caps need no seam column, so the modulo closes the fan: with 16 segments, the last
        // triangle joins rim vertex 15 to rim vertex 0.
        for (int s = 0; s < segments; ++s)
            b.Tri(centre, first + uint32_t(s), first + uint32_t((s + 1) % segments));
    }
    return b.Make("Cylinder");
}

std::shared_ptr<Mesh> Mesh::Torus(float majorRadius, float minorRadius, int majorSegments,
                                  int minorSegments) {
    majorSegments = std::max(majorSegments, 3);
    minorSegments = std::max(minorSegments, 3);
    Builder b;
    for (int i = 0; i <= majorSegments; ++i) {
        float u = kTau * float(i) / float(majorSegments);
        Vec3 radial(std::cos(u), 0, std::sin(u));
        for (int j = 0; j <= minorSegments; ++j) {
            float w = kTau * float(j) / float(minorSegments);
            Vec3 n = radial * std::cos(w) + Vec3(0, std::sin(w), 0);
            b.Add(radial * majorRadius + n * minorRadius, n,
                  {float(i) / float(majorSegments), float(j) / float(minorSegments)});
        }
    }
    // Vertices per tube cross-section, including the duplicated seam. With 8 minor segments a row
    // is 9, so i = 1, j = 2 gives a = 11 and the quad 11, 20, 21, 12.
    const auto row = uint32_t(minorSegments + 1);
    for (int i = 0; i < majorSegments; ++i)
        for (int j = 0; j < minorSegments; ++j) {
            uint32_t a = uint32_t(i) * row + uint32_t(j);
            b.Quad(a, a + row, a + row + 1, a + 1);
        }
    return b.Make("Torus");
}

std::shared_ptr<Mesh> Mesh::Ring(float innerRadius, float outerRadius, float height, int segments) {
    segments = std::max(segments, 3);
    // Keeps the outer wall's normals pointing away from the band when the radii come in reverse
    // order.
    if (outerRadius < innerRadius) std::swap(innerRadius, outerRadius);
    Builder b;
    auto dir = [segments](int s) {
        float a = kTau * float(s) / float(segments);
        return Vec3(std::cos(a), 0, std::sin(a));
    };
    // Top and bottom: flat bands.
    for (int sign = 0; sign < 2; ++sign) {
        float y = sign ? height : 0;
        Vec3 n(0, sign ? 1.0f : -1.0f, 0);
        uint32_t first = uint32_t(b.v.size());
        for (int s = 0; s <= segments; ++s) {
            Vec3 d = dir(s);
            float u = float(s) / float(segments);
            b.Add(d * innerRadius + Vec3(0, y, 0), n, {u, 0});
            b.Add(d * outerRadius + Vec3(0, y, 0), n, {u, 1});
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t a = first + uint32_t(2 * s);
            b.Quad(a, a + 1, a + 3, a + 2);
        }
    }
    // Walls: smooth around, outer facing out and inner facing in.
    for (int side = 0; side < 2; ++side) {
        float r = side ? outerRadius : innerRadius;
        float nsign = side ? 1.0f : -1.0f;
        uint32_t first = uint32_t(b.v.size());
        for (int s = 0; s <= segments; ++s) {
            Vec3 d = dir(s);
            float u = float(s) / float(segments);
            b.Add(d * r, d * nsign, {u, 0});
            b.Add(d * r + Vec3(0, height, 0), d * nsign, {u, 1});
        }
        for (int s = 0; s < segments; ++s) {
            uint32_t a = first + uint32_t(2 * s);
            b.Quad(a, a + 2, a + 3, a + 1);
        }
    }
    return b.Make("Ring");
}

std::shared_ptr<Mesh> Mesh::Plane(float width, float depth, int subdivisions) {
    subdivisions = std::max(subdivisions, 1);
    Builder b;
    const Vec3 n(0, 1, 0);
    for (int z = 0; z <= subdivisions; ++z)
        for (int x = 0; x <= subdivisions; ++x) {
            float u = float(x) / float(subdivisions), w = float(z) / float(subdivisions);
            b.Add({(u - 0.5f) * width, 0, (w - 0.5f) * depth}, n, {u, w});
        }
    // Neighbouring cells share vertices, as the normal is the same everywhere. With 2 subdivisions
    // a row is 3, and the cell at x = 1, z = 1 is the quad 4, 5, 8, 7.
    const auto row = uint32_t(subdivisions + 1);
    for (int z = 0; z < subdivisions; ++z)
        for (int x = 0; x < subdivisions; ++x) {
            uint32_t a = uint32_t(z) * row + uint32_t(x);
            b.Quad(a, a + 1, a + row + 1, a + row);
        }
    return b.Make("Plane");
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    segments = std::max(segments, 3);
    // With a single ring, both triangles of each cell would touch a pole row and be skipped,
    // leaving an empty mesh.
    rings = std::max(rings, 2);
    Builder b;
    for (int r = 0; r <= rings; ++r) {
        float polar = std::numbers::pi_v<float> * float(r) / float(rings);
        for (int s = 0; s <= segments; ++s) {
            float a = kTau * float(s) / float(segments);
            Vec3 n(std::sin(polar) * std::cos(a), std::cos(polar), std::sin(polar) * std::sin(a));
            b.Add(n * radius, n, {float(s) / float(segments), 1.0f - float(r) / float(rings)});
        }
    }
    const auto row = uint32_t(segments + 1);
    for (int r = 0; r < rings; ++r)
        for (int s = 0; s < segments; ++s) {
            uint32_t a = uint32_t(r) * row + uint32_t(s);
            // The pole rows collapse to a point: keep only the triangle with area.
            if (r != 0) b.Tri(a, a + 1, a + row + 1);
            if (r != rings - 1) b.Tri(a, a + row + 1, a + row);
        }
    return b.Make("Sphere");
}

std::shared_ptr<Mesh> Mesh::Quad(float width, float height) {
    Builder b;
    float hx = width * 0.5f, hy = height * 0.5f;
    // These corners run counter-clockwise as seen from -Z, so Tri swaps them to match the normal.
    b.FlatQuad({-hx, -hy, 0}, {hx, -hy, 0}, {hx, hy, 0}, {-hx, hy, 0}, {0, 0, -1});
    return b.Make("Quad");
}

std::shared_ptr<Mesh> Mesh::Combine(const std::vector<Part>& parts, std::string name) {
    std::vector<Vertex> verts;
    std::vector<uint32_t> idx;
    for (const Part& part : parts) {
        if (!part.mesh) continue;
        // Part indices count from 0, so they are shifted by the vertices already written: after a
        // 24-vertex box, index 5 of the next part becomes 29.
        const auto base = static_cast<uint32_t>(verts.size());
        // The inverse transpose keeps normals perpendicular to their surface under uneven scale;
        // the plain matrix would tilt them.
        glm::mat3 normalM = glm::transpose(glm::inverse(glm::mat3(part.transform)));
        // A negative determinant means an odd number of mirrored axes, such as a scale of (-1, 1,
        // 1).
        bool mirrored = glm::determinant(glm::mat3(part.transform)) < 0;
        // Iterates by value, so the source mesh, which other parts may share, stays untouched.
        for (Vertex vx : part.mesh->vertices()) {
            vx.position = Vec3(part.transform * Vec4(vx.position, 1));
            Vec3 n = normalM * vx.normal;
            float len = glm::length(n);
            // Falls back to straight up when the normal has almost no length, instead of dividing
            // by zero.
            vx.normal = len > 1e-8f ? n / len : Vec3(0, 1, 0);
            Color c = UnpackColor(vx.color);
            vx.color = PackColor(
                {c.r * part.color.r, c.g * part.color.g, c.b * part.color.b, c.a * part.color.a});
            verts.push_back(vx);
        }
        const auto& src = part.mesh->indices();
        for (size_t t = 0; t + 2 < src.size(); t += 3) {
            idx.push_back(base + src[t]);
            // A mirroring transform turns the winding inside out; swap to keep it facing out.
            idx.push_back(base + src[mirrored ? t + 2 : t + 1]);
            idx.push_back(base + src[mirrored ? t + 1 : t + 2]);
        }
    }
    return std::make_shared<Mesh>(std::move(verts), std::move(idx), std::move(name));
}

}  // namespace engine
