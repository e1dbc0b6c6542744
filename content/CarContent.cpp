#include "content/CarContent.h"
#include "content/UiKit.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "app/GreyscaleEnabler.h"
#include "content/GameContent.h"
#include "content/Icons.h"
#include "content/MeshKit.h"
#include "content/PhysicsLayers.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/EffectsManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/RagdollBit.h"
#include "gameplay/RandomBuyCar.h"
#include "gameplay/RewardCoins.h"
#include "gameplay/SafeArea.h"
#include "gameplay/TracksMovement.h"
#include "gameplay/WayTracesEffect.h"

namespace content {

namespace {

using content::Picture;

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

enum class Shape { Hatch, Coupe, Taxi, Jeep, Van, Bubble, Racer, Truck };

struct CarLook {
    const char* model;  // template name suffix
    const char* name;   // shown in the shop
    Shape shape;
    unsigned body, trim, wreck;
    int cost;
};

// Car 0 is free; 1..4 make the first random set, 5..7 the second (each set shares a price).
const CarLook kCars[] = {
    {"Teal", "Teal Runner", Shape::Hatch, 0x2EC4B6, 0xE8FFFB, 0x1B7A71, 0},
    {"Cherry", "Cherry Coupe", Shape::Coupe, 0xE63946, 0xFFD6D9, 0x8C1C25, 500},
    {"Sunny", "Sunny Cab", Shape::Taxi, 0xFFC928, 0x2A2A30, 0xB38600, 500},
    {"Forest", "Forest Jeep", Shape::Jeep, 0x3E8E41, 0xC8B48A, 0x24552A, 500},
    {"Harbour", "Harbour Van", Shape::Van, 0x3A86FF, 0xFFFFFF, 0x1D4C99, 500},
    {"Bubble", "Pink Bubble", Shape::Bubble, 0xFF7EB6, 0xFFF0F7, 0xB0426F, 1500},
    {"Racer", "Night Racer", Shape::Racer, 0x5B3FA8, 0xFFD23F, 0x2E1F5C, 1500},
    {"Gelato", "Gelato Truck", Shape::Truck, 0xF4F1E8, 0xFF9EC7, 0x9A8F78, 1500},
};

const Color kGlass = Hex(0x2C3E57);
const Color kTyre = Hex(0x26262B);
const Color kLamp = Hex(0xFFF3B0);
const Color kTail = Hex(0xE63946);

// ---- models -------------------------------------------------------------------------------

void Wheels(MeshKit& k, float x, float z, float radius) {
    for (float sx : {-x, x})
        for (float sz : {-z, z})
            k.Add(engine::Mesh::Cylinder(radius, 0.14f, 10), {sx, radius, sz}, kTyre, {0, 0, 90});
}

void Lamps(MeshKit& k, float y, float front, float back, float half = 0.25f) {
    for (float x : {-half, half}) {
        k.Box({0.16f, 0.08f, 0.04f}, {x, y, front}, kLamp);
        k.Box({0.16f, 0.07f, 0.04f}, {x, y, back}, kTail);
    }
}

MeshKit CarModel(const CarLook& look) {
    const Color body = Hex(look.body), trim = Hex(look.trim);
    MeshKit k;
    switch (look.shape) {
        case Shape::Hatch:
            k.Box({0.78f, 0.32f, 1.45f}, {0, 0.32f, 0}, body);
            k.Box({0.66f, 0.3f, 0.78f}, {0, 0.62f, -0.1f}, kGlass);
            k.Box({0.7f, 0.06f, 0.82f}, {0, 0.79f, -0.1f}, body);
            Wheels(k, 0.4f, 0.48f, 0.16f);
            Lamps(k, 0.36f, 0.73f, -0.73f);
            break;
        case Shape::Coupe:
            k.Box({0.76f, 0.26f, 1.45f}, {0, 0.3f, 0}, body);
            k.Box({0.62f, 0.24f, 0.62f}, {0, 0.55f, -0.12f}, kGlass, {0, 0, 0});
            k.Box({0.64f, 0.05f, 0.5f}, {0, 0.69f, -0.14f}, body);
            k.Box({0.78f, 0.04f, 0.2f}, {0, 0.45f, 0.55f}, trim);
            Wheels(k, 0.39f, 0.5f, 0.15f);
            Lamps(k, 0.33f, 0.73f, -0.73f);
            break;
        case Shape::Taxi:
            k.Box({0.78f, 0.32f, 1.45f}, {0, 0.32f, 0}, body);
            k.Box({0.68f, 0.28f, 0.8f}, {0, 0.62f, -0.05f}, kGlass);
            k.Box({0.72f, 0.06f, 0.84f}, {0, 0.79f, -0.05f}, body);
            k.Box({0.32f, 0.12f, 0.18f}, {0, 0.88f, -0.05f}, Hex(0xFFF6D0));
            // The chequered band.
            for (int i = 0; i < 7; ++i)
                k.Box({0.8f, 0.06f, 0.2f}, {0, 0.4f, -0.6f + 0.2f * static_cast<float>(i)},
                      i % 2 ? trim : Hex(0xFAFAF7));
            Wheels(k, 0.4f, 0.48f, 0.16f);
            Lamps(k, 0.36f, 0.73f, -0.73f);
            break;
        case Shape::Jeep:
            k.Box({0.8f, 0.38f, 1.4f}, {0, 0.42f, 0}, body);
            k.Box({0.72f, 0.3f, 0.7f}, {0, 0.76f, -0.15f}, kGlass);
            k.Box({0.76f, 0.08f, 0.74f}, {0, 0.94f, -0.15f}, trim);
            k.Add(engine::Mesh::Cylinder(0.17f, 0.12f, 10), {0, 0.5f, -0.76f}, kTyre, {90, 0, 0});
            k.Box({0.82f, 0.08f, 0.2f}, {0, 0.3f, 0.68f}, Hex(0x3A3A42));
            Wheels(k, 0.41f, 0.47f, 0.2f);
            Lamps(k, 0.5f, 0.71f, -0.71f, 0.27f);
            break;
        case Shape::Van:
            k.Box({0.78f, 0.7f, 1.45f}, {0, 0.5f, -0.02f}, body);
            k.Box({0.66f, 0.22f, 0.04f}, {0, 0.68f, 0.71f}, kGlass);
            for (float side : {-1.0f, 1.0f})
                k.Box({0.04f, 0.2f, 0.9f}, {side * 0.39f, 0.7f, -0.1f}, kGlass);
            k.Box({0.8f, 0.1f, 1.47f}, {0, 0.3f, -0.02f}, trim);
            Wheels(k, 0.4f, 0.5f, 0.16f);
            Lamps(k, 0.32f, 0.72f, -0.75f);
            break;
        case Shape::Bubble:
            k.Sphere(0.42f, {0, 0.46f, 0.05f}, body, 12, 8);
            k.Box({0.74f, 0.24f, 1.3f}, {0, 0.28f, 0}, body);
            k.Sphere(0.3f, {0, 0.68f, -0.12f}, kGlass, 10, 7);
            k.Box({0.76f, 0.05f, 1.32f}, {0, 0.2f, 0}, trim);
            Wheels(k, 0.38f, 0.44f, 0.14f);
            Lamps(k, 0.34f, 0.66f, -0.66f, 0.2f);
            break;
        case Shape::Racer:
            k.Box({0.8f, 0.2f, 1.48f}, {0, 0.24f, 0}, body);
            k.Box({0.56f, 0.16f, 0.5f}, {0, 0.42f, -0.1f}, kGlass);
            k.Box({0.1f, 0.02f, 1.46f}, {-0.12f, 0.345f, 0}, trim);
            k.Box({0.1f, 0.02f, 1.46f}, {0.12f, 0.345f, 0}, trim);
            // The spoiler.
            k.Box({0.78f, 0.04f, 0.16f}, {0, 0.52f, -0.66f}, trim);
            for (float x : {-0.3f, 0.3f}) k.Box({0.04f, 0.18f, 0.06f}, {x, 0.42f, -0.66f}, body);
            Wheels(k, 0.41f, 0.5f, 0.15f);
            Lamps(k, 0.28f, 0.74f, -0.74f);
            break;
        case Shape::Truck:
            k.Box({0.78f, 0.62f, 0.95f}, {0, 0.55f, -0.25f}, body);
            k.Box({0.74f, 0.42f, 0.46f}, {0, 0.45f, 0.49f}, trim);
            k.Box({0.62f, 0.2f, 0.04f}, {0, 0.56f, 0.72f}, kGlass);
            k.Box({0.04f, 0.26f, 0.5f}, {0.4f, 0.6f, -0.25f}, Hex(0x7FD1E8));
            // A cone on the roof.
            k.Cylinder(0.13f, 0.24f, {0, 0.86f, -0.3f}, Hex(0xD9A066), 8, 0.1f);
            k.Sphere(0.13f, {0, 1.12f, -0.3f}, Hex(0xFF9EC7), 8, 6);
            Wheels(k, 0.4f, 0.5f, 0.16f);
            Lamps(k, 0.32f, 0.73f, -0.73f);
            break;
    }
    return k;
}

// Tyre marks: two trails just above the road behind the rear wheels, lying flat.
void TyreMarks(GameObject& root) {
    GameObject* marks = GameObject::Create("TyreMarks", root.transform());
    marks->AddComponent<WayTracesEffect>();
    for (auto [name, x] : {std::pair{"BLeft", -0.3f}, std::pair{"BRight", 0.3f}}) {
        GameObject* side = GameObject::Create(name, marks->transform());
        side->transform()->SetLocalPosition({x, 0.045f, -0.48f});
        // +Z up: the ribbon lies across it, flat on the road.
        side->transform()->SetLocalRotation(engine::EulerDegrees(-90, 0, 0));
        auto* trail = side->AddComponent<engine::TrailRenderer>();
        trail->alignment = engine::TrailAlignment::TransformZ;
        trail->time = 30;
        trail->startWidth = trail->endWidth = 0.15f;
        trail->startColor = Hex(0x1C1F26, 0.7f);
        trail->endColor = Hex(0x1C1F26, 0.0f);
        trail->minVertexDistance = 0.12f;
        trail->emitting = false;
    }
}

engine::Template CarTemplate(std::shared_ptr<const GameContent> c, const CarLook& look,
                             std::shared_ptr<engine::Mesh> mesh) {
    return engine::Template(std::string("Car_") + look.model, [c, mesh](GameObject& root) {
        root.SetTag("Car");
        root.SetLayer(layers::kCars);
        auto* mover = root.AddComponent<TracksMovement>();
        mover->isCar = true;
        auto* body = root.AddComponent<engine::Rigidbody>();
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        // Centred on the car's origin, a plain box for the physics (an offset one costs a
        // compound shape); it reaches from below the road to the roof, which is what the trains
        // and coins need to meet.
        auto* box = root.AddComponent<engine::BoxCollider>();
        box->SetSize({0.78f, 1.5f, 1.45f});
        GameObject* model = GameObject::Create("Model", root.transform());
        model->AddComponent<engine::MeshRenderer>(mesh, c->vertexLit);
        TyreMarks(root);
    });
}

// ---- pictures -----------------------------------------------------------------------------

// A signed distance in pixels (negative inside) and a colour: one layer of a picture.
struct Layer {
    std::function<float(float, float)> distance;
    Color color;
};

float Box(float x, float y, float cx, float cy, float hw, float hh, float r = 0) {
    float dx = std::abs(x - cx) - hw + r, dy = std::abs(y - cy) - hh + r;
    float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
    return outside + std::min(std::max(dx, dy), 0.0f) - r;
}
float Disc(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}
// Convex polygon, points in clockwise screen order.
float Polygon(float x, float y, const std::vector<Vec2>& p) {
    float d = -1e9f;
    for (size_t i = 0; i < p.size(); ++i) {
        Vec2 a = p[i], b = p[(i + 1) % p.size()];
        Vec2 n = glm::normalize(Vec2(b.y - a.y, a.x - b.x));
        d = std::max(d, glm::dot(Vec2(x, y) - a, n));
    }
    return d;
}

engine::Sprite Paint(const std::string& name, const std::vector<Layer>& layers) {
    constexpr int kSize = 128;
    std::vector<uint8_t> px(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            Color out{0, 0, 0, 0};
            for (const Layer& l : layers) {
                float cover = std::clamp(
                    0.5f - l.distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f),
                    0.0f, 1.0f);
                float a = cover * l.color.a;
                float na = a + out.a * (1 - a);
                if (na > 0) {
                    out.r = (l.color.r * a + out.r * out.a * (1 - a)) / na;
                    out.g = (l.color.g * a + out.g * out.a * (1 - a)) / na;
                    out.b = (l.color.b * a + out.b * out.a * (1 - a)) / na;
                }
                out.a = na;
            }
            uint8_t* p = &px[static_cast<size_t>((y * kSize + x) * 4)];
            p[0] = static_cast<uint8_t>(std::lround(out.r * 255));
            p[1] = static_cast<uint8_t>(std::lround(out.g * 255));
            p[2] = static_cast<uint8_t>(std::lround(out.b * 255));
            p[3] = static_cast<uint8_t>(std::lround(out.a * 255));
        }
    }
    return engine::Sprite::Whole(engine::Texture::FromPixels(kSize, kSize, std::move(px)), name);
}

