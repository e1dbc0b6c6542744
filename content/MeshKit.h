#pragma once
// Assembling the game's low-poly meshes from primitives: each part placed, turned, scaled and
// coloured, then baked into one mesh (one draw per mesh and material).
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace content {

class MeshKit {
public:
    // eulerDegrees turn the part about its own centre before it is moved to position.
    MeshKit& Add(const std::shared_ptr<engine::Mesh>& mesh, const engine::Vec3& position,
                 const engine::Color& color, const engine::Vec3& eulerDegrees = {0, 0, 0},
                 const engine::Vec3& scale = {1, 1, 1});
    // A box given by its size, placed by its centre.
    MeshKit& Box(const engine::Vec3& size, const engine::Vec3& centre, const engine::Color& color,
                 const engine::Vec3& eulerDegrees = {0, 0, 0});
    // An upright cylinder (cone when topScale is small) standing on base.
    MeshKit& Cylinder(float radius, float height, const engine::Vec3& base,
                      const engine::Color& color, int segments = 8, float topScale = 1);
    MeshKit& Sphere(float radius, const engine::Vec3& centre, const engine::Color& color,
                    int segments = 8, int rings = 6);
    // Another kit's parts, moved and turned as one.
    MeshKit& Merge(const MeshKit& other, const engine::Vec3& position = {0, 0, 0},
                   float yawDegrees = 0);

    std::shared_ptr<engine::Mesh> Build(std::string name) const;
    bool empty() const { return parts_.empty(); }

private:
    std::vector<engine::Mesh::Part> parts_;
};

engine::Mat4 Pose(const engine::Vec3& position, const engine::Vec3& eulerDegrees = {0, 0, 0},
                  const engine::Vec3& scale = {1, 1, 1});

// 0xRRGGBB as a colour.
engine::Color Hex(unsigned rgb, float alpha = 1);

}  // namespace content
