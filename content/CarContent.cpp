/*
 * Builds the cars, and what goes with them, out of code: box, ball and cylinder models, the
 * templates for a car, its wreck and a flying coin, and the widgets of the shop. A CarSpec from
 * Content() becomes a mesh in CarModel, a registered template in CarTemplate and an entry of the
 * list from CarDefinitions; the place in that list then ties a car to its card and its SelectCar
 * call. BuildCarShop draws one card per entry of the car manager's list, so that list must be
 * filled first. The car and wreck templates capture meshes made beforehand, so spawning one builds
 * no geometry.
 */
#include "content/CarContent.h"
#include "content/ContentData.h"
#include "content/ShippedPictures.h"
#include "content/UiKit.h"
#include "engine/log/Log.h"
#include "engine/platform/Resources.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "base/GreyscaleEnabler.h"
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

// Tones the models share whatever the car; body and trim are the two that come from the spec.
const Color kGlass = Hex(0x2C3E57);
const Color kTyre = Hex(0x26262B);
const Color kLamp = Hex(0xFFF3B0);
const Color kTail = Hex(0xE63946);

// ---- models -------------------------------------------------------------------------------

void Wheels(MeshKit& k, float x, float z, float radius) {
    // Four wheels, mirrored about both axes. The centre sits at y = radius, so a tyre of any size
    // just touches y = 0: a radius of 0.16 spans 0 to 0.32. The turn of 90 degrees about z lays
    // the cylinder's axis across the car.
    for (float sx : {-x, x})
        for (float sz : {-z, z})
            k.Add(engine::Mesh::Cylinder(radius, 0.14f, 10), {sx, radius, sz}, kTyre, {0, 0, 90});
}

// front and back are z positions, to be set by the body's ends so that the lamps show. The hatch's
// body ends at 1.45 / 2 = 0.725; its lamps are 0.04 deep and centred on 0.73, so they stand out to
// 0.75.
void Lamps(MeshKit& k, float y, float front, float back, float half = 0.25f) {
    for (float x : {-half, half}) {
        k.Box({0.16f, 0.08f, 0.04f}, {x, y, front}, kLamp);
        k.Box({0.16f, 0.07f, 0.04f}, {x, y, back}, kTail);
    }
}

}  // namespace

