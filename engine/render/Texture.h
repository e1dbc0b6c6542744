#pragma once
// An RGBA8 image in CPU memory, uploaded to the GPU by the renderer when it first draws it (and
// again after its pixels change). Headless runs never upload.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Texture {
public:
    Texture(int width, int height, std::vector<uint8_t> rgba);
    ~Texture();

    // Loads a PNG or JPEG with stb_image; empty (and a warning logged) when it cannot.
    static std::shared_ptr<Texture> Load(const std::string& path);
    static std::shared_ptr<Texture> FromPixels(int width, int height, std::vector<uint8_t> rgba);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    // Replaces the pixels (same or new size); the renderer re-uploads on next use.
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    // The same, handing back the old pixels for reuse (video frames every frame).
    std::vector<uint8_t> ExchangePixels(int width, int height, std::vector<uint8_t> rgba);
    uint64_t version() const { return version_; }

    // Renderer-owned GPU handle, the texture that holds the current pixels; 0 until uploaded.
    uint32_t gpuHandle = 0;
    uint64_t gpuVersion = 0;
    // Pixels that change at the same size (a video) rotate through a few GPU textures of that
    // size, one more than the frames the renderer lets the driver queue, so an upload never
    // writes one that a frame still in flight reads.
    static constexpr int kGpuRing = 3;
    uint32_t gpuRing[kGpuRing] = {};
    int gpuSlot = 0;
    int gpuWidth = 0, gpuHeight = 0;

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    uint64_t version_ = 1;
};

// A rectangle of a texture, in pixels of that texture.
struct Sprite {
    std::shared_ptr<Texture> texture;
    float x = 0, y = 0, w = 0, h = 0;
    std::string name;
    explicit operator bool() const { return texture != nullptr; }
    static Sprite Whole(std::shared_ptr<Texture> t, std::string name = {});
};

}  // namespace engine
