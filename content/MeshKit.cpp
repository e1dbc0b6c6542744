/*
 * Gathers placed and coloured parts in a list and bakes them into one mesh at the end. The shape
 * methods all go through Add, which records a mesh pointer, a matrix and a colour; Merge appends
 * another kit's records under one more transform. Build leaves the list as it was, so a kit can be
 * extended and built again.
 */
#include "content/MeshKit.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace content {

namespace {
// Primitives are shared between kits; they are only read when baked.
const std::shared_ptr<engine::Mesh>& UnitBox() {
    static auto mesh = engine::Mesh::Box({1, 1, 1});
    return mesh;
}
std::shared_ptr<engine::Mesh> CylinderMesh(int segments) {
    // Indexed directly by segment count, hence 33 slots for counts up to 32. A request for 2 gets
    // 3, and one for 100 gets 32.
    static std::shared_ptr<engine::Mesh> cache[33];
    if (segments < 3) segments = 3;
    if (segments > 32) segments = 32;
    if (!cache[segments]) cache[segments] = engine::Mesh::Cylinder(0.5f, 1, segments);
    return cache[segments];
}
}  // namespace

engine::Mat4 Pose(const engine::Vec3& position, const engine::Vec3& eulerDegrees,
                  const engine::Vec3& scale) {
    // Applied to a point from right to left: scale, turn, move. With scale 2 and position (5, 0,
    // 0), the point (1, 0, 0) lands at x = 7, not 12.
    engine::Mat4 m = glm::translate(engine::Mat4(1.0f), position);
    m = m * glm::toMat4(engine::EulerDegrees(eulerDegrees));
    return glm::scale(m, scale);
}

// 0xFF8000 gives red 1, green 128/255 and blue 0; bits above the lowest 24 are ignored.
engine::Color Hex(unsigned rgb, float alpha) {
    return {static_cast<float>((rgb >> 16) & 0xff) / 255.0f,
            static_cast<float>((rgb >> 8) & 0xff) / 255.0f, static_cast<float>(rgb & 0xff) / 255.0f,
            alpha};
}

MeshKit& MeshKit::Add(const std::shared_ptr<engine::Mesh>& mesh, const engine::Vec3& position,
                      const engine::Color& color, const engine::Vec3& eulerDegrees,
                      const engine::Vec3& scale) {
    parts_.push_back({mesh, Pose(position, eulerDegrees, scale), color});
    return *this;
}

MeshKit& MeshKit::Box(const engine::Vec3& size, const engine::Vec3& centre,
                      const engine::Color& color, const engine::Vec3& eulerDegrees) {
    return Add(UnitBox(), centre, color, eulerDegrees, size);
}

MeshKit& MeshKit::Cylinder(float radius, float height, const engine::Vec3& base,
                           const engine::Color& color, int segments, float topScale) {
    // The unit mesh has radius 0.5, so radius 3 needs a scale of 6. Any topScale from 0.999 up
    // gives a straight cylinder.
    if (topScale >= 0.999f)
        return Add(CylinderMesh(segments), base + engine::Vec3(0, height * 0.5f, 0), color,
                   {0, 0, 0}, {radius * 2, height, radius * 2});
    // A frustum: the unit cylinder with its top ring pulled in.
    auto cyl = CylinderMesh(segments);
    // Works on a copy, because the cached mesh is shared by every cylinder with this segment
    // count.
    std::vector<engine::Vertex> v = cyl->vertices();
    for (auto& vert : v) {
        if (vert.position.y > 0) {
            vert.position.x *= topScale;
            vert.position.z *= topScale;
        }
        // Side normals lean up with the slope.
        if (std::abs(vert.normal.y) < 0.5f)
            vert.normal =
                glm::normalize(engine::Vec3(vert.normal.x, 0.5f * (1 - topScale), vert.normal.z));
    }
    auto cone = std::make_shared<engine::Mesh>(v, cyl->indices());
    return Add(cone, base + engine::Vec3(0, height * 0.5f, 0), color, {0, 0, 0},
               {radius * 2, height, radius * 2});
}

MeshKit& MeshKit::Sphere(float radius, const engine::Vec3& centre, const engine::Color& color,
                         int segments, int rings) {
    return Add(engine::Mesh::Sphere(radius, segments, rings), centre, color);
}

MeshKit& MeshKit::Merge(const MeshKit& other, const engine::Vec3& position, float yawDegrees) {
    engine::Mat4 m = Pose(position, {0, yawDegrees, 0});
    // The group transform goes on the left, so each part keeps its own placement first. A part at
    // x = 1, merged at x = 10 with yaw 180, ends at x = 9.
    for (const auto& p : other.parts_) parts_.push_back({p.mesh, m * p.transform, p.color});
    return *this;
}

std::shared_ptr<engine::Mesh> MeshKit::Build(std::string name) const {
    return engine::Mesh::Combine(parts_, std::move(name));
}

}  // namespace content