// The model name picks the parts. The names are those of CarModels(), which the reader of
// cars.json checks against, so a new model needs both a branch here and an entry there; a name
// without a branch gives an empty kit, with no error. Box takes the size first and then the
// centre, and y = 0 is the road.
MeshKit CarModel(const CarSpec& spec) {
    const Color body = spec.body, trim = spec.trim;
    const std::string& model = spec.model;
    MeshKit k;
    if (model == "hatch") {
        // The body hangs clear of the road: 0.32 high about 0.32, it spans 0.16 to 0.48. The glass
        // starts at 0.47 and the roof at 0.76, under the glass's top of 0.77, so the parts overlap
        // by a centimetre and no gap shows.
        k.Box({0.78f, 0.32f, 1.45f}, {0, 0.32f, 0}, body);
        k.Box({0.66f, 0.3f, 0.78f}, {0, 0.62f, -0.1f}, kGlass);
        k.Box({0.7f, 0.06f, 0.82f}, {0, 0.79f, -0.1f}, body);
        Wheels(k, 0.4f, 0.48f, 0.16f);
        Lamps(k, 0.36f, 0.73f, -0.73f);
    } else if (model == "coupe") {
        k.Box({0.76f, 0.26f, 1.45f}, {0, 0.3f, 0}, body);
        k.Box({0.62f, 0.24f, 0.62f}, {0, 0.55f, -0.12f}, kGlass, {0, 0, 0});
        k.Box({0.64f, 0.05f, 0.5f}, {0, 0.69f, -0.14f}, body);
        k.Box({0.78f, 0.04f, 0.2f}, {0, 0.45f, 0.55f}, trim);
        Wheels(k, 0.39f, 0.5f, 0.15f);
        Lamps(k, 0.33f, 0.73f, -0.73f);
    } else if (model == "taxi") {
        k.Box({0.78f, 0.32f, 1.45f}, {0, 0.32f, 0}, body);
        k.Box({0.68f, 0.28f, 0.8f}, {0, 0.62f, -0.05f}, kGlass);
        k.Box({0.72f, 0.06f, 0.84f}, {0, 0.79f, -0.05f}, body);
        // The roof sign stands right on the roof: 0.79 + 0.03 and 0.88 - 0.06 both come to 0.82.
        k.Box({0.32f, 0.12f, 0.18f}, {0, 0.88f, -0.05f}, Hex(0xFFF6D0));
        // The chequered band.
        for (int i = 0; i < 7; ++i)
            k.Box({0.8f, 0.06f, 0.2f}, {0, 0.4f, -0.6f + 0.2f * static_cast<float>(i)},
                  i % 2 ? trim : Hex(0xFAFAF7));
        Wheels(k, 0.4f, 0.48f, 0.16f);
        Lamps(k, 0.36f, 0.73f, -0.73f);
    } else if (model == "jeep") {
        k.Box({0.8f, 0.38f, 1.4f}, {0, 0.42f, 0}, body);
        k.Box({0.72f, 0.3f, 0.7f}, {0, 0.76f, -0.15f}, kGlass);
        k.Box({0.76f, 0.08f, 0.74f}, {0, 0.94f, -0.15f}, trim);
        // The spare wheel, turned about x so that its flat side faces backwards. Its 0.12 of
        // thickness runs from -0.82 to -0.70, which is where the 1.4 long body ends.
        k.Add(engine::Mesh::Cylinder(0.17f, 0.12f, 10), {0, 0.5f, -0.76f}, kTyre, {90, 0, 0});
        k.Box({0.82f, 0.08f, 0.2f}, {0, 0.3f, 0.68f}, Hex(0x3A3A42));
        Wheels(k, 0.41f, 0.47f, 0.2f);
        // This body ends at 0.7, not 0.725, so the lamps move in to 0.71 with it.
        Lamps(k, 0.5f, 0.71f, -0.71f, 0.27f);
    } else if (model == "van") {
        // Centred on z = -0.02, the body spans -0.745 to 0.705; that is why the windscreen sits at
        // 0.71 and the van's front and back lamps are at uneven distances, 0.72 and -0.75.
        k.Box({0.78f, 0.7f, 1.45f}, {0, 0.5f, -0.02f}, body);
        k.Box({0.66f, 0.22f, 0.04f}, {0, 0.68f, 0.71f}, kGlass);
        // 0.39 is half the body's width, so each pane, 0.04 thick, is half sunk in the side and
        // stands out by 0.02.
        for (float side : {-1.0f, 1.0f})
            k.Box({0.04f, 0.2f, 0.9f}, {side * 0.39f, 0.7f, -0.1f}, kGlass);
        k.Box({0.8f, 0.1f, 1.47f}, {0, 0.3f, -0.02f}, trim);
        Wheels(k, 0.4f, 0.5f, 0.16f);
        Lamps(k, 0.32f, 0.72f, -0.75f);
    } else if (model == "bubble") {
        k.Sphere(0.42f, {0, 0.46f, 0.05f}, body, 12, 8);
        k.Box({0.74f, 0.24f, 1.3f}, {0, 0.28f, 0}, body);
        k.Sphere(0.3f, {0, 0.68f, -0.12f}, kGlass, 10, 7);
        k.Box({0.76f, 0.05f, 1.32f}, {0, 0.2f, 0}, trim);
        Wheels(k, 0.38f, 0.44f, 0.14f);
        Lamps(k, 0.34f, 0.66f, -0.66f, 0.2f);
    } else if (model == "racer") {
        k.Box({0.8f, 0.2f, 1.48f}, {0, 0.24f, 0}, body);
        k.Box({0.56f, 0.16f, 0.5f}, {0, 0.42f, -0.1f}, kGlass);
        // The stripes are raised to be seen: the body's top is at 0.34 and they span 0.335 to
        // 0.355. With tops level with the body's, the two surfaces would flicker through each
        // other.
        k.Box({0.1f, 0.02f, 1.46f}, {-0.12f, 0.345f, 0}, trim);
        k.Box({0.1f, 0.02f, 1.46f}, {0.12f, 0.345f, 0}, trim);
        // The spoiler.
        k.Box({0.78f, 0.04f, 0.16f}, {0, 0.52f, -0.66f}, trim);
        // The struts run from 0.33 to 0.51, so they start just inside the body (top 0.34) and end
        // just inside the spoiler (underside 0.50).
        for (float x : {-0.3f, 0.3f}) k.Box({0.04f, 0.18f, 0.06f}, {x, 0.42f, -0.66f}, body);
        Wheels(k, 0.41f, 0.5f, 0.15f);
        Lamps(k, 0.28f, 0.74f, -0.74f);
    } else if (model == "truck") {
        k.Box({0.78f, 0.62f, 0.95f}, {0, 0.55f, -0.25f}, body);
        k.Box({0.74f, 0.42f, 0.46f}, {0, 0.45f, 0.49f}, trim);
        k.Box({0.62f, 0.2f, 0.04f}, {0, 0.56f, 0.72f}, kGlass);
        // The serving window is on the +x side only; the box's wall is at 0.39 and the pane
        // reaches 0.42.
        k.Box({0.04f, 0.26f, 0.5f}, {0.4f, 0.6f, -0.25f}, Hex(0x7FD1E8));
        // A cone on the roof.
        k.Cylinder(0.13f, 0.24f, {0, 0.86f, -0.3f}, Hex(0xD9A066), 8, 0.1f);
        k.Sphere(0.13f, {0, 1.12f, -0.3f}, Hex(0xFF9EC7), 8, 6);
        Wheels(k, 0.4f, 0.5f, 0.16f);
        Lamps(k, 0.32f, 0.73f, -0.73f);
    }
    return k;
}

