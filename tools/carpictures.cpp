// carpictures: renders each car of the content's car list offscreen with the game's own renderer
// and writes its shop picture (a PNG with a clear background) where the car list points, under
// the data folder. Run it again after changing a car's model or colours; commit the pictures.
//   carpictures                      (every car, into assets/)
//   carpictures --data assets --size 256
#include <stb_image_write.h>
#include <CLI/CLI.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>

#include "content/CarContent.h"
#include "content/ContentData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/Video.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

std::vector<uint8_t> Frame(engine::Engine& eng, engine::Renderer& renderer, engine::Camera& cam,
                           const Color& background, int& w, int& h) {
    cam.backgroundColor = background;
    eng.Step();
    return renderer.ReadPixels(w, h);
}

// Straight alpha from the same frame over black and over white: a covered pixel looks the same
// on both, a clear one takes the background.
std::vector<uint8_t> Unblend(const std::vector<uint8_t>& onBlack,
                             const std::vector<uint8_t>& onWhite) {
    std::vector<uint8_t> out(onBlack.size());
    for (size_t i = 0; i + 3 < onBlack.size(); i += 4) {
        float alpha = 0;
        for (size_t c = 0; c < 3; ++c) alpha += 1 - (onWhite[i + c] - onBlack[i + c]) / 255.0f;
        alpha = std::clamp(alpha / 3, 0.0f, 1.0f);
        for (size_t c = 0; c < 3; ++c)
            out[i + c] = alpha > 0 ? static_cast<uint8_t>(
                                         std::clamp(std::lround(onBlack[i + c] / alpha), 0L, 255L))
                                   : 0;
        out[i + 3] = static_cast<uint8_t>(std::lround(alpha * 255));
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Renders the shop pictures of the cars from their models."};
    std::string data = std::string(TB_SOURCE_DIR) + "/assets";
    int size = 256;
    app.add_option("--data", data, "the data folder the car list and its pictures live in");
    app.add_option("--size", size, "picture width in pixels (the height is three quarters)")
        ->check(CLI::Range(64, 1024));
    CLI11_PARSE(app, argc, argv);

    engine::Resources::SetRoot(data);
    content::SetContent(content::LoadContent());
    const int width = size, height = size * 3 / 4;

    engine::EngineConfig ec;
    engine::Engine eng(ec);
    engine::VideoConfig vc;
    vc.mode = engine::VideoMode::Offscreen;
    vc.width = width;
    vc.height = height;
    vc.msaaSamples = 8;
    engine::Renderer* renderer = engine::CreateVideo(vc);
    if (!renderer) {
        std::cerr << "carpictures: no offscreen context\n";
        return 1;
    }
    engine::RenderSettings::ambientSkyColor = content::Hex(0xD8E6F5);
    engine::RenderSettings::ambientGroundColor = content::Hex(0xA89A8E);
    engine::RenderSettings::ambientIntensity = 0.8f;
    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<engine::Light>(engine::LightType::Directional);
    light->color = content::Hex(0xFFF6E8);
    sun->transform()->SetRotation(engine::EulerDegrees(48, -50, 0));

    // A three-quarter view from the front left, a little above, as the car faces right.
    GameObject* camObject = GameObject::Create("Camera");
    auto* cam = camObject->AddComponent<engine::Camera>();
    cam->clearFlags = engine::CameraClearFlags::SolidColor;
    cam->fieldOfView = 17;
    const Vec3 eye{4.6f, 2.4f, 1.9f}, target{0, 0.42f, 0.05f};
    camObject->transform()->SetPositionAndRotation(eye, engine::LookRotation(target - eye));

    auto material =
        engine::Material::Create(engine::ShaderKind::Lit, Color::White(), "car-picture");
    // Rows unfiltered, as tools/icons writes them: the game decodes them faster at launch.
    stbi_write_force_png_filter = 0;
    int code = 0;
    for (const content::CarSpec& car : content::Content().cars) {
        if (car.picture.empty()) continue;
        GameObject* model = GameObject::Create("Model");
        model->AddComponent<engine::MeshRenderer>(content::CarModel(car).Build("car"), material);
        int w = 0, h = 0;
        const std::vector<uint8_t> black = Frame(eng, *renderer, *cam, Color(0, 0, 0, 1), w, h);
        const std::vector<uint8_t> white = Frame(eng, *renderer, *cam, Color(1, 1, 1, 1), w, h);
        engine::Destroy(model);
        if (black.empty() || black.size() != white.size()) {
            std::cerr << "carpictures: no frame for " << car.name << "\n";
            code = 1;
            continue;
        }
        const std::vector<uint8_t> rgba = Unblend(black, white);
        const std::filesystem::path out = std::filesystem::path(data) / car.picture;
        std::filesystem::create_directories(out.parent_path());
        if (!stbi_write_png(out.string().c_str(), w, h, 4, rgba.data(), w * 4)) {
            std::cerr << "carpictures: cannot write " << out << "\n";
            code = 1;
            continue;
        }
        std::cout << out.string() << "\n";
    }
    return code;
}
