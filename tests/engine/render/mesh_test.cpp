// Meshes built in code: every triangle faces the way its normals point; Combine bakes parts.
#include <gtest/gtest.h>

#include "engine/render/Mesh.h"

namespace engine {
namespace {

// A triangle faces outward when (b - a) x (c - a) agrees with its vertex normals (the renderer
// treats that winding, clockwise on screen in the engine's left-handed view, as the front).
void ExpectOutward(const Mesh& m, const char* name) {
    const auto& v = m.vertices();
    const auto& idx = m.indices();
    ASSERT_EQ(idx.size() % 3, 0u) << name;
    ASSERT_GT(idx.size(), 0u) << name;
    int wrong = 0;
    for (size_t t = 0; t < idx.size(); t += 3) {
        ASSERT_LT(idx[t + 2], v.size());
        const Vertex &a = v[idx[t]], &b = v[idx[t + 1]], &c = v[idx[t + 2]];
        Vec3 n = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(n) < 1e-9f) continue;
        if (glm::dot(n, a.normal + b.normal + c.normal) <= 0) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << name;
    for (const Vertex& x : v) EXPECT_NEAR(glm::length(x.normal), 1, 1e-4f) << name;
}

TEST(Mesh, PrimitivesFaceOutwardAndHaveTheirSize) {
    struct Row {
        const char* name;
        std::shared_ptr<Mesh> mesh;
        Vec3 min, max;
    };
    const Row rows[] = {
        {"box", Mesh::Box({2, 3, 4}), {-1, -1.5f, -2}, {1, 1.5f, 2}},
        {"cylinder", Mesh::Cylinder(0.5f, 2, 16), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {"torus", Mesh::Torus(2, 0.25f, 32, 8), {-2.25f, -0.25f, -2.25f}, {2.25f, 0.25f, 2.25f}},
        {"ring", Mesh::Ring(1, 1.5f, 0.2f, 32), {-1.5f, 0, -1.5f}, {1.5f, 0.2f, 1.5f}},
        {"plane", Mesh::Plane(4, 6, 3), {-2, 0, -3}, {2, 0, 3}},
        {"sphere", Mesh::Sphere(1, 16, 10), {-1, -1, -1}, {1, 1, 1}},
        {"quad", Mesh::Quad(2, 1), {-1, -0.5f, 0}, {1, 0.5f, 0}},
    };
    for (const Row& r : rows) {
        ExpectOutward(*r.mesh, r.name);
        for (int i = 0; i < 3; ++i) {
            EXPECT_NEAR(r.mesh->bounds().min[i], r.min[i], 1e-4f) << r.name << " axis " << i;
            EXPECT_NEAR(r.mesh->bounds().max[i], r.max[i], 1e-4f) << r.name << " axis " << i;
        }
    }
}

TEST(Mesh, CombineTransformsPartsAndColoursTheirVertices) {
    auto box = Mesh::Box();
    const Color red{1, 0, 0, 1}, half{0.5f, 0.5f, 0.5f, 1};
    Mat4 moved = glm::translate(Mat4(1), Vec3(10, 0, 0));
    Mat4 mirrored = glm::scale(Mat4(1), Vec3(-1, 2, 1));
    auto m = Mesh::Combine({{box, moved, red}, {box, mirrored, half}, {nullptr}}, "Parts");
    ASSERT_EQ(m->vertices().size(), 2 * box->vertices().size());
    ASSERT_EQ(m->indices().size(), 2 * box->indices().size());
    EXPECT_EQ(m->vertices().front().color, PackColor(red));
    EXPECT_EQ(m->vertices().back().color, PackColor(half));
    EXPECT_NEAR(m->bounds().max.x, 10.5f, 1e-5f);
    EXPECT_NEAR(m->bounds().min.y, -1, 1e-5f);
    // A mirroring part keeps facing out.
    ExpectOutward(*m, "combined");
}

TEST(Mesh, SetDataDropsTrianglesPastTheVerticesAndBumpsTheVersion) {
    auto m = Mesh::Quad();
    uint64_t before = m->version();
    std::vector<Vertex> v(3);
    v[1].position = {1, 0, 0};
    v[2].position = {0, 1, 0};
    m->SetData(v, {0, 1, 2, 0, 1, 9, 2});
    // The second triangle names vertex 9; the trailing index is no triangle.
    EXPECT_EQ(m->indices(), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_GT(m->version(), before);
    EXPECT_NEAR(m->bounds().max.y, 1, 1e-6f);
}

}  // namespace
}  // namespace engine
