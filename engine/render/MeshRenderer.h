#pragma once
// Draws a mesh with a material at its object's transform. Renderers that share both the mesh and
// the material are drawn together in one instanced call.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/ComponentList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

class MeshRenderer final : public Component {
public:
    MeshRenderer();
    MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material);
    ~MeshRenderer() override;

    const std::shared_ptr<Mesh>& mesh() const { return mesh_; }
    void SetMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

    // The material as assigned, shared with whoever else holds it.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own copy, made on first use, so changes stay on this renderer (and it no
    // longer draws together with the others).
    Material* material();

    void OnEnable() override;
    void OnDisable() override;

    static const std::vector<MeshRenderer*>& all() { return list_.items(); }

private:
    std::shared_ptr<Mesh> mesh_;
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
    int slot_ = -1;
    static inline RunComponentList<MeshRenderer> list_;
};

}  // namespace engine
