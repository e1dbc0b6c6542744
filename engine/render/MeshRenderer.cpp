/*
 * Pairs a mesh with a material and stays in a static list while enabled.
 */
#include "engine/render/MeshRenderer.h"

namespace engine {

MeshRenderer::MeshRenderer() {
    SetTicks(kTickNone);
}

MeshRenderer::MeshRenderer(std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material)
    : mesh_(std::move(mesh)), material_(std::move(material)) {
    SetTicks(kTickNone);
}

MeshRenderer::~MeshRenderer() {
    list_.Remove(slot_);
}

// Clears the ownership mark, so the next material() call clones the new material.
void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> material) {
    material_ = std::move(material);
    ownsMaterial_ = false;
}

Material* MeshRenderer::material() {
    if (!ownsMaterial_) {
        // Without an assigned material a default one is made, so the result is never null.
        material_ = material_ ? material_->Clone() : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return material_.get();
}

void MeshRenderer::OnEnable() {
    list_.Add(this, slot_);
}

void MeshRenderer::OnDisable() {
    list_.Remove(slot_);
}

}  // namespace engine