// The car from the side, facing right.
engine::Sprite CarPicture(const CarLook& look) {
    const Color body = Hex(look.body), trim = Hex(look.trim);
    const Color glass = Hex(0x9AD1F0), tyre = Hex(0x26262B), hub = Hex(0xC9CED6);
    const Color outline = Hex(0x1E2535, 0.35f);
    std::vector<Layer> l;
    float wheelY = 88, wheelR = 12, frontX = 92, backX = 36;
    auto add = [&l](std::function<float(float, float)> d, Color c) { l.push_back({d, c}); };
    switch (look.shape) {
        case Shape::Hatch:
            add([](float x, float y) { return Box(x, y, 64, 76, 48, 14, 7) - 2; }, outline);
            add([](float x, float y) { return Box(x, y, 64, 76, 48, 14, 7); }, body);
            add(
                [](float x, float y) {
                    return Polygon(x, y, {{30, 62}, {40, 40}, {78, 40}, {94, 62}});
                },
                body);
            add(
                [](float x, float y) {
                    return Polygon(x, y, {{38, 60}, {45, 45}, {60, 45}, {60, 60}});
                },
                glass);
            add(
                [](float x, float y) {
                    return Polygon(x, y, {{65, 60}, {65, 45}, {76, 45}, {87, 60}});
                },
                glass);
            break;
        case Shape::Coupe:
            add([](float x, float y) { return Box(x, y, 64, 78, 50, 11, 8) - 2; }, outline);
            add([](float x, float y) { return Box(x, y, 64, 78, 50, 11, 8); }, body);
            add(
                [](float x, float y) {
                    return Polygon(x, y, {{34, 68}, {50, 48}, {76, 48}, {98, 68}});
                },
                body);
            add(
                [](float x, float y) {
                    return Polygon(x, y, {{44, 66}, {54, 53}, {74, 53}, {88, 66}});
                },
                glass);
            add([trim](float x, float y) { return Box(x, y, 66, 79, 44, 2); }, trim);
            break;
        case Shape::Taxi:
            add([](float x, float y) { return Box(x, y, 64, 76, 48, 14, 7) - 2; }, outline);
            add([](float x, float y) { return Box(x, y, 64, 76, 48, 14, 7); }, body);
            add(
                [](float x, float y) {
                    return Polygon(x, y, {{32, 62}, {42, 40}, {84, 40}, {94, 62}});
                },
                body);
            add(
                [](float x, float y) {
                    return Polygon(x, y, {{40, 60}, {47, 45}, {62, 45}, {62, 60}});
                },
                glass);
            add(
                [](float x, float y) {
                    return Polygon(x, y, {{67, 60}, {67, 45}, {80, 45}, {87, 60}});
                },
                glass);
            add([](float x, float y) { return Box(x, y, 63, 34, 10, 5, 2); }, Hex(0xFFF6D0));
            for (int i = 0; i < 6; ++i) {
                const float cx = 24 + 16 * static_cast<float>(i);
                add([cx](float x, float y) { return Box(x, y, cx, 72, 4, 3); }, trim);
            }
            break;
        case Shape::Jeep:
            wheelR = 15;
            wheelY = 86;
            add([](float x, float y) { return Box(x, y, 64, 72, 48, 16, 4) - 2; }, outline);
            add([](float x, float y) { return Box(x, y, 64, 72, 48, 16, 4); }, body);
            add([](float x, float y) { return Box(x, y, 54, 44, 32, 14, 3); }, body);
            add([trim](float x, float y) { return Box(x, y, 54, 30, 34, 3, 2); }, trim);
            add([](float x, float y) { return Box(x, y, 40, 46, 11, 9, 2); }, glass);
            add([](float x, float y) { return Box(x, y, 68, 46, 11, 9, 2); }, glass);
            add([](float x, float y) { return Box(x, y, 14, 66, 4, 12, 3); }, Hex(0x26262B));
            break;
        case Shape::Van:
            add([](float x, float y) { return Box(x, y, 62, 60, 48, 30, 8) - 2; }, outline);
            add([](float x, float y) { return Box(x, y, 62, 60, 48, 30, 8); }, body);
            add(
                [](float x, float y) {
                    return Polygon(x, y, {{88, 36}, {108, 56}, {108, 88}, {88, 88}});
                },
                body);
            add(
                [](float x, float y) {
                    return Polygon(x, y, {{92, 42}, {104, 56}, {92, 56}});
                },
                glass);
            add([](float x, float y) { return Box(x, y, 50, 48, 30, 8, 3); }, glass);
            add([trim](float x, float y) { return Box(x, y, 64, 74, 50, 3); }, trim);
            break;
        case Shape::Bubble:
            frontX = 88;
            backX = 40;
            add([](float x, float y) { return Disc(x, y, 64, 64, 34) - 2; }, outline);
            add([](float x, float y) { return Disc(x, y, 64, 64, 34); }, body);
            add([](float x, float y) { return Box(x, y, 64, 80, 44, 10, 8); }, body);
            add([](float x, float y) { return Disc(x, y, 68, 54, 18); }, glass);
            add([trim](float x, float y) { return Box(x, y, 64, 84, 44, 2); }, trim);
            break;
        case Shape::Racer:
            wheelY = 90;
            add(
                [](float x, float y) {
                    return Polygon(
                               x, y,
                               {{12, 70}, {30, 62}, {104, 66}, {118, 78}, {118, 90}, {12, 90}}) -
                           2;
                },
                outline);
            add(
                [](float x, float y) {
                    return Polygon(x, y,
                                   {{12, 70}, {30, 62}, {104, 66}, {118, 78}, {118, 90}, {12, 90}});
                },
                body);
            add(
                [](float x, float y) {
                    return Polygon(x, y, {{40, 64}, {56, 50}, {78, 50}, {92, 65}});
                },
                glass);
            add([trim](float x, float y) { return Box(x, y, 16, 56, 8, 3); }, trim);
            add([](float x, float y) { return Box(x, y, 18, 63, 2, 5); }, Hex(0x2A2A30));
            add([trim](float x, float y) { return Box(x, y, 70, 74, 46, 2); }, trim);
            break;
        case Shape::Truck:
            add([](float x, float y) { return Box(x, y, 50, 58, 38, 28, 6) - 2; }, outline);
            add([](float x, float y) { return Box(x, y, 50, 58, 38, 28, 6); }, body);
            add([trim](float x, float y) { return Box(x, y, 100, 70, 18, 18, 5); }, trim);
            add([](float x, float y) { return Box(x, y, 104, 62, 10, 8, 3); }, glass);
            add([](float x, float y) { return Box(x, y, 48, 56, 22, 10, 3); }, Hex(0x7FD1E8));
            add(
                [](float x, float y) {
                    return Polygon(x, y, {{42, 30}, {58, 30}, {50, 14}});
                },
                Hex(0xD9A066));
            add([](float x, float y) { return Disc(x, y, 50, 14, 9); }, Hex(0xFF9EC7));
            break;
    }
    for (float wx : {backX, frontX}) {
        add([wx, wheelY, wheelR](float x, float y) { return Disc(x, y, wx, wheelY, wheelR); },
            tyre);
        add([wx, wheelY, wheelR](float x,
                                 float y) { return Disc(x, y, wx, wheelY, wheelR * 0.45f); },
            hub);
    }
    return Paint(std::string("car-") + look.model, l);
}

