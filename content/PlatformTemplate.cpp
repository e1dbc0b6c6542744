// The platform a stage is played on. Root space: the deck top at y 0, the rings around the
// origin, the queue toward -z, the parking rows toward +z beyond the rings.
#include <cmath>
#include <string>

#include "base/LookAtCamera.h"
#include "content/CarContent.h"
#include "content/GameContent.h"
#include "content/PhysicsLayers.h"
#include "content/PlatformFlight.h"
#include "content/PlayFeel.h"
#include "content/Templates.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/Animator.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "gameplay/GameLevel.h"
#include "gameplay/RailTrack.h"
#include "gameplay/TracksMovement.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
namespace L = layout;

GameObject* Node(const std::string& name, Transform* parent, const Vec3& local, float yaw = 0) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform()->SetLocalPosition(local);
    go->transform()->SetLocalRotation(engine::EulerDegrees(0, yaw, 0));
    return go;
}

GameObject* Drawn(const std::string& name, Transform* parent, const Vec3& local,
                  const std::shared_ptr<engine::Mesh>& mesh,
                  const std::shared_ptr<engine::Material>& material) {
    GameObject* go = Node(name, parent, local);
    go->AddComponent<engine::MeshRenderer>(mesh, material);
    return go;
}

// Yaw in degrees of a direction in the XZ plane (0 along +z).
float Yaw(const Vec3& from, const Vec3& to) {
    return glm::degrees(std::atan2(to.x - from.x, to.z - from.z));
}

// A path of nodes under its object; each node faces the segment that leaves it, the last one
// the way the car stands.
RailTrack* Path(GameObject* owner, const std::vector<Vec3>& worldPoints, const Vec3& ownerPos) {
    auto* track = owner->AddComponent<RailTrack>();
    for (size_t i = 0; i < worldPoints.size(); ++i) {
        const Vec3& p = worldPoints[i];
        float yaw =
            i + 1 < worldPoints.size() ? Yaw(p, worldPoints[i + 1]) : Yaw(worldPoints[i - 1], p);
        GameObject* n = Node("Node" + std::to_string(i), owner->transform(), p - ownerPos, yaw);
        n->transform()->SetLocalScale(Vec3(L::kNodeScale));
        track->nodes.push_back(n->transform());
    }
    return track;
}

std::shared_ptr<const engine::AnimatorController> BarrierController() {
    static std::shared_ptr<const engine::AnimatorController> controller = [] {
        auto closed = std::make_shared<engine::AnimationClip>();
        closed->name = "Closed";
        closed->Add("Arm", engine::AnimProperty::LocalEulerAngles, {{0, {0, 0, 0}}});
        auto open = std::make_shared<engine::AnimationClip>();
        open->name = "Open";
        open->Add("Arm", engine::AnimProperty::LocalEulerAngles, {{0, {0, 0, 78}}});
        auto ctl = std::make_shared<engine::AnimatorController>();
        ctl->AddParameter("IsOpen", engine::AnimParamType::Bool);
        ctl->AddState("Closed", closed);
        ctl->AddState("Open", open);
        engine::AnimTransition up;
        up.from = "Closed";
        up.to = "Open";
        up.conditions = {{"IsOpen", engine::AnimConditionMode::If, 0}};
        up.duration = 0.22f;
        ctl->AddTransition(up);
        engine::AnimTransition down;
        down.from = "Open";
        down.to = "Closed";
        down.conditions = {{"IsOpen", engine::AnimConditionMode::IfNot, 0}};
        down.duration = 0.3f;
        ctl->AddTransition(down);
        return std::shared_ptr<const engine::AnimatorController>(ctl);
    }();
    return controller;
}

