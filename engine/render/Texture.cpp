/*
 * Holds an image's pixels in CPU memory and keeps the buffer the right length for its size.
 * Construction, SetPixels and ExchangePixels all pass their input through Normalise before the
 * pixels count as usable. Each replacement also raises version_, so a GPU copy tagged with an
 * older number can be recognised as stale.
 */
#include "engine/render/Texture.h"

#include <algorithm>

#include "engine/log/Log.h"
#include "engine/render/GpuTracking.h"

#include <stb_image.h>  // the declarations; the decoder is built in tb_stb_impl

namespace engine {
namespace {

// A texture is never empty or short of pixels: the GPU upload reads width x height x 4 bytes.
void Normalise(int& width, int& height, std::vector<uint8_t>& rgba) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    // A short buffer is padded with zero bytes (transparent black) and a long one is cut. The
    // size_t casts come before the multiplication so that a large image does not overflow int.
    rgba.resize(size_t(width) * size_t(height) * 4, 0);
}

}  // namespace

Texture::Texture(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {
    Normalise(width_, height_, pixels_);
}

Texture::~Texture() {
    if (gpuHandle) GpuForgetTexture(this);
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load(path.c_str(), &w, &h, &channels, 4);
    if (!data) {
        Log::Warning("Texture: cannot load \"" + path + "\": " + stbi_failure_reason());
        return nullptr;
    }
    // Asking stb_image for 4 channels makes the data RGBA whatever the file holds; `channels` only
    // reports the file's own count.
    std::vector<uint8_t> rgba(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return std::make_shared<Texture>(w, h, std::move(rgba));
}

std::shared_ptr<Texture> Texture::FromPixels(int width, int height, std::vector<uint8_t> rgba) {
    return std::make_shared<Texture>(width, height, std::move(rgba));
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    Normalise(width, height, rgba);
    width_ = width;
    height_ = height;
    pixels_ = std::move(rgba);
    ++version_;
}

std::vector<uint8_t> Texture::ExchangePixels(int width, int height, std::vector<uint8_t> rgba) {
    Normalise(width, height, rgba);
    width_ = width;
    height_ = height;
    // After the swap rgba holds the previous buffer, still at its old size.
    std::swap(pixels_, rgba);
    ++version_;
    return rgba;
}

Sprite Sprite::Whole(std::shared_ptr<Texture> t, std::string name) {
    Sprite s;
    // The size is read before the pointer is moved away below. A null texture leaves a 0 x 0
    // sprite that tests false.
    if (t) {
        s.w = float(t->width());
        s.h = float(t->height());
    }
    s.texture = std::move(t);
    s.name = std::move(name);
    return s;
}

}  // namespace engine