// ---- UI helpers -----------------------------------------------------------------------------

engine::Text* Label(GameObject* parent, const std::string& text, int size, const Color& color,
                    const char* name = "Text") {
    GameObject* go = GameObject::Create(name, parent->transform());
    RectTransform::Of(go)->Stretch();
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = engine::TextAnchor::MiddleCenter;
    t->fontStyle = engine::FontStyle::Bold;
    t->raycastTarget = false;
    return t;
}

engine::Button* Pressable(GameObject* go, const std::shared_ptr<engine::AudioClip>& click) {
    auto* button = go->AddComponent<engine::Button>();
    auto* sound = go->AddComponent<engine::AudioSource>();
    sound->clip = click;
    return button;
}

engine::Image* Badge(GameObject* parent, Vec2 anchor, Vec2 position, const std::string& text) {
    GameObject* go = content::UiChild("NewCarBadge", parent, anchor, anchor, {74, 74}, position);
    engine::Image* image = Picture(go, icons::Circle(), Hex(0xFF3B5C));
    Label(go, text, 40, Color::White());
    return image;
}

template <class F>
std::function<void()> OnGame(GameManager* game, F op) {
    engine::Weak<GameManager> weak(game);
    return [weak, op] {
        if (GameManager* g = weak.get()) op(*g);
    };
}

}  // namespace

