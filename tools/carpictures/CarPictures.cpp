/*
 * Renders each pictured car twice, over black and over white, and works out a transparent image
 * from the difference. RenderAll sets up one engine, light, camera and material, then puts one car
 * model at a time into that scene. For each car, Frame steps the engine and reads the pixels back,
 * and Unblend turns the two readings into straight alpha. The method relies on the two frames
 * differing in nothing but the background.
 */
#include "tools/carpictures/CarPictures.h"

#include <algorithm>
#include <cmath>

#include "content/CarContent.h"
#include "content/ContentData.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Display.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"

namespace carpictures {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

std::vector<uint8_t> Frame(engine::Engine& eng, engine::Renderer& renderer, engine::Camera& cam,
                           const Color& background, int& w, int& h) {
    cam.backgroundColor = background;
    // The background must be set before the step, since the step draws the frame that ReadPixels
    // then returns along with its size in w and h.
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
        // Each channel gives its own estimate and the three are averaged. A grey edge pixel
        // reading 100 on black and 227 on white gives 1 - 127/255, about 0.502, which is stored as
        // alpha 128.
        for (size_t c = 0; c < 3; ++c) alpha += 1 - (onWhite[i + c] - onBlack[i + c]) / 255.0f;
        alpha = std::clamp(alpha / 3, 0.0f, 1.0f);
        // Over black a pixel holds colour times alpha, so dividing restores the colour: 100 /
        // 0.502 rounds to 199. A fully clear pixel would divide by zero and gets 0 instead; the
        // clamp catches results that rounding pushes above 255.
        for (size_t c = 0; c < 3; ++c)
            out[i + c] = alpha > 0 ? static_cast<uint8_t>(
                                         std::clamp(std::lround(onBlack[i + c] / alpha), 0L, 255L))
                                   : 0;
        out[i + 3] = static_cast<uint8_t>(std::lround(alpha * 255));
    }
    return out;
}

}  // namespace

std::vector<Picture> RenderAll(int size) {
    // Multiplying before dividing keeps the integer height close to three quarters: 256 gives 192.
    const int width = size, height = size * 3 / 4;
    engine::EngineConfig ec;
    engine::Engine eng(ec);
    engine::VideoConfig vc;
    vc.mode = engine::VideoMode::Offscreen;
    vc.width = width;
    vc.height = height;
    // Multisampling gives edge pixels partial coverage, which Unblend turns into soft alpha.
    vc.msaaSamples = 8;
    engine::Renderer* renderer = engine::CreateVideo(vc);
    if (!renderer) return {};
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
    // The narrow angle goes with an eye about 5.3 units from the target; changing one without the
    // other changes how much of the frame a car fills.
    cam->fieldOfView = 17;
    const Vec3 eye{4.6f, 2.4f, 1.9f}, target{0, 0.42f, 0.05f};
    camObject->transform()->SetPositionAndRotation(eye, engine::LookRotation(target - eye));

    auto material =
        engine::Material::Create(engine::ShaderKind::Lit, Color::White(), "car-picture");
    std::vector<Picture> out;
    for (const content::CarSpec& car : content::Content().cars) {
        // Cars without a picture path are left out, so positions in the result need not match
        // positions in the car list.
        if (car.picture.empty()) continue;
        GameObject* model = GameObject::Create("Model");
        model->AddComponent<engine::MeshRenderer>(content::CarModel(car).Build("car"), material);
        Picture p{car.name, car.picture, 0, 0, {}};
        const std::vector<uint8_t> black =
            Frame(eng, *renderer, *cam, Color(0, 0, 0, 1), p.width, p.height);
        const std::vector<uint8_t> white =
            Frame(eng, *renderer, *cam, Color(1, 1, 1, 1), p.width, p.height);
        // A deferred destroy would leave this car in the next car's first frame.
        engine::DestroyImmediate(model);
        // When a reading is empty or the sizes differ, the picture is still added with empty rgba,
        // so a caller can tell which car failed. The size check also keeps Unblend from reading
        // past the end of the white frame.
        if (!black.empty() && black.size() == white.size()) p.rgba = Unblend(black, white);
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace carpictures
