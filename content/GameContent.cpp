/*
 * Builds in code the meshes, materials and train sets that the game level is drawn with.
 * BuildGameContent first copies the palette into the shared tone object, then lets the helper
 * functions assemble coloured boxes, cylinders, spheres and rings in a MeshKit and bakes each kit
 * into a mesh. Those helpers read tone directly, so the palette has to be in place before the
 * first of them runs. Only the first scenery band is built up front; GameContent::Band makes the
 * meshes of other bands on first request and keeps them by name. LayoutRadii and Stall hold the
 * geometry rules for the track rings and the parking places.
 */
#include "content/GameContent.h"

#include <cmath>
#include <numbers>

#include "content/ContentData.h"
#include "content/MeshKit.h"
#include "gameplay/GameLevel.h"
#include "gameplay/LevelSettings.h"

namespace content {

namespace {

using engine::Color;
using engine::Vec3;
namespace L = layout;

constexpr float kPi = std::numbers::pi_v<float>;

// The named colours of the meshes: bright, a few hues, rails that stand out against the road.
// Taken from the content's palette as each build starts (meshes are made only then, on the main
// thread).
struct Tones {
    Color asphalt = Hex(0x4A5264);
    Color marking = Hex(0xF4F2EA);
    Color hazard = Hex(0xFFC928);
    Color black = Hex(0x2A2A30);
    Color concrete = Hex(0xE2DCCD);
    Color ballast = Hex(0x8E8579);
    Color tie = Hex(0x7A5230);
    Color steel = Hex(0xD4DAE3);
    Color red = Hex(0xE63946);
    Color snow = Hex(0xFAFAF7);
    Color pole = Hex(0x59606E);
    Color glass = Hex(0x2C3E57);
    Color tyre = Hex(0x26262B);
};
// Mutable state shared by the builders below. A band built later through GameContent::Band also
// reads it, so its bridge takes the colours of the latest BuildGameContent call.
Tones tone;
const Color kAsphaltLight = Hex(0x5A6377);
const Color kTrunk = Hex(0x8A5A36);

std::shared_ptr<engine::Material> Lit(const Color& c, const char* name) {
    return engine::Material::Create(engine::ShaderKind::Lit, c, name);
}

// The deck: a grass slab on a soil block, built so that its top is at y 0 in root space while
// the body object rests at its fixed height below.
MeshKit Deck(bool withExit, const SceneryBand& band) {
    const Color grass = band.grass, grassDark = band.grassDark, soil = band.soil;
    // The body rests at kRestHeight, so raising the geometry by the opposite amount cancels that
    // offset: a face at local y lift ends up at y 0 in root space.
    const float lift = -GameLevel::kRestHeight;
    const float len = L::kDeckFar - L::kDeckNear;
    const float mid = (L::kDeckFar + L::kDeckNear) * 0.5f;
    MeshKit k;
    k.Box({L::kDeckHalfWidth * 2, 0.3f, len}, {0, lift - 0.15f, mid}, grass);
    // The grass is 0.3 thick with its top at lift. The soil is 1.1 thick and centred 0.85 lower,
    // so it runs from 0.3 to 1.4 below lift and meets the underside of the grass. It is inset by
    // 0.2 on each side, which leaves the grass overhanging.
    k.Box({L::kDeckHalfWidth * 2 - 0.4f, 1.1f, len - 0.4f}, {0, lift - 0.85f, mid}, soil);
    // A darker grass rim reads as the island's edge from above.
    k.Box({L::kDeckHalfWidth * 2 + 0.2f, 0.12f, 0.3f}, {0, lift - 0.2f, L::kDeckNear}, grassDark);
    // Each rim bar is centred on the deck's edge, so half of its 0.3 width shows outside and half
    // is buried in the slab. Its top stays 0.14 below the grass surface.
    k.Box({L::kDeckHalfWidth * 2 + 0.2f, 0.12f, 0.3f}, {0, lift - 0.2f, L::kDeckFar}, grassDark);
    k.Box({0.3f, 0.12f, len}, {-L::kDeckHalfWidth, lift - 0.2f, mid}, grassDark);
    k.Box({0.3f, 0.12f, len}, {L::kDeckHalfWidth, lift - 0.2f, mid}, grassDark);
    if (withExit) {
        const float from = L::kDeckHalfWidth, to = L::kExitEndX + 0.5f;
        const float w = L::kLaneHalfWidth * 2 + 0.6f;
        // The bridge is 0.35 thick and centred 0.18 down, which puts its top 0.005 below the
        // deck's level, so the exit road laid at y 0 covers it.
        k.Box({to - from, 0.35f, w}, {(from + to) * 0.5f, lift - 0.18f, L::kLaneZ}, tone.concrete);
        for (float side : {-1.0f, 1.0f}) {
            k.Box({to - from, 0.25f, 0.08f},
                  {(from + to) * 0.5f, lift + 0.12f, L::kLaneZ + side * (w * 0.5f - 0.04f)},
                  tone.red);
            for (float x = from + 1; x < to; x += 2)
                k.Box({0.08f, 0.3f, 0.08f}, {x, lift + 0.1f, L::kLaneZ + side * (w * 0.5f - 0.04f)},
                      tone.snow);
        }
        // The pier spans 0.3 to 3.3 below lift. The bridge's underside is at 0.355, so the two
        // overlap slightly and no gap shows between them.
        k.Box({0.6f, 3.0f, 0.6f}, {from + 5, lift - 1.8f, L::kLaneZ}, tone.concrete);
    }
    return k;
}

MeshKit Cliff(const SceneryBand& band) {
    const Color stone = band.rock, stoneDark = band.rockDark;
    const float lift = -GameLevel::kRestHeight;
    const float mid = (L::kDeckFar + L::kDeckNear) * 0.5f;
    MeshKit k;
    // Places one tapered block with its upper face at top, measured from the deck's surface, and
    // its narrow end pointing down. The tops are chosen to sink into what is above: the first
    // block starts at -1.35 while the soil ends at -1.4, and the second starts at -6.6 while the
    // first ends at -6.85.
    auto rock = [&](float x, float z, float sx, float sz, float top, float height, const Color& c,
                    float taper) {
        // Starting at y -0.5 centres the one-unit frustum on the origin, so the flip and the
        // stretch leave it centred and half the height is enough to position it.
        MeshKit r;
        r.Cylinder(0.5f, 1, {0, -0.5f, 0}, c, 7, taper);
        // The unit frustum turned upside down and stretched.
        k.Add(r.Build({}), {x, lift + top - height * 0.5f, z}, c, {180, 0, 0}, {sx, height, sz});
    };
    rock(0, mid, 19.8f, 37.2f, -1.35f, 5.5f, stone, 0.55f);
    rock(0, mid - 2, 11, 22, -6.6f, 4.5f, stoneDark, 0.3f);
    rock(-5, mid + 9, 6, 8, -5.5f, 4, stoneDark, 0.25f);
    rock(5.5f, mid - 11, 5, 7, -5.5f, 3.5f, stone, 0.25f);
    rock(1, mid + 2, 3, 4, -10.5f, 3, stoneDark, 0.1f);
    return k;
}

// Lays dashes along z from z0 and stops before one that would pass z1, so no dash is cut short; a
// span shorter than one dash gives an empty kit. The marks are 0.012 thick and centred at 0.036,
// so they rest exactly on the road's top at 0.03.
MeshKit Dashes(float x, float z0, float z1, float dash, float gap, float width, const Color& c) {
    MeshKit k;
    for (float z = z0; z + dash <= z1; z += dash + gap)
        k.Box({width, 0.012f, dash}, {x, 0.036f, z + dash * 0.5f}, c);
    return k;
}

MeshKit Street(bool withExit) {
    MeshKit k;
    const float roadFrom = L::kDeckNear + 0.6f;
    const float laneBottom = L::kLaneZ - L::kLaneHalfWidth;
    // The central road, from the queue to the lane.
    k.Box({L::kRoadHalfWidth * 2, 0.03f, laneBottom - roadFrom},
          {0, 0.015f, (roadFrom + laneBottom) * 0.5f}, tone.asphalt);
    // The lane along the parking rows, and the exit road on the bridge.
    const float laneEnd = withExit ? L::kExitEndX : 9.2f;
    // The strip runs from x -9.2 to laneEnd, hence the sum as its length and half the difference
    // as its centre. Without an exit laneEnd is 9.2, giving a length of 18.4 centred on 0.
    k.Box({laneEnd + 9.2f, 0.03f, L::kLaneHalfWidth * 2},
          {(laneEnd - 9.2f) * 0.5f, 0.015f, L::kLaneZ}, tone.asphalt);
    // Edge lines and centre dashes.
    for (float side : {-1.0f, 1.0f})
        k.Box({0.07f, 0.012f, L::kBarrierZ - roadFrom},
              {side * (L::kRoadHalfWidth - 0.12f), 0.036f, (roadFrom + L::kBarrierZ) * 0.5f},
              tone.marking);
    k.Merge(Dashes(0, L::kBarrierZ + 0.6f, laneBottom - 0.3f, 0.8f, 0.7f, 0.09f, tone.marking));
    // Dashes only works along z, so the lane's dashes are made around x 0 and then turned by 90
    // degrees and moved to kLaneZ. The z range from -9 to laneEnd - 0.5 becomes their x range.
    MeshKit laneDashes = Dashes(0, -9, laneEnd - 0.5f, 0.8f, 0.7f, 0.09f, tone.marking);
    k.Merge(laneDashes, {0, 0, L::kLaneZ}, 90);
    // Waiting bays of the queue.
    for (int j = 0; j < L::kQueuePlaces; ++j) {
        // The queue extends toward -z from kQueueFrontZ, so each mark lies 0.95 behind its waiting
        // place.
        float z = L::kQueueFrontZ - L::kQueueSpacing * static_cast<float>(j) - 0.95f;
        k.Box({1.6f, 0.012f, 0.08f}, {0, 0.036f, z}, tone.marking);
    }
    // The stop line at the barrier.
    k.Box({L::kRoadHalfWidth * 2 - 0.1f, 0.012f, 0.22f}, {0, 0.036f, L::kBarrierZ + 0.3f},
          tone.marking);
    if (withExit) {
        // Arrows toward the exit.
        for (float x = 11; x < L::kExitEndX - 1; x += 4) {
            k.Box({0.9f, 0.012f, 0.14f}, {x, 0.036f, L::kLaneZ}, tone.marking);
            k.Box({0.5f, 0.012f, 0.12f}, {x + 0.45f, 0.036f, L::kLaneZ + 0.16f}, tone.marking,
                  {0, -40, 0});
            k.Box({0.5f, 0.012f, 0.12f}, {x + 0.45f, 0.036f, L::kLaneZ - 0.16f}, tone.marking,
                  {0, 40, 0});
        }
    } else {
        // A dead end: red and white blocks where the exit would be.
        for (int i = 0; i < 4; ++i)
            k.Box({0.3f, 0.35f, 0.5f},
                  {9.4f, 0.2f, L::kLaneZ - 0.75f + 0.5f * static_cast<float>(i)},
                  i % 2 ? tone.snow : tone.red);
    }
    return k;
}

// A ring of rails on its bed, with ties.
void Rails(MeshKit& k, float r) {
    k.Add(engine::Mesh::Ring(r - 0.42f, r + 0.42f, 0.05f, 96), {0, 0, 0}, tone.ballast);
    // The count is cut to a whole number and the ties are then spread over the full circle, so the
    // spacing is never below 0.42. For a radius of 5 the circumference is about 31.4, which gives
    // 74 ties roughly 0.425 apart.
    const int ties = static_cast<int>(2 * kPi * r / 0.42f);
    for (int i = 0; i < ties; ++i) {
        float a = 360.0f * static_cast<float>(i) / static_cast<float>(ties);
        float rad = glm::radians(a);
        k.Box({0.72f, 0.04f, 0.15f}, {r * std::sin(rad), 0.07f, r * std::cos(rad)}, tone.tie,
              {0, a, 0});
    }
    for (float side : {-0.18f, 0.18f})
        k.Add(engine::Mesh::Ring(r + side - 0.035f, r + side + 0.035f, 0.05f, 96), {0, 0.09f, 0},
              tone.steel);
}

// A crossbuck: the warning sign beside a level crossing.
void Crossbuck(MeshKit& k, float x, float z) {
    k.Cylinder(0.05f, 1.5f, {x, 0, z}, tone.pole, 6);
    k.Box({0.95f, 0.16f, 0.04f}, {x, 1.35f, z}, tone.snow, {0, 0, 35});
    // The second board is shifted by 0.01 so that the faces of the two equally thick boards do not
    // lie in one plane and flicker where they cross.
    k.Box({0.95f, 0.16f, 0.04f}, {x, 1.35f, z - 0.01f}, tone.red, {0, 0, -35});
}

MeshKit Tracks(const std::vector<float>& radii) {
    MeshKit k;
    for (float r : radii) Rails(k, r);
    // Takes the first radius as the innermost ring and the last as the outermost, so the list must
    // be non-empty and in ascending order. The 0.42 is half the width of the ballast bed in Rails
    // and has to change with it.
    const float inner = radii.front() - 0.42f, outer = radii.back() + 0.42f;
    for (float side : {-1.0f, 1.0f}) {
        // The crossing deck over the rails, in concrete, so the crossing stands out of the road.
        k.Box({L::kRoadHalfWidth * 2 + 0.4f, 0.12f, outer - inner + 0.2f},
              {0, 0.06f, side * (inner + outer) * 0.5f}, tone.concrete);
        // Hazard stripes on the approach, and a second set where the car leaves.
        for (float edge : {inner - 0.3f, outer + 0.3f}) {
            for (int i = 0; i < 6; ++i) {
                // Six squares of 0.36 at a pitch of 0.367 cover about 2.2 units from the road's
                // left edge. Neither the count nor the pitch follows kRoadHalfWidth, so a change
                // of road width needs new numbers here.
                float x = -L::kRoadHalfWidth + 0.183f + 0.367f * static_cast<float>(i);
                k.Box({0.36f, 0.014f, 0.36f}, {x, 0.038f, side * edge},
                      i % 2 ? tone.black : tone.hazard);
            }
        }
    }
    // Cars drive toward +z and cross the rings twice: first on the -z side, entering from outside,
    // then on the +z side, leaving from inside. Each sign therefore stands 0.7 ahead of the bed it
    // warns of, the second one within the rings.
    Crossbuck(k, -1.7f, -(outer + 0.7f));
    Crossbuck(k, 1.7f, inner - 0.7f);
    return k;
}

MeshKit Tree(float height, const Color& leaf, const Color& trunk) {
    MeshKit k;
    k.Cylinder(0.11f, height * 0.3f, {0, 0, 0}, trunk, 6);
    // The parts overlap so that no gap shows at any height: the trunk ends at 0.3 of the height,
    // the lower crown covers 0.25 to 0.7 and the upper one 0.55 to 0.95. A tree of height 2 is
    // thus 1.9 tall.
    k.Cylinder(height * 0.28f, height * 0.45f, {0, height * 0.25f, 0}, leaf, 7, 0.35f);
    k.Cylinder(height * 0.2f, height * 0.4f, {0, height * 0.55f, 0}, leaf, 7, 0.1f);
    return k;
}

MeshKit Bush(float size, const Color& c) {
    MeshKit k;
    // The centre is lower than the radius, so the ball sinks into the ground by 0.4 of its size
    // and the bush does not seem to balance on a point.
    k.Sphere(size, {0, size * 0.6f, 0}, c, 7, 5);
    k.Sphere(size * 0.7f, {size * 0.8f, size * 0.45f, 0.1f}, c, 7, 5);
    return k;
}

MeshKit Scenery(const SceneryBand& band) {
    const Color leaf = band.leaf, leafLight = band.leafLight;
    MeshKit k;
    struct Spot {
        // The third number is the full height for a tree but the main ball's radius for a bush.
        // The coordinates are plain numbers, not derived from the layout constants, so moving the
        // road, rings or lane means checking them by hand.
        float x, z, h;
        bool light;
    };
    const Spot trees[] = {
        {-8.6f, -19.5f, 2.2f, false}, {-8.9f, -15.8f, 1.8f, true}, {-8.4f, -12.3f, 2.4f, false},
        {-8.8f, -7.8f, 2.0f, true},   {-9.0f, -3.0f, 2.3f, false}, {-8.7f, 1.5f, 1.9f, true},
        {-9.1f, 5.5f, 2.1f, false},   {8.7f, -19.0f, 2.0f, true},  {8.5f, -15.0f, 2.4f, false},
        {8.9f, -11.2f, 1.8f, true},   {8.6f, -6.5f, 2.2f, false},  {9.0f, -2.0f, 2.0f, true},
        {8.8f, 2.8f, 2.3f, false},    {8.6f, 6.8f, 1.9f, true},    {-5.6f, -18.2f, 1.7f, true},
        {5.9f, -17.0f, 1.6f, false},  {-9.0f, 15.5f, 1.6f, true},  {9.1f, 15.6f, 1.7f, false},
        {-2.6f, 2.3f, 1.5f, true},    {2.9f, -2.2f, 1.6f, false}};
    for (const Spot& t : trees)
        k.Merge(Tree(t.h, t.light ? leafLight : leaf, band.trunk), {t.x, 0, t.z});
    const Spot bushes[] = {{-4.0f, -15.0f, 0.45f, true},  {4.2f, -13.2f, 0.4f, false},
                           {-3.2f, -19.8f, 0.35f, false}, {3.4f, -20.0f, 0.4f, true},
                           {2.6f, 1.8f, 0.35f, true},     {-2.8f, -1.9f, 0.4f, false},
                           {-7.5f, 9.0f, 0.35f, true},    {7.6f, 9.2f, 0.35f, false}};
    for (const Spot& b : bushes) k.Merge(Bush(b.h, b.light ? leafLight : leaf), {b.x, 0, b.z});
    // Flower patches along the queue.
    const std::vector<Color>& flowers = band.flowers;
    // Even steps go left of the road and odd ones right, pushed outward by 0, 0.35 or 0.7. For i =
    // 5, x is 2.1 + 0.7 = 2.8 and z is -14. A band without flowers skips the loop, which also
    // keeps the modulo below from dividing by zero.
    for (int i = 0; i < 16 && !flowers.empty(); ++i) {
        float z = -19.5f + 1.1f * static_cast<float>(i);
        float x =
            (i % 2 ? 2.1f : -2.1f) + static_cast<float>(i % 3) * 0.35f * (i % 2 ? 1.0f : -1.0f);
        k.Box({0.18f, 0.18f, 0.18f}, {x, 0.09f, z},
              flowers[static_cast<size_t>(i) % flowers.size()],
              {0, 20.0f * static_cast<float>(i), 0});
    }
    // A little station hut inside the rings, by the road.
    k.Box({1.5f, 1.0f, 1.2f}, {-3.0f, 0.5f, -0.2f}, Hex(0xF4E1C1));
    k.Box({1.8f, 0.15f, 1.5f}, {-3.0f, 1.07f, -0.2f}, tone.red, {0, 0, 0});
    k.Box({1.2f, 0.35f, 1.0f}, {-3.0f, 1.3f, -0.2f}, tone.red);
    // The hut's front wall is at z -0.8. Door and window are 0.05 thick and centred at -0.83, so
    // they sit just in front of it, facing the queue, and are not swallowed by the wall.
    k.Box({0.35f, 0.6f, 0.05f}, {-2.6f, 0.3f, -0.83f}, Hex(0x7A4E2D));
    k.Box({0.35f, 0.3f, 0.05f}, {-3.4f, 0.6f, -0.83f}, Hex(0x9AD1F0));
    return k;
}

// farEnd: +1 when the stall's closed end lies toward +z (beyond the lane), -1 otherwise.
MeshKit StallPad(float farEnd) {
    // Built around the space object, which stands 2.7 below the ground (parked cars sit at
    // local height 2.7 in it). Only the spaces a stage opens are shown, each as its own pad.
    const float y = 2.7f;
    const float w = L::kStallWidth, d = L::kStallDepth;
    MeshKit k;
    k.Box({w, 0.03f, d}, {0, y + 0.015f, 0}, Hex(0x7C88A3));
    // Side lines and the end line away from the lane; the lane side stays open.
    for (float side : {-1.0f, 1.0f})
        k.Box({0.1f, 0.012f, d}, {side * (w * 0.5f - 0.05f), y + 0.036f, 0}, tone.snow);
    // Taking half the line's width off the half depth keeps its outer edge flush with the pad;
    // farEnd only flips the sign and so selects the end.
    k.Box({w, 0.012f, 0.1f}, {0, y + 0.036f, farEnd * (d * 0.5f - 0.05f)}, tone.snow);
    k.Box({0.5f, 0.1f, 0.14f}, {0, y + 0.05f, farEnd * (d * 0.5f - 0.3f)}, Hex(0xFFC928));
    return k;
}

MeshKit CarModel(const Color& body) {
    MeshKit k;
    k.Box({0.78f, 0.32f, 1.45f}, {0, 0.32f, 0}, body);
    k.Box({0.66f, 0.3f, 0.78f}, {0, 0.62f, -0.1f}, tone.glass);
    k.Box({0.7f, 0.06f, 0.82f}, {0, 0.79f, -0.1f}, body);
    // The wheels are cylinders turned onto their side so that the axle runs along x. Their centre
    // height equals their radius of 0.16, which puts the bottom of the tyres at local y 0. The
    // car's front is +z, where the pale lamps are.
    for (float x : {-0.4f, 0.4f})
        for (float z : {-0.48f, 0.48f})
            k.Add(engine::Mesh::Cylinder(0.16f, 0.14f, 10), {x, 0.16f, z}, tone.tyre, {0, 0, 90});
    k.Box({0.16f, 0.08f, 0.04f}, {-0.25f, 0.36f, 0.73f}, Hex(0xFFF3B0));
    k.Box({0.16f, 0.08f, 0.04f}, {0.25f, 0.36f, 0.73f}, Hex(0xFFF3B0));
    k.Box({0.16f, 0.07f, 0.04f}, {-0.25f, 0.36f, -0.73f}, tone.red);
    k.Box({0.16f, 0.07f, 0.04f}, {0.25f, 0.36f, -0.73f}, tone.red);
    return k;
}

// Wheels and frame shared by every train part; length along z.
void Bogies(MeshKit& k, float length) {
    // Stays 0.1 shorter than the part. The wheels follow the length too: a 1.5 long locomotive
    // gets a 1.4 frame and axles at about -0.5 and 0.5, with the wheels touching local y 0.
    k.Box({0.5f, 0.12f, length - 0.1f}, {0, 0.2f, 0}, tone.black);
    for (float z : {-length * 0.33f, length * 0.33f})
        for (float x : {-0.22f, 0.22f})
            k.Add(engine::Mesh::Cylinder(0.12f, 0.07f, 10), {x, 0.12f, z}, Hex(0x3A3A42),
                  {0, 0, 90});
}

// Filled by position in BuildGameContent, so the order of the fields matters. The freight flag
// selects different body shapes in Locomotive and Cart, not just other colours.
struct Colours {
    Color loco, locoTrim, cart, cartTrim, roof;
    bool freight;
};

// outward: -1 when the outside of the ring is the part's -x side (running clockwise), +1 when
// reversed. The livery stripe and the number plates face outward, toward the player.
// end: the variant that closes a train (a locomotive pushing from behind shows red lamps at its
// rear as well).
std::shared_ptr<engine::Mesh> Locomotive(const Colours& c, float outward, bool end,
                                         const char* name) {
    MeshKit k;
    if (end) {
        k.Box({0.12f, 0.12f, 0.05f}, {-0.2f, 0.5f, -0.76f}, Hex(0xFF2A2A));
        k.Box({0.12f, 0.12f, 0.05f}, {0.2f, 0.5f, -0.76f}, Hex(0xFF2A2A));
    }
    Bogies(k, 1.5f);
    if (c.freight) {
        k.Box({0.56f, 0.5f, 1.0f}, {0, 0.52f, 0.2f}, c.loco);
        k.Box({0.6f, 0.7f, 0.45f}, {0, 0.62f, -0.5f}, c.loco);
        k.Box({0.64f, 0.06f, 0.5f}, {0, 1.0f, -0.5f}, c.roof);
        // Places five bars, from -0.15 to 0.65. The limit of 0.7 lies well between the last bar
        // and the next step at 0.85, so rounding in the float counter cannot change their number.
        for (float z = -0.15f; z < 0.7f; z += 0.2f)
            k.Box({0.58f, 0.05f, 0.05f}, {0, 0.79f, z}, c.locoTrim);
        k.Box({0.05f, 0.12f, 1.4f}, {outward * 0.3f, 0.42f, 0}, c.locoTrim);
    } else {
        // Turned to lie along z, this body reaches from -0.28 to 0.72 and so enters the cab, whose
        // front is at -0.23, by 0.05.
        k.Add(engine::Mesh::Cylinder(0.27f, 1.0f, 12), {0, 0.55f, 0.22f}, c.loco, {90, 0, 0});
        k.Box({0.6f, 0.72f, 0.5f}, {0, 0.62f, -0.48f}, c.loco);
        k.Box({0.66f, 0.07f, 0.56f}, {0, 1.0f, -0.48f}, c.roof);
        k.Cylinder(0.08f, 0.28f, {0, 0.78f, 0.5f}, tone.black, 8);
        k.Box({0.62f, 0.08f, 1.46f}, {0, 0.3f, 0}, c.locoTrim);
        k.Box({0.05f, 0.1f, 1.0f}, {outward * 0.28f, 0.6f, 0.2f}, c.locoTrim);
    }
    k.Box({0.04f, 0.22f, 0.22f}, {outward * 0.31f, 0.72f, -0.48f}, tone.glass);
    k.Box({0.22f, 0.16f, 0.04f}, {0, 0.72f, -0.23f}, tone.glass);
    k.Box({0.16f, 0.12f, 0.05f}, {0, 0.5f, 0.75f}, Hex(0xFFF6C2));
    k.Box({0.5f, 0.12f, 0.08f}, {0, 0.2f, 0.78f}, tone.red, {20, 0, 0});
    return k.Build(name);
}

std::shared_ptr<engine::Mesh> Cart(const Colours& c, float outward, bool end, const char* name) {
    MeshKit k;
    Bogies(k, 1.4f);
    k.Box({0.58f, 0.56f, 1.28f}, {0, 0.56f, 0}, c.cart);
    k.Box({0.64f, 0.06f, 1.34f}, {0, 0.87f, 0}, c.roof);
    if (c.freight) {
        for (float z = -0.5f; z <= 0.51f; z += 0.25f)
            k.Box({0.6f, 0.5f, 0.04f}, {0, 0.56f, z}, c.cartTrim);
        k.Box({0.04f, 0.36f, 0.45f}, {outward * 0.3f, 0.54f, 0}, c.cartTrim);
    } else {
        for (float z = -0.4f; z <= 0.41f; z += 0.27f)
            for (float side : {-1.0f, 1.0f})
                k.Box({0.04f, 0.16f, 0.18f}, {side * 0.3f, 0.65f, z}, tone.glass);
        k.Box({0.04f, 0.07f, 1.2f}, {outward * 0.3f, 0.45f, 0}, c.cartTrim);
    }
    if (end) {
        // The last cart: a lookout on the roof and a red tail lamp at the back.
        k.Box({0.36f, 0.2f, 0.4f}, {0, 1.0f, -0.3f}, c.cartTrim);
        k.Box({0.4f, 0.05f, 0.44f}, {0, 1.12f, -0.3f}, c.roof);
        // The cart's rear wall is at z -0.64, so the lamps are half set into it and stick out by
        // about 0.045.
        k.Box({0.12f, 0.12f, 0.05f}, {-0.18f, 0.62f, -0.66f}, Hex(0xFF2A2A));
        k.Box({0.12f, 0.12f, 0.05f}, {0.18f, 0.62f, -0.66f}, Hex(0xFF2A2A));
    }
    return k.Build(name);
}

// Makes eight meshes, one for each combination of locomotive or cart, running direction, and
// ordinary or closing variant. The outward side is baked into the geometry, which is why a
// reversed train needs meshes of its own.
TrainStyle Style(const char* name, const char* tag, const Colours& c) {
    TrainStyle s{name, tag, {}, {}, {}, {}, {}, {}, {}, {}};
    s.headClock = Locomotive(c, -1, false, "head-clock");
    s.headReverse = Locomotive(c, 1, false, "head-reverse");
    s.headEnd = Locomotive(c, -1, true, "head-end");
    s.headEndReverse = Locomotive(c, 1, true, "head-end-reverse");
    s.cartClock = Cart(c, -1, false, "cart-clock");
    s.cartReverse = Cart(c, 1, false, "cart-reverse");
    s.cartEnd = Cart(c, -1, true, "cart-end");
    s.cartEndReverse = Cart(c, 1, true, "cart-end-reverse");
    return s;
}

}  // namespace

// 0 gives one ring, 1 gives two and any other value gives three. Tracks and the crossing tint read
// the first entry as the inner ring and the last as the outer, so the order of each list matters.
std::vector<float> GameContent::LayoutRadii(int layout) {
    switch (layout) {
        case 0:
            return {LevelSettings::kSingleRadius};
        case 1:
            return {LevelSettings::kSingleRadius, LevelSettings::kDoubleRadius};
        default:
            return {LevelSettings::kTripleRadius, LevelSettings::kSingleRadius,
                    LevelSettings::kDoubleRadius};
    }
}

StallPlace Stall(int index) {
    // Indices run in groups of four: left and right beyond the lane, then left and right before
    // it, each later group 1.5 further out. Index 0 gives x -0.75 beyond the lane, index 2 gives
    // -1.95 on the near side, and index 5 gives pair 2, k 1 and x 2.25 beyond.
    const int pair = index / 2;
    const float side = index % 2 == 0 ? -1.0f : 1.0f;
    const bool beyond = pair % 2 == 0;
    const int k = pair / 2;
    // The near row starts further from the middle because the central road joins the lane on that
    // side around x 0.
    const float x =
        beyond ? 0.75f + 1.5f * static_cast<float>(k) : 1.95f + 1.5f * static_cast<float>(k);
    // The centre lies half a stall's depth past the lane's edge, so the open side touches the
    // lane. Where beyond is true the closed end is toward +z, which matches a pad built with
    // farEnd +1.
    const float z = beyond ? L::kLaneZ + L::kLaneHalfWidth + L::kStallDepth * 0.5f
                           : L::kLaneZ - L::kLaneHalfWidth - L::kStallDepth * 0.5f;
    return {side * x, z, beyond};
}

// The name alone is the key: two bands with the same name share the meshes of whichever was asked
// for first. Although const, the call may build meshes and add to bands_, and it does no locking.
const GameContent::BandMeshes& GameContent::Band(const SceneryBand& band) const {
    auto it = bands_.find(band.name);
    if (it != bands_.end()) return it->second;
    // The first band already has its meshes from BuildGameContent, so they are shared rather than
    // built again. The order of the four values must match the fields of BandMeshes, here and
    // below.
    if (band.name == firstBand) return bands_[band.name] = {deck, deckNoExit, cliff, scenery};
    BandMeshes m{Deck(true, band).Build("deck-" + band.name),
                 Deck(false, band).Build("deck-no-exit-" + band.name),
                 Cliff(band).Build("cliff-" + band.name),
                 Scenery(band).Build("scenery-" + band.name)};
    return bands_[band.name] = std::move(m);
}

std::shared_ptr<const GameContent> BuildGameContent() {
    // Has to stay ahead of all mesh building: colours are baked into the meshes, so a tone changed
    // afterwards would not reach those already built. The trains at the end read tone as well.
    for (auto [field, name] : {std::pair{&tone.asphalt, "asphalt"},
                               {&tone.marking, "marking"},
                               {&tone.hazard, "hazard"},
                               {&tone.black, "black"},
                               {&tone.concrete, "concrete"},
                               {&tone.ballast, "ballast"},
                               {&tone.tie, "tie"},
                               {&tone.steel, "steel"},
                               {&tone.red, "red"},
                               {&tone.snow, "snow"},
                               {&tone.pole, "pole"},
                               {&tone.glass, "glass"},
                               {&tone.tyre, "tyre"}})
        *field = Content().Color(name);
    auto c = std::make_shared<GameContent>();
    c->vertexLit = Lit(Color::White(), "vertex-lit");
    c->glow = engine::Material::Create(engine::ShaderKind::Unlit, Color::White(), "glow");
    c->greenLight = Lit(Hex(0x1F5B2E), "signal-green");
    c->greenLight->SetColor("_EmissionColor", Content().Color("signalGreen"));
    c->redLight = Lit(Hex(0x5B1F22), "signal-red");
    c->redLight->SetColor("_EmissionColor", Content().Color("signalRed"));
    c->parkingMaterial = Lit(Color::White(), "parking-free");
    c->parkingTaken = Lit(Hex(0x8CF29B), "parking-taken");
    c->coin = Lit(Hex(0xFFD166), "coin");
    c->coin->SetColor("_EmissionColor", Hex(0x6B4A00));
    // The keyword is enabled here for the coin only; the two signal materials get just their
    // emission colour in this function.
    c->coin->EnableKeyword("_EMISSION");
    c->sky = engine::Material::Create(engine::ShaderKind::Sky, Color::White(), "sky");
    c->sky->SetColor("_TopColor", Hex(0x5BB4F5));
    c->sky->SetColor("_BottomColor", Hex(0xDDF3FF));

    const SceneryBand& first = Content().BandFor(1);
    c->deck = Deck(true, first).Build("deck");
    c->deckNoExit = Deck(false, first).Build("deck-no-exit");
    c->cliff = Cliff(first).Build("cliff");
    c->street = Street(true).Build("street");
    c->streetNoExit = Street(false).Build("street-no-exit");
    // The index is the layout number given to LayoutRadii, so tracks and crossingTintMesh must be
    // read with that same number.
    for (int i = 0; i < 3; ++i)
        c->tracks[static_cast<size_t>(i)] = Tracks(GameContent::LayoutRadii(i)).Build("tracks");
    c->scenery = Scenery(first).Build("scenery");
    // Band compares against this name to find the meshes just built, so it must name the band they
    // were made from.
    c->firstBand = first.name;

    MeshKit post;
    post.Box({0.3f, 0.12f, 0.3f}, {0, 0.06f, 0}, tone.pole);
    post.Box({0.2f, 1.0f, 0.2f}, {0, 0.5f, 0}, tone.snow);
    post.Box({0.22f, 0.18f, 0.22f}, {0, 0.8f, 0}, tone.red);
    c->barrierPost = post.Build("barrier-post");
    MeshKit arm;
    const float armLength = L::kRoadHalfWidth * 2 + 0.9f;
    for (int i = 0; i < 8; ++i) {
        // The eight stripes fill the arm from local x 0 to armLength, each centred half a segment
        // in. The origin is therefore at the post end, with the short block on its other side.
        float seg = armLength / 8;
        arm.Box({seg, 0.12f, 0.1f}, {seg * (static_cast<float>(i) + 0.5f), 0, 0},
                i % 2 ? tone.snow : tone.red);
    }
    arm.Box({0.35f, 0.22f, 0.16f}, {-0.25f, 0, 0}, tone.pole);
    arm.Box({0.1f, 0.1f, 0.12f}, {armLength - 0.05f, 0, 0}, Hex(0xFF4040));
    c->barrierArm = arm.Build("barrier-arm");

    MeshKit signal;
    signal.Cylinder(0.07f, 2.0f, {0, 0, 0}, tone.pole, 8);
    signal.Box({0.36f, 0.78f, 0.22f}, {0, 2.1f, 0}, tone.black);
    signal.Box({0.3f, 0.05f, 0.18f}, {0, 2.4f, -0.15f}, tone.black);
    signal.Box({0.3f, 0.05f, 0.18f}, {0, 2.06f, -0.15f}, tone.black);
    c->signalPost = signal.Build("signal-post");
    c->lamp = engine::Mesh::Sphere(0.13f, 10, 7);
    // The big lamp: a dark board with a light rim, and the lens in front of it, both turned to
    // face along the billboard's forward axis.
    MeshKit board;
    board.Add(engine::Mesh::Cylinder(0.98f, 0.08f, 28), {0, 0, 0.02f}, tone.snow, {90, 0, 0});
    // Turned to face along z, the black disc reaches z -0.05 while the larger pale one behind
    // stops at -0.02. That leaves a pale rim 0.1 wide, and the lens starts right at -0.05, in
    // front of the board.
    board.Add(engine::Mesh::Cylinder(0.88f, 0.1f, 28), {0, 0, 0}, tone.black, {90, 0, 0});
    c->lampBoard = board.Build("lamp-board");
    MeshKit lens;
    // White, because the lens takes its colour from the signalLens material, which starts out red.
    lens.Add(engine::Mesh::Cylinder(0.66f, 0.06f, 28), {0, 0, -0.08f}, Color::White(), {90, 0, 0});
    c->lampLens = lens.Build("lamp-lens");
    c->signalLens = engine::Material::Create(engine::ShaderKind::Unlit,
                                             Content().Color("signalRed"), "signal-lens");
    // Over the crossing decks of each layout, just above them, tinted with the signal.
    for (int i = 0; i < 3; ++i) {
        const std::vector<float> radii = GameContent::LayoutRadii(i);
        // The same extent as the crossing deck in Tracks; the two must be changed together. The
        // sheet's underside is at 0.123 and the deck's top at 0.12, and that small gap keeps the
        // surfaces from flickering.
        const float inner = radii.front() - 0.42f, outer = radii.back() + 0.42f;
        MeshKit tint;
        for (float side : {-1.0f, 1.0f})
            tint.Box({L::kRoadHalfWidth * 2 + 0.4f, 0.01f, outer - inner + 0.2f},
                     {0, 0.128f, side * (inner + outer) * 0.5f}, Color::White());
        c->crossingTintMesh[i] = tint.Build("crossing-tint");
    }
    c->crossingTint = engine::Material::Create(engine::ShaderKind::Unlit,
                                               Color(1, 0.23f, 0.23f, 0.42f), "crossing-tint");
    // The colour's alpha of 0.42 needs a blended mode; drawn opaque, the sheet would hide the
    // concrete.
    c->crossingTint->SetRenderMode(engine::RenderMode::Fade);

    c->stall = StallPad(1).Build("stall");
    c->stallNear = StallPad(-1).Build("stall-near");

    MeshKit balloon;
    balloon.Sphere(1.1f, {0, 1.6f, 0}, Hex(0xFF7A59), 10, 8);
    balloon.Box({0.12f, 0.9f, 0.12f}, {0, 0.55f, 0}, kTrunk);
    balloon.Box({0.5f, 0.35f, 0.5f}, {0, 0.15f, 0}, Hex(0xC8A070));
    // Slightly wider than the balloon's diameter of 2.2, so the band's ends show at both sides.
    balloon.Box({2.25f, 0.25f, 0.3f}, {0, 1.6f, 0}, Hex(0xFFE08A));
    c->balloon = balloon.Build("balloon");

    MeshKit coin;
    // The disc, the inner disc and the bar are 0.09, 0.11 and 0.13 thick around one centre, so
    // each stands 0.01 proud of the one before on both faces and the coin looks the same from
    // either side.
    coin.Add(engine::Mesh::Cylinder(0.34f, 0.09f, 16), {0, 0.55f, 0}, Hex(0xF5A623), {90, 0, 0});
    coin.Add(engine::Mesh::Cylinder(0.26f, 0.11f, 16), {0, 0.55f, 0}, Hex(0xFFE27A), {90, 0, 0});
    coin.Box({0.08f, 0.26f, 0.13f}, {0, 0.55f, 0}, Hex(0xF5A623));
    c->coinMesh = coin.Build("coin");

    c->car = CarModel(Hex(0x2EC4B6)).Build("car");
    c->headlight = engine::Mesh::Sphere(0.06f, 6, 4);
    c->cube = engine::Mesh::Box({1, 1, 1});

    // The five colours are locomotive, its trim, cart, its trim and roof, followed by the freight
    // flag. Only the last set has that flag on, and it also carries a different tag from the other
    // two.
    c->trains.push_back(
        Style("Express", "Train",
              {tone.red, Hex(0xF1FAEE), Hex(0xF6F1E4), tone.red, Hex(0x6B7280), false}));
    c->trains.push_back(
        Style("Coastal", "Train",
              {Hex(0x1D7FD1), tone.snow, tone.snow, Hex(0x2FB8E0), Hex(0x37506B), false}));
    c->trains.push_back(
        Style("Freight", "HardTrain",
              {Hex(0xFFB703), tone.black, Hex(0xFB8500), Hex(0xC75F00), Hex(0x5C4033), true}));
    return c;
}

}  // namespace content