std::vector<CarDefinition> CarDefinitions(std::shared_ptr<const GameContent> c) {
    std::vector<CarDefinition> out;
    for (const CarLook& look : kCars) {
        CarDefinition car;
        car.prefab = CarTemplate(c, look, CarModel(look).Build(std::string("car-") + look.model));
        car.name = look.name;
        car.cost = look.cost;
        car.sprite = CarPicture(look);
        car.destroyColor = Hex(look.wreck);
        engine::Template::Register(car.prefab);
        out.push_back(std::move(car));
    }
    return out;
}

engine::Template WreckTemplate() {
    struct Piece {
        const char* name;
        Vec3 size, at;
        std::shared_ptr<engine::Mesh> mesh;
    };
    const Color paint = Hex(0xFFFFFF), dark = Hex(0x55575E), glass = Hex(0x8A9BB0);
    auto piece = [](const char* name, Vec3 size, Vec3 at, const Color& tone) {
        // White where the paint goes: the car's wreck colour tints it.
        MeshKit kit;
        kit.Box(size, {0, 0, 0}, tone);
        return Piece{name, size, at, kit.Build(name)};
    };
    // A few centimetres apart, so that the pieces do not start inside one another; few of them,
    // as every piece is a body of its own while it flies and fades.
    auto pieces = std::make_shared<const std::vector<Piece>>(std::vector<Piece>{
        piece("Body", {0.72f, 0.26f, 1.3f}, {0, 0.4f, 0}, paint),
        piece("Cabin", {0.62f, 0.3f, 0.72f}, {0, 0.72f, -0.08f}, glass),
        piece("Door", {0.05f, 0.22f, 0.55f}, {0.42f, 0.4f, 0}, paint),
        piece("FrontAxle", {0.92f, 0.24f, 0.24f}, {0, 0.12f, 0.47f}, dark),
        piece("RearAxle", {0.92f, 0.24f, 0.24f}, {0, 0.12f, -0.47f}, dark),
    });
    auto lit = engine::Material::Create(engine::ShaderKind::Lit, Color::White(), "wreck");
    return engine::Template("CarWreck", [pieces, lit](GameObject& root) {
        engine::Transform* r = root.transform();
        for (const Piece& p : *pieces) {
            GameObject* go = GameObject::Create(p.name, r);
            go->transform()->SetLocalPosition(p.at);
            go->AddComponent<engine::MeshRenderer>(p.mesh, lit);
            auto* body = go->AddComponent<engine::Rigidbody>();
            body->SetMass(0.6f);
            body->SetDrag(0.05f);
            // Apart before the blast lifts them: outward from the car's middle, tumbling.
            Vec3 out{p.at.x, 0, p.at.z};
            if (glm::length(out) < 0.1f) {
                const float a = engine::Random::Range(0.0f, 6.2831853f);
                out = {std::sin(a), 0, std::cos(a)};
            }
            body->SetVelocity(r->TransformDirection(glm::normalize(out) * 1.8f));
            body->SetAngularVelocity({engine::Random::Range(-6.0f, 6.0f),
                                      engine::Random::Range(-6.0f, 6.0f),
                                      engine::Random::Range(-6.0f, 6.0f)});
            go->AddComponent<engine::BoxCollider>()->SetSize(p.size);
            go->AddComponent<RagdollBit>();
        }
        // The ground the pieces land on (the deck itself has no collider), for as long as they
        // are seen: the wreck stays until the next stage, its floor need not.
        GameObject* floor = GameObject::Create("Floor", r);
        floor->transform()->SetLocalPosition({0, -0.11f, 0});
        floor->SetLayer(layers::kGround);
        floor->AddComponent<engine::BoxCollider>()->SetSize({6, 0.2f, 6});
        engine::Destroy(floor, 2.0f);
    });
}