namespace {

// Tyre marks: two trails just above the road behind the rear wheels, lying flat.
void TyreMarks(GameObject& root) {
    GameObject* marks = GameObject::Create("TyreMarks", root.transform());
    marks->AddComponent<WayTracesEffect>();
    // The two ribbons differ only in name and side.
    for (auto [name, x] : {std::pair{"BLeft", -0.3f}, std::pair{"BRight", 0.3f}}) {
        GameObject* side = GameObject::Create(name, marks->transform());
        // One place serves all the models: their rear axles lie between z = -0.44 and -0.5. The
        // small height keeps the ribbon from sharing a plane with the road.
        side->transform()->SetLocalPosition({x, 0.045f, -0.48f});
        // +Z up: the ribbon lies across it, flat on the road.
        side->transform()->SetLocalRotation(engine::EulerDegrees(-90, 0, 0));
        auto* trail = side->AddComponent<engine::TrailRenderer>();
        trail->alignment = engine::TrailAlignment::TransformZ;
        trail->time = 30;
        trail->startWidth = trail->endWidth = 0.15f;
        // Both ends have the same tone and only the alpha falls, from 0.7 to 0, so a mark fades
        // out without changing colour.
        trail->startColor = Hex(0x1C1F26, 0.7f);
        trail->endColor = Hex(0x1C1F26, 0.0f);
        // A new point is laid only after 0.12 units of travel, which bounds how many points a
        // trail that lasts 30 seconds can gather.
        trail->minVertexDistance = 0.12f;
        // Off at the start, so a newly spawned car leaves no marks until something switches the
        // trail on.
        trail->emitting = false;
    }
}

// The mesh comes ready built and is captured, so all the cars spawned from one template share it;
// capturing c keeps the content, and with it the vertexLit material, alive as long as the
// template.
engine::Template CarTemplate(std::shared_ptr<const GameContent> c, const std::string& name,
                             std::shared_ptr<engine::Mesh> mesh) {
    return engine::Template("Car_" + name, [c, mesh](GameObject& root) {
        root.SetTag("Car");
        root.SetLayer(layers::kCars);
        auto* mover = root.AddComponent<TracksMovement>();
        mover->isCar = true;
        auto* body = root.AddComponent<engine::Rigidbody>();
        // Kinematic and without gravity: the car goes where code puts it, and neither its weight
        // nor a collision moves it.
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        // Centred on the car's origin, a plain box for the physics (an offset one costs a
        // compound shape); it reaches from below the road to the roof, which is what the trains
        // and coins need to meet.
        auto* box = root.AddComponent<engine::BoxCollider>();
        // The height of 1.5 reaches 0.75 up and 0.75 down from the origin. The width and length
        // are those of the hatch's body and serve every model, so a new, longer model would stick
        // out of its box.
        box->SetSize({0.78f, 1.5f, 1.45f});
        GameObject* model = GameObject::Create("Model", root.transform());
        model->AddComponent<engine::MeshRenderer>(mesh, c->vertexLit);
        TyreMarks(root);
    });
}

// ---- UI helpers -----------------------------------------------------------------------------

engine::Button* Pressable(GameObject* go, const std::shared_ptr<engine::AudioClip>& click) {
    // The source only holds the clip and the button has no handler yet; what a press does is for
    // the caller to add to onClick.
    auto* button = go->AddComponent<engine::Button>();
    auto* sound = go->AddComponent<engine::AudioSource>();
    sound->clip = click;
    return button;
}

// Takes two layout elements: key for the disc and key + ".text" for the words on it, so
// "shop.newCarBadge" needs "shop.newCarBadge.text" beside it. The label is a child of the disc,
// and the returned image is what the car manager keeps.
engine::Image* Badge(const std::string& key, GameObject* parent) {
    GameObject* go = Laid(key, "NewCarBadge", parent);
    engine::Image* image = Picture(go, icons::Circle(), Content().Color("alert"));
    LaidLabel(key + ".text", go);
    return image;
}

// Turns an operation on the game manager into a press handler. It holds the manager weakly, so a
// press after the manager has gone does nothing. The operation is copied into the handler and runs
// long after the builder returned, so it must capture by value, as the car cards do with their
// index.
template <class F>
std::function<void()> OnGame(GameManager* game, F op) {
    engine::Weak<GameManager> weak(game);
    return [weak, op] {
        if (GameManager* g = weak.get()) op(*g);
    };
}

}  // namespace

