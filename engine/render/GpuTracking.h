#pragma once
// Internal to the renderer: CPU resources tell the live GL device when they die, so it can free
// their GPU objects; the device clears their handles when it goes away first.
namespace engine {

class Mesh;
class Texture;

void GpuForgetMesh(Mesh* mesh);
void GpuForgetTexture(Texture* texture);

}  // namespace engine