engine::Template FlyingCoinTemplate() {
    return engine::Template("FlyingCoin", [](GameObject& root) {
        auto* rect = RectTransform::Of(&root);
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetSizeDelta({84, 84});
        Picture(&root, icons::Coin(), Color::White());
        GameObject* value =
            content::UiChild("Value", &root, {0.5f, 0}, {0.5f, 0}, {220, 60}, {0, -30});
        engine::Text* text = Label(value, "+ 0", 44, Hex(0xFFE066));
        text->alignment = engine::TextAnchor::MiddleCenter;
    });
}

void AddCrossingZone(GameObject& platformRoot) {
    GameObject* zone = GameObject::Create("SafeArea", platformRoot.transform());
    zone->transform()->SetLocalPosition({0, 1.0f, 0});
    zone->SetLayer(layers::kCrossing);
    zone->AddComponent<SafeArea>();
    auto* box = zone->AddComponent<engine::BoxCollider>();
    box->SetIsTrigger(true);
    // Along the road across every ring (the outer one reaches 6.9 from the centre), a little
    // wider than the road, so a train counts from when its nose reaches the kerb.
    box->SetSize({2 * (layout::kRoadHalfWidth + 0.25f), 2.0f, 2 * 7.3f});
}

void BuildCarShop(GameManager* game, CurrentCarManager* cars,
                  const std::shared_ptr<engine::AudioClip>& click) {
    if (!game || !cars || !game->shopPanel) return;
    GameObject* shop = game->shopPanel;
    const Color dark = Hex(0x1E2535), card = Hex(0x34405E), gold = Hex(0xFFD23F);
    const Color green = Hex(0x2BB673), orange = Hex(0xFF8C42);

    // The car last switched, large.
    GameObject* preview =
        content::UiChild("PreviewCar", shop, {0.5f, 1}, {0.5f, 1}, {300, 220}, {0, -390});
    for (const CarDefinition& car : cars->avaialableCars)
        if (car.used) {
            cars->previewCar = Picture(preview, car.sprite, Color::White());
            break;
        }
    if (!cars->previewCar && !cars->avaialableCars.empty())
        cars->previewCar = Picture(preview, cars->avaialableCars.front().sprite, Color::White());

    // One card per car: four to a row.
    engine::Transform* gridT = shop->transform()->Find("CarGrid");
    GameObject* grid = gridT ? gridT->gameObject() : shop;
    const Vec2 cell{215, 250};
    for (size_t i = 0; i < cars->avaialableCars.size(); ++i) {
        const CarDefinition& car = cars->avaialableCars[i];
        const float col = static_cast<float>(i % 4), row = static_cast<float>(i / 4);
        GameObject* buttonObject =
            content::UiChild("CarButton" + std::to_string(i), grid, {0.5f, 1}, {0.5f, 1},
                             {200, 236}, {(col - 1.5f) * cell.x, -625 - row * cell.y});
        Picture(buttonObject, icons::RoundedPanel(), card, true);
        engine::Button* button = Pressable(buttonObject, click);
        const int32_t index = static_cast<int32_t>(i);
        button->onClick.Add(OnGame(game, [index](GameManager& g) { g.SelectCar(index); }));

        GameObject* selected = GameObject::Create("Car Selected", buttonObject->transform());
        RectTransform* sr = RectTransform::Of(selected);
        sr->Stretch();
        sr->SetOffsetMin({7, 7});
        sr->SetOffsetMax({-7, -7});
        Picture(selected, icons::RoundedPanel(), Color::White());

        GameObject* sprite = content::UiChild("Car Sprite", buttonObject, {0.5f, 1}, {0.5f, 1},
                                              {170, 150}, {0, -82});
        engine::Image* picture = Picture(sprite, car.sprite, Color::White());
        auto* grey = sprite->AddComponent<GreyscaleEnabler>();
        grey->_image = picture;
        grey->_greyscaleUI = engine::Material::Create(engine::ShaderKind::UiGreyscale,
                                                      Color::White(), "car-greyscale");

        GameObject* nameBox =
            content::UiChild("Name", buttonObject, {0, 0}, {1, 0}, {-12, 44}, {0, 66});
        Label(nameBox, car.name, 23, dark, "Cars Text")->wrap = false;
        GameObject* priceBox =
            content::UiChild("Price", buttonObject, {0, 0}, {1, 0}, {-12, 36}, {0, 30});
        Label(priceBox, car.cost > 0 ? std::to_string(car.cost) + " coins" : "FREE", 22,
              Hex(0x1E2535, 0.75f));
        game->carButtons.push_back(button);
    }

    // The random purchases: one button per set of equally priced cars.
    struct Offer {
        std::vector<int32_t> set;
        float x;
        const char* caption;
        Color face;
    };
    const Offer offers[] = {{{0, 1, 2, 3, 4}, -225, "RANDOM CAR", green},
                            {{0, 5, 6, 7}, 225, "RANDOM SPECIAL", orange}};
    for (const Offer& offer : offers) {
        GameObject* holder = content::UiChild("RandomBuyCar", shop, {0.5f, 1}, {0.5f, 1},
                                              {420, 130}, {offer.x, -1125});
        Picture(holder, icons::RoundedPanel(), offer.face, true);
        engine::Button* button = Pressable(holder, click);
        GameObject* caption =
            content::UiChild("Caption", holder, {0, 0.5f}, {1, 1}, {0, 0}, {0, -4});
        Label(caption, offer.caption, 34, Color::White());
        GameObject* price = content::UiChild("Price", holder, {0, 0}, {1, 0.5f}, {0, 0}, {0, 6});
        engine::Text* priceText = Label(price, "", 32, gold);
        auto* buy = holder->AddComponent<RandomBuyCar>();
        buy->_indexes = offer.set;
        buy->_priceTxt = priceText;
        buy->_this = button;
        if (offer.x < 0) cars->newCarTwo = Badge(holder, {0, 1}, {8, -8}, "!");
    }

    // Coins for a video, shown only while one is ready.
    static const engine::Sprite video = icons::Video();
    GameObject* reward =
        content::UiChild("RewardCoinsButton", shop, {0.5f, 1}, {0.5f, 1}, {560, 110}, {0, -1265});
    Picture(reward, icons::RoundedPanel(), Hex(0x9D4EDD), true);
    engine::Button* rewardButton = Pressable(reward, click);
    GameObject* rewardIcon =
        content::UiChild("Icon", reward, {0, 0.5f}, {0, 0.5f}, {70, 70}, {60, 0});
    Picture(rewardIcon, video, Color::White());
    GameObject* rewardText = content::UiChild("Caption", reward, {0, 0}, {1, 1});
    RectTransform::Of(rewardText)->SetOffsetMin({90, 0});
    Label(rewardText, "+" + std::to_string(RewardCoins::kReward) + " COINS", 40, Color::White());
    shop->AddComponent<RewardCoins>()->_rewardBtn = {rewardButton};

    if (game->mainMenuPanel) {
        GameObject* menu = game->mainMenuPanel->gameObject();
        GameObject* menuReward =
            content::UiChild("RewardCoinsButton", menu, {0.5f, 0}, {0.5f, 0}, {150, 150}, {0, 250});
        Picture(menuReward, icons::Circle(), Hex(0x9D4EDD), true);
        engine::Button* menuButton = Pressable(menuReward, click);
        GameObject* icon =
            content::UiChild("Icon", menuReward, {0.5f, 0.5f}, {0.5f, 0.5f}, {84, 84});
        Picture(icon, video, Color::White());
        menu->AddComponent<RewardCoins>()->_rewardBtn = {menuButton};
    }

    // The menu's shop control, the way back, and the logo that counts presses.
    if (game->carsButton) {
        if (auto* open = game->carsButton->gameObject()->GetComponent<engine::Button>())
            open->onClick.Add(OnGame(game, [](GameManager& g) { g.ShowCarShop(); }));
        cars->newCarOne = Badge(game->carsButton->gameObject(), {1, 1}, {-12, -12}, "!");
    }
    if (game->carsReturnButton)
        if (auto* back = game->carsReturnButton->gameObject()->GetComponent<engine::Button>())
            back->onClick.Add(OnGame(game, [](GameManager& g) { g.ReturnToMenu(); }));
    if (game->shopImage) {
        game->shopImage->raycastTarget = true;
        game->shopImage->gameObject()->AddComponent<engine::Button>()->onClick.Add(
            OnGame(game, [](GameManager& g) { g.ShopLogoPress(); }));
    }
}

void BuildCoinEffects(GameManager* game) {
    if (!game || !game->coinsParent) return;
    GameObject* object = GameObject::Create("EffectsManager");
    auto* effects = object->AddComponent<EffectsManager>();
    engine::Transform* canvas = game->coinsParent->transform()->parent();
    effects->mainCanvas = canvas ? RectTransform::Of(canvas->gameObject()) : nullptr;
    if (engine::Transform* icon = game->coinsParent->transform()->Find("CoinIcon"))
        effects->coinFinalPos = icon->gameObject()->GetComponent<RectTransform>();
    effects->coinPrefab = FlyingCoinTemplate();
    engine::Template::Register(effects->coinPrefab);
}

}  // namespace content
