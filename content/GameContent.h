#pragma once
// Everything the game scene and its templates share: the materials (the signal lamps and the
// parking materials are the controller's own) and the meshes, made once per scene build.
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace content {

struct SceneryBand;

// Where things stand on a platform (root space: deck top at y 0, rings around the origin).
namespace layout {
constexpr float kDeckHalfWidth = 10.0f;
constexpr float kDeckNear = -21.0f;  // queue end
constexpr float kDeckFar = 16.5f;    // beyond the parking rows
constexpr float kRoadHalfWidth = 1.1f;
constexpr float kBarrierZ = -9.3f;
constexpr float kQueueFrontZ = -10.6f;
constexpr float kQueueSpacing = 2.0f;
constexpr int kQueuePlaces = 5;
constexpr float kLaneZ = 11.5f;
constexpr float kLaneHalfWidth = 1.0f;
constexpr float kStallWidth = 1.5f;
constexpr float kStallDepth = 2.4f;
constexpr float kExitEndX = 23.0f;
// Rail top: every train part stands here, 1.01 above the ring centre.
constexpr float kRailTop = 0.14f;
// Scale of a path node: a parking coin sits at (0, 4, 0) scaled 5.25 under node 3, so this
// puts it half a unit over the space at about two thirds of a unit across.
constexpr float kNodeScale = 0.12f;
constexpr float kNextPlatformZ = 58.0f;
}  // namespace layout

struct TrainStyle {
    const char* name;
    const char* tag;  // what the crossing zone reads
    std::shared_ptr<engine::Mesh> headClock, headReverse, headEnd, headEndReverse;
    std::shared_ptr<engine::Mesh> cartClock, cartReverse, cartEnd, cartEndReverse;
};

struct GameContent {
    std::shared_ptr<engine::Material> vertexLit;  // white; the colours are in the vertices
    std::shared_ptr<engine::Material> glow;       // unlit: headlights, lamps that are always on
    std::shared_ptr<engine::Material> greenLight, redLight;
    std::shared_ptr<engine::Material> parkingMaterial, parkingTaken;
    std::shared_ptr<engine::Material> coin;
    std::shared_ptr<engine::Material> sky;

    std::shared_ptr<engine::Mesh> deck, deckNoExit, cliff;
    std::shared_ptr<engine::Mesh> street, streetNoExit;
    std::array<std::shared_ptr<engine::Mesh>, 3> tracks;  // single, double, triple layouts
    std::shared_ptr<engine::Mesh> scenery;                // trees, bushes, the station hut
    std::shared_ptr<engine::Mesh> barrierPost, barrierArm;
    std::shared_ptr<engine::Mesh> signalPost, lamp;
    std::shared_ptr<engine::Mesh> stall, stallNear;  // beyond the lane, and before it
    std::shared_ptr<engine::Mesh> balloon;
    std::shared_ptr<engine::Mesh> coinMesh;
    std::shared_ptr<engine::Mesh> car;
    std::shared_ptr<engine::Mesh> headlight;
    std::shared_ptr<engine::Mesh> cube;
    std::vector<TrainStyle> trains;

    // The signal as the game camera shows it: the lens of the big lamp and the crossing tint.
    std::shared_ptr<engine::Material> signalLens, crossingTint;
    std::shared_ptr<engine::Mesh> lampBoard, lampLens, crossingTintMesh[3];

    // The ground, rock and trees of a level band, built the first time a band is shown.
    struct BandMeshes {
        std::shared_ptr<engine::Mesh> deck, deckNoExit, cliff, scenery;
    };
    std::string firstBand;
    const BandMeshes& Band(const SceneryBand& band) const;

    // Ring radii of each layout, outermost last.
    static std::vector<float> LayoutRadii(int layout);

private:
    mutable std::map<std::string, BandMeshes> bands_;
};

std::shared_ptr<const GameContent> BuildGameContent();

// The x, z of parking space i (0..19), whether it lies beyond the lane, and its entry, middle
// and standing points along z.
struct StallPlace {
    float x;
    float z;
    bool beyondLane;
};
StallPlace Stall(int index);

}  // namespace content