void BuildPlatform(const std::shared_ptr<const GameContent>& shared, GameObject& root) {
    const GameContent& c = *shared;
    auto* level = root.AddComponent<GameLevel>();
    Transform* r = root.transform();

    // The normal variant: everything that stays when the parking area flies away.
    GameObject* original = Node("OriginalPlatform", r, {0, 0, 0});
    level->originalPlatform = original;
    GameObject* body = Node("PlatformBody", original->transform(), {0, GameLevel::kRestHeight, 0});
    level->platform = body;
    GameObject* deck = Drawn("Deck", body->transform(), {0, 0, 0}, c.deck, c.vertexLit);
    level->platfromMeshFilter = deck->GetComponent<engine::MeshRenderer>();
    level->platformNoExitMesh = c.deckNoExit;
    Drawn("Cliff", body->transform(), {0, 0, 0}, c.cliff, c.vertexLit);
    GameObject* street = Drawn("Street", original->transform(), {0, 0, 0}, c.street, c.vertexLit);
    level->streetmMeshFilter = street->GetComponent<engine::MeshRenderer>();
    level->streetNoExitMesh = c.streetNoExit;
    Drawn("Scenery", original->transform(), {0, 0, 0}, c.scenery, c.vertexLit);
    // The ground wreck pieces land on, one for the whole deck (its top 1 cm under the road):
    // wrecks near one another share it rather than stacking floors of their own. Only the
    // pieces meet it (its layer ignores cars, trains, coins and the crossing).
    GameObject* ground = Node("WreckGround", original->transform(),
                              {0, -0.11f, (L::kDeckNear + L::kDeckFar) * 0.5f});
    ground->SetLayer(layers::kGround);
    ground->AddComponent<engine::BoxCollider>()->SetSize(
        {2 * L::kDeckHalfWidth, 0.2f, L::kDeckFar - L::kDeckNear});

    level->singleTrack =
        Drawn("SingleTrack", original->transform(), {0, 0, 0}, c.tracks[0], c.vertexLit);
    level->doubleTrack =
        Drawn("DoubleTrack", original->transform(), {0, 0, 0}, c.tracks[1], c.vertexLit);
    level->tripleTrack =
        Drawn("TripleTrack", original->transform(), {0, 0, 0}, c.tracks[2], c.vertexLit);
    // The crossing decks take the signal's colour, on whichever layout is shown.
    GameObject* layouts[] = {level->singleTrack, level->doubleTrack, level->tripleTrack};
    for (int i = 0; i < 3; ++i)
        Drawn("CrossingTint", layouts[i]->transform(), {0, 0, 0}, c.crossingTintMesh[i],
              c.crossingTint);
    level->doubleTrack->SetActive(false);
    level->tripleTrack->SetActive(false);

    // The barrier: its arm swings up while "IsOpen" holds.
    GameObject* barrier =
        Drawn("Barrier", original->transform(), {-(L::kRoadHalfWidth + 0.45f), 0, L::kBarrierZ},
              c.barrierPost, c.vertexLit);
    Drawn("Arm", barrier->transform(), {0, 0.85f, 0}, c.barrierArm, c.vertexLit);
    level->barricadeAnimator = barrier->AddComponent<engine::Animator>(BarrierController());

    // The signal: two lamps and the spotlight that colours the road at the barrier.
    GameObject* signal =
        Drawn("Signal", original->transform(), {L::kRoadHalfWidth + 0.65f, 0, L::kBarrierZ + 0.4f},
              c.signalPost, c.vertexLit);
    Drawn("RedLamp", signal->transform(), {0, 2.27f, -0.12f}, c.lamp, c.redLight);
    Drawn("GreenLamp", signal->transform(), {0, 1.93f, -0.12f}, c.lamp, c.greenLight);
    // Seen from the game camera, far above, the small lamps are a few pixels: a big one over the
    // post always turns to face it.
    GameObject* big = Node("SignalLamp", signal->transform(), {0, 3.3f, 0});
    big->AddComponent<LookAtCamera>();
    Drawn("Board", big->transform(), {0, 0, 0}, c.lampBoard, c.vertexLit);
    Drawn("Lens", big->transform(), {0, 0, 0}, c.lampLens, c.signalLens);
    const Vec3 spotAt{0, 6.0f, L::kBarrierZ - 4.0f};
    // Hung out of sight above the road, so only its glow on the asphalt shows.
    GameObject* spot = Node("SignalSpot", original->transform(), spotAt);
    spot->transform()->SetLocalRotation(
        engine::LookRotation(Vec3(0, 0, L::kBarrierZ + 2.2f) - spotAt));
    auto* light = spot->AddComponent<engine::Light>(engine::LightType::Spot);
    light->color = engine::Color::Red();
    light->intensity = 2.2f;
    light->range = 14;
    light->spotAngle = 46;
    light->innerSpotAngle = 28;
    level->spotlight = light;

    GameObject* active = Node("ActiveElements", r, {0, 0, 0});
    level->activeElements = active;
    level->middlePos = Node("MiddlePos", r, {0, L::kRailTop - 1.01f, 0})->transform();
    const Vec3 eye{0, 38, -23.5f};
    GameObject* cam = Node("CameraPos", r, eye);
    cam->transform()->SetLocalRotation(engine::LookRotation(Vec3(0, 0, -3.5f) - eye));
    level->cameraPos = cam->transform();
    level->nextLevelPos = Node("NextLevelPos", r, {0, 0, L::kNextPlatformZ})->transform();

    for (int j = 0; j < L::kQueuePlaces; ++j) {
        const float z = L::kQueueFrontZ - L::kQueueSpacing * static_cast<float>(j);
        level->carStartQueuePositions.push_back(
            Node("QueuePlace" + std::to_string(j), r, {0, 0, z})->transform());
    }

    // The parking area: 20 spaces, each with its path from the barrier across the rings.
    GameObject* places = Node("ParkingPlaces", r, {0, 0, 0});
    level->parkingPlaces = places;
    const Vec3 start{0, 0, L::kQueueFrontZ};
    const Vec3 junction{0, 0, L::kLaneZ};
    for (int i = 0; i < 20; ++i) {
        StallPlace s = Stall(i);
        const Vec3 at{s.x, -2.7f, s.z};
        GameObject* space = Drawn("ParkingSpace" + std::to_string(i), places->transform(), at,
                                  s.beyondLane ? c.stall : c.stallNear, c.parkingMaterial);
        // Beyond the lane the car drives on into +z; before it, back toward the rings.
        const float in = s.beyondLane ? 1.0f : -1.0f;
        const float edge = s.z - in * L::kStallDepth * 0.5f;
        std::vector<Vec3> points = {start,
                                    junction,
                                    {s.x, 0, L::kLaneZ},
                                    {s.x, 0, edge + in * 0.4f},
                                    {s.x, 0, edge + in * 1.0f},
                                    {s.x, 0, edge + in * 1.5f}};
        RailTrack* track = Path(space, points, at);
        level->tracks.push_back(track);
        level->parkingSpaces.push_back(space);
    }

    // The exit road: node 0 is replaced by the parking node of the car that leaves.
    GameObject* exit = Node("ExitPath", r, {0, 0, 0});
    level->endPath = Path(exit,
                          {{1.5f, 0, L::kLaneZ + 1.5f},
                           {1.5f, 0, L::kLaneZ},
                           {L::kDeckHalfWidth, 0, L::kLaneZ},
                           {16, 0, L::kLaneZ},
                           {L::kExitEndX, 0, L::kLaneZ}},
                          {0, 0, 0});

    // The flying variant, shown when the displayed level is complete.
    GameObject* flying = Node("FlyingPlatform", r, {0, 0, 0});
    GameObject* flyingRoot = Node("FlyingPlatformRoot", flying->transform(), {0, 0, 0});
    GameObject* flyingBody =
        Node("FlyingBody", flyingRoot->transform(), {0, GameLevel::kRestHeight, 0});
    Drawn("Deck", flyingBody->transform(), {0, 0, 0}, c.deckNoExit, c.vertexLit);
    Drawn("Cliff", flyingBody->transform(), {0, 0, 0}, c.cliff, c.vertexLit);
    Drawn("Street", flyingRoot->transform(), {0, 0, 0}, c.streetNoExit, c.vertexLit);
    Drawn("Scenery", flyingRoot->transform(), {0, 0, 0}, c.scenery, c.vertexLit);
    auto* flight = flying->AddComponent<PlatformFlight>();
    flight->root = flyingRoot->transform();
    flying->SetActive(false);
    level->flyingPlatform = flying;
    level->flyingPlatformRoot = flyingRoot;

    // A balloon drifting round the island on its own loop.
    GameObject* loop = Node("BalloonPath", r, {0, 0, 0});
    std::vector<Vec3> ring;
    for (int i = 0; i < 12; ++i) {
        float a = glm::radians(30.0f * static_cast<float>(i));
        ring.push_back({17 * std::sin(a), 7 + 1.5f * std::sin(a * 2), -2 + 22 * std::cos(a)});
    }
    RailTrack* balloonPath = Path(loop, ring, {0, 0, 0});
    GameObject* balloon = Drawn("Balloon", r, ring.front(), c.balloon, c.vertexLit);
    auto* drift = balloon->AddComponent<TracksMovement>();
    drift->track = balloonPath;
    drift->loopAnimation = true;
    drift->movementSpeed = 3.5f;
    drift->interpolateRotation = true;
    drift->gameCentre = level->middlePos;
    drift->speedCurveOverTime = [](float t) { return 0.8f + 0.4f * std::sin(t * 6.2831853f); };
    level->trains.push_back(drift);

    AddCrossingZone(root);
    root.AddComponent<PlatformLook>()->content = shared;
}

}  // namespace

engine::Template PlatformTemplate(std::shared_ptr<const GameContent> c) {
    return engine::Template("Platform", [c](GameObject& root) { BuildPlatform(c, root); });
}

}  // namespace content
