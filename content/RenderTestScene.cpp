/*
 * Builds a small moving scene out of engine primitives. Recipe creates the camera, lights, meshes
 * and effects under the root it is given and sets the global skybox. Four small components then
 * move things each frame: the train, the car and the barrier follow the absolute time, so their
 * state depends on the clock alone, while the coin adds up frame times. Loading the registered
 * scene and calling BuildRenderTestScene directly both end in the same Recipe.
 */
#include "content/RenderTestScene.h"

#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/TrailRenderer.h"
#include "engine/scene/SceneService.h"
#include "engine/time/Time.h"

namespace content {
namespace {

using namespace engine;

constexpr float kPi = std::numbers::pi_v<float>;

// Circles the centre at a fixed radius, facing along its path.
class Orbiter : public Component {
public:
    Orbiter(float radius, float degreesPerSecond, float phaseDegrees, float height)
        : radius_(radius), speed_(degreesPerSecond), phase_(phaseDegrees), height_(height) {}
    void Update() override {
        // Computed from the absolute time rather than added up, so orbiters with equal speed keep
        // their phase distance exactly. At 40 degrees per second a lap takes 9 s.
        float a = glm::radians(phase_ + speed_ * Time::time());
        Vec3 p(std::cos(a) * radius_, height_, std::sin(a) * radius_);
        // The derivative of the position by the angle: at angle 0 the object is at +X and faces
        // +Z. A negative speed runs the circle the other way, hence the flip below.
        Vec3 tangent(-std::sin(a), 0, std::cos(a));
        if (speed_ < 0) tangent = -tangent;
        transform()->SetLocalPosition(p);
        transform()->SetLocalRotation(LookRotation(tangent));
    }

private:
    // Speed and phase are in degrees; radius and height are in the parent's space, around the
    // parent's origin.
    float radius_, speed_, phase_, height_;
};

class Spinner : public Component {
public:
    explicit Spinner(float degreesPerSecond) : speed_(degreesPerSecond) {}
    // Adds to the current rotation, so a starting rotation is kept and the angle depends on the
    // frames run so far.
    void Update() override { transform()->Rotate({0, speed_ * Time::deltaTime(), 0}); }

private:
    float speed_;
};

// Drives back and forth along local Z between two points.
class Shuttle : public Component {
public:
    Shuttle(Vec3 a, Vec3 b, float period) : a_(a), b_(b), period_(period) {}
    void Update() override {
        // A cosine ease from 0 to 1 and back, with no speed at either end. With a period of 8 s, t
        // is 0 at 0 s, 0.5 at 2 s, 1 at 4 s and 0 again at 8 s. The period must not be zero.
        float t = 0.5f - 0.5f * std::cos(2 * kPi * Time::time() / period_);
        transform()->SetLocalPosition(a_ + (b_ - a_) * t);
        // The sine is positive while t grows and negative while it falls, so the object turns
        // round at the ends, where it stands still. The two points must differ, since their
        // difference is the look direction.
        float dir = std::sin(2 * kPi * Time::time() / period_) >= 0 ? 1.0f : -1.0f;
        transform()->SetLocalRotation(LookRotation((b_ - a_) * dir));
    }

private:
    Vec3 a_, b_;
    float period_;
};

class BarrierToggler : public Component {
public:
    void Update() override {
        auto* anim = GetAnimator();
        // Open for the first 1.5 s of every 3 s. Each half is longer than the 0.4 s swing of the
        // arm, so the swing can finish. The name must match the parameter added in Recipe.
        if (anim) anim->SetBool("IsOpen", std::fmod(Time::time(), 3.0f) < 1.5f);
    }

private:
    Animator* GetAnimator() { return gameObject()->GetComponent<Animator>(); }
};

std::shared_ptr<Material> Lit(const Color& c, const char* name) {
    return Material::Create(ShaderKind::Lit, c, name);
}

GameObject* Child(GameObject& parent, const char* name, const Vec3& pos,
                  const Vec3& euler = Vec3(0)) {
    GameObject* g = GameObject::Create(name, parent.transform());
    g->transform()->SetLocalPosition(pos);
    g->transform()->SetLocalEulerAngles(euler);
    return g;
}

void AddMesh(GameObject& g, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> mat) {
    g.AddComponent<MeshRenderer>(std::move(mesh), std::move(mat));
}

// Merges rails and sleepers into one mesh, so the whole track needs a single renderer. The rails
// lie 0.22 to either side of the radius: 2.78 and 3.22 for a radius of 3.
std::shared_ptr<Mesh> RailRing(float radius) {
    auto sleeper = Mesh::Box({0.16f, 0.06f, 0.75f});
    std::vector<Mesh::Part> parts;
    const Color steel{0.72f, 0.74f, 0.78f, 1}, wood{0.45f, 0.30f, 0.20f, 1};
    for (float r : {radius - 0.22f, radius + 0.22f})
        parts.push_back(
            {Mesh::Torus(r, 0.045f, 72, 6), glm::translate(Mat4(1), Vec3(0, 0.1f, 0)), steel});
    const int sleepers = 48;
    for (int i = 0; i < sleepers; ++i) {
        float a = 2 * kPi * float(i) / float(sleepers);
        Mat4 m = glm::translate(Mat4(1), Vec3(std::cos(a) * radius, 0.03f, std::sin(a) * radius)) *
                 glm::toMat4(LookRotation(Vec3(std::cos(a), 0, std::sin(a))));
        parts.push_back({sleeper, m, wood});
    }
    return Mesh::Combine(parts, "RailRing");
}

// Each part is scaled or turned first and moved afterwards, because the matrices apply from right
// to left; the offsets therefore stay in car units.
std::shared_ptr<Mesh> CarMesh(const Color& body) {
    auto box = Mesh::Box();
    auto wheel = Mesh::Cylinder(0.18f, 0.12f, 12);
    std::vector<Mesh::Part> parts{
        {box, glm::translate(Mat4(1), Vec3(0, 0.28f, 0)) * glm::scale(Mat4(1), {0.7f, 0.3f, 1.3f}),
         body},
        {box,
         glm::translate(Mat4(1), Vec3(0, 0.55f, -0.1f)) * glm::scale(Mat4(1), {0.6f, 0.26f, 0.7f}),
         Color(0.85f, 0.93f, 1.0f, 1)},
    };
    // The quarter turn about Z lays each wheel's axle along X. The centre height equals the wheel
    // radius of 0.18, so the wheels touch y = 0.
    for (float x : {-0.36f, 0.36f})
        for (float z : {-0.42f, 0.42f})
            parts.push_back({wheel,
                             glm::translate(Mat4(1), Vec3(x, 0.18f, z)) *
                                 glm::rotate(Mat4(1), kPi / 2, Vec3(0, 0, 1)),
                             Color(0.15f, 0.15f, 0.17f, 1)});
    return Mesh::Combine(parts, "Car");
}

void Recipe(GameObject& root) {
    auto sky = Material::Create(ShaderKind::Sky, Color::White(), "Sky");
    sky->SetColor("_TopColor", {0.36f, 0.62f, 0.95f, 1});
    sky->SetColor("_BottomColor", {0.97f, 0.86f, 0.74f, 1});
    // A global setting, not part of the object tree, so destroying the root does not undo it.
    RenderSettings::skybox = sky;

    GameObject* cam = Child(root, "Main Camera", {0, 11, -10.5f});
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 52;
    cam->transform()->LookAt({0, 0, 1.2f});

    GameObject* sun = Child(root, "Sun", {0, 10, 0}, {52, -35, 0});
    auto* sunLight = sun->AddComponent<Light>(LightType::Directional);
    sunLight->color = {1, 0.96f, 0.88f, 1};
    sunLight->intensity = 1.15f;

    GameObject* signal = Child(root, "Signal Light", {2.6f, 3.2f, -3.6f}, {90, 0, 0});
    auto* spot = signal->AddComponent<Light>(LightType::Spot);
    spot->color = {0.25f, 1, 0.35f, 1};
    spot->intensity = 2.2f;
    spot->range = 7;
    spot->spotAngle = 55;
    spot->innerSpotAngle = 25;

    // Platform: grass slab, a road through it and white parking bays.
    GameObject* platform = Child(root, "Platform", {0, -0.3f, 0});
    AddMesh(*platform, Mesh::Box({9, 0.6f, 14}), Lit({0.50f, 0.78f, 0.42f, 1}, "Grass"));
    GameObject* road = Child(root, "Road", {0, 0.01f, 0});
    AddMesh(*road, Mesh::Box({1.6f, 0.02f, 14}), Lit({0.34f, 0.36f, 0.40f, 1}, "Asphalt"));
    auto bay = Mesh::Box({1.0f, 0.03f, 0.08f});
    auto paint = Lit({0.96f, 0.96f, 0.92f, 1}, "Paint");
    for (int i = 0; i < 6; ++i) {
        // The x positions run from -3.2 to 3.2, symmetric about the road. The turn about Y makes
        // the 1.0 side run along Z. The stripe's top is at 0.035, above the road's 0.02, so the
        // two stripes at x = -0.64 and 0.64 show on the asphalt.
        GameObject* b = Child(root, "Bay", {-3.2f + 1.28f * float(i), 0.02f, 5.6f}, {0, 90, 0});
        AddMesh(*b, bay, paint);
    }

    GameObject* ring = Child(root, "Ring", {0, 0, 0.6f});
    // The parts carry their own colours, so the material is plain white.
    AddMesh(*ring, RailRing(3.0f), Lit(Color::White(), "Rails"));

    // A train of three going round the ring.
    auto cart = Mesh::Box({0.55f, 0.5f, 1.0f});
    auto red = Lit({0.90f, 0.25f, 0.22f, 1}, "TrainRed");
    auto cream = Lit({0.98f, 0.88f, 0.62f, 1}, "TrainCream");
    for (int i = 0; i < 3; ++i) {
        GameObject* c = Child(*ring, i == 0 ? "Locomotive" : "Cart", {});
        // Phases 200, 176 and 152 with a positive speed put the locomotive in front. At radius 3,
        // 24 degrees is an arc of about 1.26, which leaves a small gap between carts 1.0 long. The
        // orbit replaces the local position given above.
        c->AddComponent<Orbiter>(3.0f, 40.0f, 200.0f - 24.0f * float(i), 0.35f);
        AddMesh(*c, cart, i == 0 ? red : cream);
    }

    // A car shuttling on the road, leaving tyre marks.
    GameObject* car = Child(root, "Car", {0, 0, -5.5f});
    car->AddComponent<Shuttle>(Vec3(0, 0.02f, -5.5f), Vec3(0, 0.02f, 4.8f), 8.0f);
    AddMesh(*car, CarMesh({0.20f, 0.55f, 0.95f, 1}), Lit(Color::White(), "CarPaint"));
    auto tyre = Material::Create(ShaderKind::Unlit, {0.1f, 0.1f, 0.12f, 0.55f}, "TyreMarks");
    tyre->SetRenderMode(RenderMode::Fade);
    for (float x : {-0.36f, 0.36f}) {
        // Placed at the rear wheels of CarMesh, just above the ground. The turn of -90 degrees
        // about X points local Z upward, and with the TransformZ alignment below this lays the
        // trail flat on the road.
        GameObject* mark = Child(*car, x < 0 ? "BLeft" : "BRight", {x, 0.03f, -0.42f}, {-90, 0, 0});
        auto* trail = mark->AddComponent<TrailRenderer>();
        trail->time = 2.5f;
        trail->startWidth = trail->endWidth = 0.12f;
        trail->startColor = Color::White();
        trail->endColor = {1, 1, 1, 0};
        trail->alignment = TrailAlignment::TransformZ;
        trail->material = tyre;
    }

    // A barrier at the queue end that opens and closes.
    GameObject* barrier = Child(root, "Barrier", {1.1f, 0, -3.9f});
    AddMesh(*barrier, Mesh::Box({0.25f, 0.8f, 0.25f}), Lit({0.3f, 0.3f, 0.34f, 1}, "Post"));
    GameObject* arm = Child(*barrier, "Arm", {0, 0.7f, 0});
    // The mesh is shifted by half its length so that the arm swings about its end at the post, not
    // about its middle. With the post at x = 1.1 the closed arm spans -0.9 to 1.1, across the
    // road.
    GameObject* armMesh = Child(*arm, "ArmMesh", {-1.0f, 0, 0});
    auto stripe = Lit({0.95f, 0.3f, 0.25f, 1}, "ArmPaint");
    AddMesh(*armMesh, Mesh::Box({2.0f, 0.12f, 0.12f}), stripe);
    auto open = std::make_shared<AnimationClip>();
    open->name = "Open";
    // The path is looked up below the barrier, which carries the Animator, so it must match the
    // child's name. Each clip starts at the angle where the other ends.
    open->Add("Arm", AnimProperty::LocalEulerAngles, {{0, {0, 0, 0}}, {0.4f, {0, 0, -75}}});
    auto closed = std::make_shared<AnimationClip>();
    closed->name = "Closed";
    closed->Add("Arm", AnimProperty::LocalEulerAngles, {{0, {0, 0, -75}}, {0.4f, {0, 0, 0}}});
    auto ctrl = std::make_shared<AnimatorController>();
    ctrl->AddParameter("IsOpen", AnimParamType::Bool);
    ctrl->AddState("Closed", closed);
    ctrl->AddState("Open", open);
    ctrl->AddTransition({"Closed", "Open", {{"IsOpen", AnimConditionMode::If}}, 0.05f});
    ctrl->AddTransition({"Open", "Closed", {{"IsOpen", AnimConditionMode::IfNot}}, 0.05f});
    barrier->AddComponent<Animator>(ctrl);
    barrier->AddComponent<BarrierToggler>();

    // A spinning coin with sparks, and a glass ball.
    GameObject* coin = Child(root, "Coin", {-2.3f, 0.9f, 0.6f});
    coin->AddComponent<Spinner>(120.0f);
    // The tilt that stands the coin on edge sits on a child, so the Spinner on the parent still
    // turns about the vertical axis.
    GameObject* disc = Child(*coin, "Disc", {}, {0, 0, 90});
    auto gold = Lit({1.0f, 0.78f, 0.15f, 1}, "Gold");
    gold->SetColor("_EmissionColor", {0.35f, 0.22f, 0.0f, 1});
    gold->EnableKeyword("_EMISSION");
    AddMesh(*disc, Mesh::Cylinder(0.45f, 0.1f, 20), gold);
    auto* sparks = coin->AddComponent<ParticleSystem>();
    sparks->looping = true;
    sparks->duration = 2;
    sparks->rateOverTime = 0;
    // With a rate of 0 the sparks come only from this burst, once per 2 s loop. They live at most
    // 1.1 s, so one burst is gone before the next.
    sparks->bursts = {{0.1f, 24}};
    sparks->startSpeed = {2.0f, 3.5f};
    sparks->startLifetime = {0.6f, 1.1f};
    sparks->startSize = {0.12f, 0.22f};
    sparks->gravityModifier = 0.6f;
    sparks->startColor = {1, 0.85f, 0.3f, 1};
    sparks->colorOverLifetime = ColorGradient::FadeOut();
    sparks->endSizeMultiplier = 0.3f;

    GameObject* ball = Child(root, "Glass Ball", {2.4f, 0.8f, 0.6f});
    auto glass = Lit({0.55f, 0.85f, 1.0f, 0.45f}, "Glass");
    // Needed for the colour's alpha of 0.45 to blend with what lies behind the ball.
    glass->SetRenderMode(RenderMode::Fade);
    AddMesh(*ball, Mesh::Sphere(0.7f, 24, 16), glass);
}

}  // namespace

void RegisterRenderTestScene() {
    engine::SceneService::Register("RenderTest", [](engine::Scene&) { BuildRenderTestScene(); });
}

engine::GameObject* BuildRenderTestScene() {
    // The template is made on the spot for this one call and is not registered, so each call
    // builds a separate set of objects.
    return engine::Template("RenderTestScene", Recipe).Instantiate();
}

}  // namespace content