// The shop picture, made by the carpictures tool from the model; a plain card without one.
engine::Sprite CarPicture(const CarSpec& spec) {
    // The picture is optional in cars.json, so an empty name is no fault and logs nothing; a name
    // that cannot be loaded logs a warning. The caller gets an empty sprite in both cases and need
    // not tell them apart.
    if (spec.picture.empty()) return {};
    const std::string path = engine::Resources::Path(spec.picture);
    // An empty path is not opened at all; it joins the case of a texture that did not load.
    std::shared_ptr<engine::Texture> texture = path.empty() ? nullptr : PictureFile(path);
    if (!texture) {
        engine::Log::Warning("Content: no shop picture " + spec.picture + " for " + spec.name);
        return {};
    }
    return engine::Sprite::Whole(std::move(texture), spec.picture);
}

// A car's place in this list is its identity: the shop passes it to SelectCar, and the random
// purchases name their cars by it. So each spec gives exactly one entry, in order, even when its
// picture is missing.
std::vector<CarDefinition> CarDefinitions(std::shared_ptr<const GameContent> c) {
    std::vector<CarDefinition> out;
    const std::vector<CarSpec>& specs = Content().cars;
    for (size_t i = 0; i < specs.size(); ++i) {
        const CarSpec& spec = specs[i];
        // By index: two cars may share a model in other colours.
        const std::string name = std::to_string(i) + "_" + spec.model;
        CarDefinition car;
        // Car 3, if it is a jeep, gets the template "Car_3_jeep" and the mesh "car-3_jeep".
        car.prefab = CarTemplate(c, name, CarModel(spec).Build("car-" + name));
        car.name = spec.name;
        car.cost = spec.cost;
        car.sprite = CarPicture(spec);
        car.destroyColor = spec.wreck;
        // Registered as well as kept in the entry, so the template can also be found by its name.
        engine::Template::Register(car.prefab);
        out.push_back(std::move(car));
    }
    return out;
}

// The meshes and the material are made once, here, and shared by all wrecks; the objects, bodies
// and random speeds are made anew for each one, so no two fly apart alike. The car's colour is not
// known at this point, which is why the pieces are plain white and grey.
engine::Template WreckTemplate() {
    // One size serves both the drawn box and its collider, so the two cannot drift apart; at is
    // the piece's centre, measured from the car's origin.
    struct Piece {
        const char* name;
        Vec3 size, at;
        std::shared_ptr<engine::Mesh> mesh;
    };
    const Color paint = Hex(0xFFFFFF), dark = Hex(0x55575E), glass = Hex(0x8A9BB0);
    auto piece = [](const char* name, Vec3 size, Vec3 at, const Color& tone) {
        // White where the paint goes: the car's wreck colour tints it.
        MeshKit kit;
        // Built about its own origin, as the object is what gets placed at the piece's position;
        // that way it also tumbles about its middle.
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
    // White, so that the tones baked into the pieces' meshes show unchanged until a tint is
    // applied.
    auto lit = engine::Material::Create(engine::ShaderKind::Lit, Color::White(), "wreck");
    return engine::Template("CarWreck", [pieces, lit](GameObject& root) {
        engine::Transform* r = root.transform();
        for (const Piece& p : *pieces) {
            GameObject* go = GameObject::Create(p.name, r);
            go->SetLayer(layers::kWreck);
            go->transform()->SetLocalPosition(p.at);
            go->AddComponent<engine::MeshRenderer>(p.mesh, lit);
            auto* body = go->AddComponent<engine::Rigidbody>();
            body->SetMass(0.6f);
            body->SetDrag(0.05f);
            // Apart before the blast lifts them: outward from the car's middle, tumbling.
            Vec3 out{p.at.x, 0, p.at.z};
            // A piece near the middle has no clear way out: Body lies at distance 0, which cannot
            // be normalized, and Cabin at 0.08. Both get a random heading over the full circle.
            // Door, at 0.42, and the axles, at 0.47, fly off to their own side.
            if (glm::length(out) < 0.1f) {
                const float a = engine::Random::Range(0.0f, 6.2831853f);
                out = {std::sin(a), 0, std::cos(a)};
            }
            // The height was left out of the direction, so within the car's frame the push is
            // level, at 1.8 units a second. The velocity is a world one, so the direction is
            // turned by the wreck's rotation first; without that, the door of a turned car would
            // leave on the wrong side.
            body->SetVelocity(r->TransformDirection(glm::normalize(out) * 1.8f));
            body->SetAngularVelocity({engine::Random::Range(-6.0f, 6.0f),
                                      engine::Random::Range(-6.0f, 6.0f),
                                      engine::Random::Range(-6.0f, 6.0f)});
            go->AddComponent<engine::BoxCollider>()->SetSize(p.size);
            // Added last, when the piece already has its renderer, body and collider.
            go->AddComponent<RagdollBit>();
        }
    });
}

engine::Template FlyingCoinTemplate() {
    return engine::Template("FlyingCoin", [](GameObject& root) {
        auto* rect = RectTransform::Of(&root);
        // With both anchors on the same point the size is a fixed 84 by 84, whatever the parent's
        // size. No position is set: whoever spawns the coin places it.
        rect->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
        rect->SetSizeDelta({84, 84});
        Picture(&root, icons::Coin(), Color::White());
        GameObject* value =
            content::UiChild("Value", &root, {0.5f, 0}, {0.5f, 0}, {220, 60}, {0, -30});
        // The label reads "+ 0" until the coin's value is written into it.
        Label(value, Words("+ 0", 44, Hex(0xFFE066)));
    });
}

// The zone is a child of the platform, so it moves and goes away with it.
void AddCrossingZone(GameObject& platformRoot) {
    GameObject* zone = GameObject::Create("SafeArea", platformRoot.transform());
    // Raised by half of the box's height of 2, so the zone starts at the platform's own level and
    // stands up from there.
    zone->transform()->SetLocalPosition({0, 1.0f, 0});
    zone->SetLayer(layers::kCrossing);
    zone->AddComponent<SafeArea>();
    auto* box = zone->AddComponent<engine::BoxCollider>();
    // A trigger notes what enters without stopping it, so trains run straight through. Lengthwise
    // the box reaches 7.3 each way, 0.4 past the outer ring.
    box->SetIsTrigger(true);
    // Along the road across every ring (the outer one reaches 6.9 from the centre), a little
    // wider than the road, so a train counts from when its nose reaches the kerb.
    box->SetSize({2 * (layout::kRoadHalfWidth + 0.25f), 2.0f, 2 * 7.3f});
}

// To be run once for a scene: it appends to carButtons and adds press handlers, so a second run
// would double the cards and answer each press twice. The menu's controls are optional, and one
// that is null is passed over.
void BuildCarShop(GameManager* game, CurrentCarManager* cars,
                  const std::shared_ptr<engine::AudioClip>& click) {
    // Without the shop panel nothing is done at all, the menu's controls included, so no control
    // opens a shop that is not there.
    if (!game || !cars || !game->shopPanel) return;
    GameObject* shop = game->shopPanel;
    const ContentData& data = Content();
    const Color card = data.Color("cardLight");

    // The car last switched, large.
    GameObject* preview = Laid("shop.preview", "PreviewCar", shop);
    // The first car marked as used is shown; if none is marked, the first of the list takes its
    // place below.
    for (const CarDefinition& car : cars->avaialableCars)
        if (car.used) {
            cars->previewCar = Picture(preview, car.sprite, Color::White());
            break;
        }
    if (!cars->previewCar && !cars->avaialableCars.empty())
        cars->previewCar = Picture(preview, cars->avaialableCars.front().sprite, Color::White());
    cars->previewCar->preserveAspect = true;

    // One card per car: four to a row.
    engine::Transform* gridT = shop->transform()->Find("CarGrid");
    // The cards go into the panel's CarGrid, or straight into the panel when it has none.
    GameObject* grid = gridT ? gridT->gameObject() : shop;
    // shop.card places the middle of the top row. shop.cardStep is read for its size alone: the
    // distance from one card to the next, across and down.
    const UiBox cardBox = Layout("shop.card");
    const UiBox cellBox = Layout("shop.cardStep");
    for (size_t i = 0; i < cars->avaialableCars.size(); ++i) {
        const CarDefinition& car = cars->avaialableCars[i];
        const float col = static_cast<float>(i % 4), row = static_cast<float>(i / 4);
        UiBox place = cardBox;
        // The four columns lie evenly about the card's laid place, at -1.5, -0.5, 0.5 and 1.5
        // steps, and rows go downwards. Car 6 is in column 2 of row 1: half a step to the right
        // and one step down.
        place.position += Vec2((col - 1.5f) * cellBox.size.x, -row * cellBox.size.y);
        GameObject* buttonObject = UiChild("CarButton" + std::to_string(i), grid, place);
        // A light card, so that every car shows on the same ground.
        Picture(buttonObject, icons::RoundedPanel(), card, true);
        engine::Button* button = Pressable(buttonObject, click);
        const int32_t index = static_cast<int32_t>(i);
        // The index is copied into the handler, since the loop's own variables are gone by the
        // time of a press.
        button->onClick.Add(OnGame(game, [index](GameManager& g) { g.SelectCar(index); }));

        // A frame round the card: green while the car is in use, faint while it is locked.
        GameObject* selected = Stretched("Car Selected", buttonObject);
        Picture(selected, icons::RoundedFrame(), Color::White());

        GameObject* sprite = Laid("shop.cardPicture", "Car Sprite", buttonObject);
        engine::Image* picture = Picture(sprite, car.sprite, Color::White());
        picture->preserveAspect = true;
        auto* grey = sprite->AddComponent<GreyscaleEnabler>();
        grey->_image = picture;
        // Each card gets a greyscale material of its own, handed over together with the picture it
        // is meant for.
        grey->_greyscaleUI = engine::Material::Create(engine::ShaderKind::UiGreyscale,
                                                      Color::White(), "car-greyscale");

        GameObject* nameBox = Laid("shop.cardName", "Name", buttonObject);
        // The layout element gives the place and style of the words; its text is replaced by the
        // car's name.
        UiBox nameWords = LayoutWords("shop.cardName.text");
        nameWords.text = car.name;
        engine::Text* name = Label(nameBox, nameWords, "Cars Text");
        // A name may be up to 200 bytes long and the card does not grow, so the name stays on one
        // line and shrinks to fit its box.
        name->wrap = false;
        name->shrinkToFit = true;
        GameObject* priceBox = Laid("shop.cardPrice", "Price", buttonObject);
        UiBox priceWords = LayoutWords("shop.cardPrice.text");
        // A cost of 0 reads "FREE", and a cost of 250 reads "250 coins".
        priceWords.text = car.cost > 0 ? std::to_string(car.cost) + " coins" : "FREE";
        Label(priceBox, priceWords);
        // Appended in the order of the car list, the same order as the indices given to SelectCar.
        game->carButtons.push_back(button);
    }

    // The random purchases: one button per set of equally priced cars.
    for (size_t i = 0; i < data.randomBuy.size(); ++i) {
        const RandomBuySpec& offer = data.randomBuy[i];
        // Each offer has its own layout element, from "shop.randomBuy0" on, so another offer in
        // cars.json needs another element in ui.json. The caption and price styles are shared by
        // all offers.
        const std::string key = "shop.randomBuy" + std::to_string(i);
        GameObject* holder = Laid(key, "RandomBuyCar", shop);
        Picture(holder, icons::RoundedPanel(), offer.color, true);
        engine::Button* button = Pressable(holder, click);
        GameObject* caption =
            content::UiChild("Caption", holder, {0, 0.5f}, {1, 1}, {0, 0}, {0, -4});
        UiBox captionWords = LayoutWords("shop.randomBuy.caption");
        captionWords.text = offer.caption;
        Label(caption, captionWords);
        // The price has the lower half of the button, anchored from 0 to 0.5 in height; the
        // caption has the upper half.
        GameObject* price = content::UiChild("Price", holder, {0, 0}, {1, 0.5f}, {0, 0}, {0, 6});
        engine::Text* priceText = Label(price, LayoutWords("shop.randomBuy.price"));
        auto* buy = holder->AddComponent<RandomBuyCar>();
        // Cleared first, so that only this offer's cars are in the draw, whatever list the
        // component starts with.
        buy->_indexes.clear();
        for (int car : offer.cars) buy->_indexes.push_back(car);
        buy->_priceTxt = priceText;
        buy->_this = button;
        // The badge goes on the first offer only; without any offers newCarTwo is left as it was.
        if (i == 0) cars->newCarTwo = Badge("shop.newCarBadge", holder);
    }

    // Coins for a video, shown only while one is ready.
    static const engine::Sprite video = icons::Video();
    GameObject* reward = Laid("shop.rewardCoins", "RewardCoinsButton", shop);
    Picture(reward, icons::RoundedPanel(), data.Color("reward"), true);
    engine::Button* rewardButton = Pressable(reward, click);
    GameObject* rewardIcon =
        content::UiChild("Icon", reward, {0, 0.5f}, {0, 0.5f}, {70, 70}, {60, 0});
    Picture(rewardIcon, video, Color::White());
    GameObject* rewardText = content::UiChild("Caption", reward, {0, 0}, {1, 1});
    // The words start 90 units in, which leaves the left end of the button to the icon.
    RectTransform::Of(rewardText)->SetOffsetMin({90, 0});
    Label(rewardText, LayoutWords("shop.rewardCoins.text"));
    // The component sits on the panel and not on the button, so hiding the button does not switch
    // off what has to show it again.
    shop->AddComponent<RewardCoins>()->_rewardBtn = {rewardButton};

    if (game->mainMenuPanel) {
        GameObject* menu = game->mainMenuPanel->gameObject();
        engine::Transform* row = menu->transform()->Find("ButtonRow");
        // Placed in the menu's ButtonRow beside the other controls, or straight on the menu when
        // there is no such row.
        GameObject* menuReward =
            Laid("menu.rewardCoins", "RewardCoinsButton", row ? row->gameObject() : menu);
        Picture(menuReward, icons::Circle(), data.Color("reward"), true);
        engine::Button* menuButton = Pressable(menuReward, click);
        GameObject* icon =
            content::UiChild("Icon", menuReward, {0.5f, 0.5f}, {0.5f, 0.5f}, {84, 84});
        Picture(icon, video, Color::White());
        // The menu has a RewardCoins of its own with its own button, so this control and the
        // shop's work apart from each other.
        menu->AddComponent<RewardCoins>()->_rewardBtn = {menuButton};
    }

    // The menu's shop control, the way back, and the logo that counts presses.
    if (game->carsButton) {
        if (auto* open = game->carsButton->gameObject()->GetComponent<engine::Button>())
            open->onClick.Add(OnGame(game, [](GameManager& g) { g.ShowCarShop(); }));
        // The badge hangs on the control itself, so it is made whether or not a Button was found
        // on it.
        cars->newCarOne = Badge("menu.newCarBadge", game->carsButton->gameObject());
    }
    if (game->carsReturnButton)
        if (auto* back = game->carsReturnButton->gameObject()->GetComponent<engine::Button>())
            back->onClick.Add(OnGame(game, [](GameManager& g) { g.ReturnToMenu(); }));
    if (game->shopImage) {
        // The logo is a picture first; it has to catch the pointer before the Button added to it
        // can be pressed.
        game->shopImage->raycastTarget = true;
        game->shopImage->gameObject()->AddComponent<engine::Button>()->onClick.Add(
            OnGame(game, [](GameManager& g) { g.ShopLogoPress(); }));
    }
}

// Makes the effects manager and gives it the three things a coin's flight needs: the canvas, the
// goal and the coin's template. Without a coin counter there is no goal, so no manager is made.
void BuildCoinEffects(GameManager* game) {
    if (!game || !game->coinsParent) return;
    GameObject* object = GameObject::Create("EffectsManager");
    auto* effects = object->AddComponent<EffectsManager>();
    // The counter's direct parent is taken for the canvas, so putting the counter inside another
    // panel would change the rect the effects get.
    engine::Transform* canvas = game->coinsParent->transform()->parent();
    effects->mainCanvas = canvas ? RectTransform::Of(canvas->gameObject()) : nullptr;
    // The goal is found by the child's name, "CoinIcon", which must stay the same here and where
    // the counter is built; coinFinalPos is not set when there is no such child.
    if (engine::Transform* icon = game->coinsParent->transform()->Find("CoinIcon"))
        effects->coinFinalPos = icon->gameObject()->GetComponent<RectTransform>();
    effects->coinPrefab = FlyingCoinTemplate();
    engine::Template::Register(effects->coinPrefab);
}

}  // namespace content
