/*
 * Paints the icons in code, without source images. Shape functions give a signed distance for a
 * point, a Layer pairs such a distance with a colour, and Draw blends a list of layers, bottom
 * first, into straight-alpha RGBA pixels. Vignette and Star skip the layers and fill their pixels
 * themselves. PaintAll gathers the interface pictures, while AppIcon is painted only when called
 * on its own. Coordinates are pixels with y pointing down, so a negative angle lies above the
 * centre.
 */
#include "tools/icons/IconArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

#include "engine/core/Math.h"

namespace iconart {

namespace {

// The shapes use literal coordinates around the centre 64, so another size here would crop them or
// leave a margin, not scale them.
constexpr int kSize = 128;
constexpr float kPi = std::numbers::pi_v<float>;

// A signed distance in pixels (negative inside) for a point of the icon, and its colour.
struct Layer {
    // Has to be in real pixels near the edge, because Draw turns it straight into coverage; a
    // shape evaluated in scaled coordinates must multiply its result back.
    std::function<float(float, float)> distance;
    engine::Color color;
};

// hw and hh are half the width and height with the rounding included, and r is the corner radius.
// With centre 64, half size 62 and r 26, the point (126, 64) gives dx 26 and dy -36, so 26 + 0 -
// 26 = 0: exactly on the edge.
float Box(float x, float y, float cx, float cy, float hw, float hh, float r = 0) {
    float dx = std::abs(x - cx) - hw + r, dy = std::abs(y - cy) - hh + r;
    float outside = std::hypot(std::max(dx, 0.0f), std::max(dy, 0.0f));
    return outside + std::min(std::max(dx, dy), 0.0f) - r;
}
float Disc(float x, float y, float cx, float cy, float r) {
    return std::hypot(x - cx, y - cy) - r;
}
// w is half the stroke: r 26 with w 4 covers the radii from 22 to 30.
float Ring(float x, float y, float cx, float cy, float r, float w) {
    return std::abs(std::hypot(x - cx, y - cy) - r) - w;
}
float Segment(float x, float y, float ax, float ay, float bx, float by, float w) {
    float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // The nearest point on the line, held between the two ends, which makes the ends round. The
    // ends must differ, or this divides by zero.
    float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * t, py - dy * t) - w;
}
// Convex polygon, points in clockwise screen order.
float Polygon(float x, float y, const std::vector<engine::Vec2>& p) {
    // The largest distance to any edge's line, so a point is inside only when it is behind all of
    // them. Past a corner this is less than the true distance, which keeps the corners pointed
    // when a caller grows the shape.
    float d = -1e9f;
    for (size_t i = 0; i < p.size(); ++i) {
        engine::Vec2 a = p[i], b = p[(i + 1) % p.size()];
        // Points outward only for clockwise points with y down; the reverse order would leave no
        // inside at all. Two equal neighbouring points have no direction to normalize.
        engine::Vec2 n = glm::normalize(engine::Vec2(b.y - a.y, a.x - b.x));
        d = std::max(d, glm::dot(engine::Vec2(x, y) - a, n));
    }
    return d;
}

Picture Draw(const char* name, const std::vector<Layer>& layers) {
    std::vector<uint8_t> px(kSize * kSize * 4, 0);
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            engine::Color out{0, 0, 0, 0};
            for (const Layer& l : layers) {
                // Samples the pixel's centre: a distance of 0 gives half coverage, -0.5 or less
                // full and 0.5 or more none, which makes a soft edge one pixel wide.
                float cover = std::clamp(
                    0.5f - l.distance(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f),
                    0.0f, 1.0f);
                float a = cover * l.color.a;
                // Straight alpha "over".
                float na = a + out.a * (1 - a);
                // Skips the division where nothing has been painted yet. Dividing by na keeps the
                // colour free of alpha: half-covered white over a clear pixel stays white at alpha
                // 0.5 and does not turn grey.
                if (na > 0) {
                    out.r = (l.color.r * a + out.r * out.a * (1 - a)) / na;
                    out.g = (l.color.g * a + out.g * out.a * (1 - a)) / na;
                    out.b = (l.color.b * a + out.b * out.a * (1 - a)) / na;
                }
                out.a = na;
            }
            uint8_t* p = &px[static_cast<size_t>(y * kSize + x) * 4];
            p[0] = static_cast<uint8_t>(std::lround(out.r * 255));
            p[1] = static_cast<uint8_t>(std::lround(out.g * 255));
            p[2] = static_cast<uint8_t>(std::lround(out.b * 255));
            p[3] = static_cast<uint8_t>(std::lround(out.a * 255));
        }
    }
    return {name, kSize, kSize, std::move(px)};
}

const engine::Color kWhite = engine::Color::White();

// Draws both states: on selects the plate's colour, the sound waves or the cross, and the
// picture's name.
Picture Speaker(bool on) {
    std::vector<Layer> l;
    // A round plate: the sound control is the picture itself.
    l.push_back({[](float x, float y) { return Disc(x, y, 64, 64, 62); },
                 on ? engine::Color(0.23f, 0.53f, 1.0f, 1) : engine::Color(0.45f, 0.5f, 0.6f, 1)});
    // The speaker is drawn at 70 % around the centre, inside the plate.
    auto in = [](float v) { return 64 + (v - 64) / 0.7f; };
    // in() maps a plate point to the full-size drawing, so x = 78 reads the shape at 84. Distances
    // there are 1/0.7 times too long, and the factor 0.7 brings them back to pixels so that the
    // edge stays one pixel soft.
    l.push_back(
        {[in](float x, float y) { return Box(in(x), in(y), 40, 64, 12, 14, 3) * 0.7f; }, kWhite});
    l.push_back({[in](float x, float y) {
                     return Polygon(in(x), in(y), {{44, 50}, {70, 28}, {70, 100}, {44, 78}}) * 0.7f;
                 },
                 kWhite});
    if (on) {
        auto arc = [in](float r) {
            return [in, r](float x, float y) {
                float d = Ring(in(x), in(y), 66, 64, r, 4);
                // Only the right-hand side of the ring.
                float side = 74 - in(x);
                // Taking the larger distance intersects the shapes: side is positive left of x =
                // 74, which cuts that part of the ring away.
                return std::max(d, side) * 0.7f;
            };
        };
        l.push_back({arc(20), kWhite});
        l.push_back({arc(34), kWhite});
    } else {
        l.push_back(
            {[in](float x, float y) { return Segment(in(x), in(y), 80, 48, 108, 80, 5) * 0.7f; },
             kWhite});
        l.push_back(
            {[in](float x, float y) { return Segment(in(x), in(y), 108, 48, 80, 80, 5) * 0.7f; },
             kWhite});
    }
    return Draw(on ? "sound-on" : "sound-off", l);
}

Picture RoundedPanel() {
    return Draw("panel",
                {{[](float x, float y) { return Box(x, y, 64, 64, 62, 62, 26); }, kWhite}});
}

Picture RoundedFrame() {
    // The absolute distance is 0 on the box's outline, so subtracting 3.5 leaves a band 7 pixels
    // wide, half inside the outline and half outside.
    return Draw("frame",
                {{[](float x, float y) { return std::abs(Box(x, y, 64, 64, 59, 59, 24)) - 3.5f; },
                  kWhite}});
}

// Subtracting 5 from a box's distance grows it by 5 pixels, which makes the dark outline. Both
// dark boxes come before both white ones, so no outline crosses the white where the two parts
// overlap.
Picture Finger() {
    // A fingertip pressing down, with a ring where it touches.
    return Draw(
        "finger",
        {{[](float x, float y) { return Ring(x, y, 56, 40, 26, 4); }, engine::Color(1, 1, 1, 0.7f)},
         {[](float x, float y) { return Box(x, y, 60, 86, 18, 34, 16) - 5; },
          engine::Color(0.12f, 0.15f, 0.21f, 1)},
         {[](float x, float y) { return Box(x, y, 56, 54, 11, 22, 11) - 5; },
          engine::Color(0.12f, 0.15f, 0.21f, 1)},
         {[](float x, float y) { return Box(x, y, 60, 86, 18, 34, 16); }, kWhite},
         {[](float x, float y) { return Box(x, y, 56, 54, 11, 22, 11); }, kWhite}});
}

// Clear in the middle, rising to full at the edges and corners: a flash tints the frame and
// leaves the play readable.
Picture Vignette() {
    return [] {
        // Starts as opaque white; the loop below replaces only the alpha byte.
        std::vector<uint8_t> px(kSize * kSize * 4, 255);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float u = (static_cast<float>(x) + 0.5f) / kSize * 2 - 1,
                            v = (static_cast<float>(y) + 0.5f) / kSize * 2 - 1;
                // u and v run from -1 to 1 across the picture. The middle of an edge has d near
                // 0.89, which ends at about three quarters of full alpha, while a corner has d
                // near 1.26 and is clamped to full; below 0.42 the picture is clear.
                const float d = std::sqrt(u * u * 0.8f + v * v * 0.8f);
                const float t = std::clamp((d - 0.42f) / 0.7f, 0.0f, 1.0f);
                // The smoothstep curve t * t * (3 - 2t) starts and ends flat, so no visible ring
                // marks where the tint begins.
                px[static_cast<size_t>(y * kSize + x) * 4 + 3] =
                    static_cast<uint8_t>(std::lround(t * t * (3 - 2 * t) * 255));
            }
        return Picture{"vignette", kSize, kSize, std::move(px)};
    }();
}

Picture Circle() {
    return Draw("circle", {{[](float x, float y) { return Disc(x, y, 64, 64, 62); }, kWhite}});
}

Picture SoundOn() {
    return Speaker(true);
}

Picture SoundOff() {
    return Speaker(false);
}

Picture Gear() {
    return Draw("gear", {{[](float x, float y) {
                              float a = std::atan2(y - 64, x - 64);
                              float r = std::hypot(x - 64, y - 64);
                              // The outer radius swings between 30 and 46, eight times around.
                              // Multiplying the cosine by 3 before clamping flattens the tips and
                              // gaps and steepens the sides between them.
                              float teeth =
                                  38 + 8 * std::clamp(std::cos(a * 8) * 3.0f, -1.0f, 1.0f);
                              float outer = r - teeth;
                              // Positive within 16 pixels of the centre, so the max below punches
                              // the hole out of the wheel.
                              float hole = 16 - r;
                              return std::max(outer, hole);
                          },
                          kWhite}});
}

// Overlapping white layers merge into one outline. AppIcon repeats these coordinates for its own
// car, so a change here does not reach it.
Picture CarFace() {
    return Draw("car", {{[](float x, float y) { return Box(x, y, 64, 70, 46, 16, 8); }, kWhite},
                        {[](float x, float y) {
                             return Polygon(x, y, {{40, 56}, {52, 36}, {78, 36}, {90, 56}});
                         },
                         kWhite},
                        {[](float x, float y) { return Disc(x, y, 40, 88, 11); }, kWhite},
                        {[](float x, float y) { return Disc(x, y, 88, 88, 11); }, kWhite}});
}

Picture PlayTriangle() {
    return Draw("play", {{[](float x, float y) {
                              // Subtracting 4 moves each side out by 4 pixels.
                              return Polygon(x, y, {{42, 28}, {100, 64}, {42, 100}}) - 4;
                          },
                          kWhite}});
}

Picture Replay() {
    return Draw("replay", {{[](float x, float y) {
                                float d = Ring(x, y, 64, 66, 32, 7);
                                // The gap runs from -1.4 to -0.3 radians, about 80 to 17 degrees
                                // above the right-hand direction. There the distance is raised to
                                // at least 8, which Draw paints as nothing.
                                float a = std::atan2(y - 66, x - 64);
                                // A gap at the upper right for the arrow head.
                                return (a > -1.4f && a < -0.3f) ? std::max(d, 8.0f) : d;
                            },
                            kWhite},
                           {[](float x, float y) {
                                return Polygon(x, y, {{80, 14}, {100, 44}, {66, 46}});
                            },
                            kWhite}});
}

Picture Video() {
    return Draw("video", {{[](float x, float y) { return Box(x, y, 56, 64, 34, 26, 8); }, kWhite},
                          {[](float x, float y) {
                               // Its left point touches the body's right edge, 56 + 34 = 90.
                               return Polygon(x, y, {{90, 64}, {112, 44}, {112, 84}});
                           },
                           kWhite},
                          {[](float x, float y) {
                               // Comes last because it is a dark mark painted over the white body,
                               // not a hole through it.
                               return Polygon(x, y, {{46, 50}, {70, 64}, {46, 78}});
                           },
                           engine::Color(0.15f, 0.2f, 0.3f, 1)}});
}

// Painted from the largest disc to the smallest: radius 58 under radius 46 leaves a rim 12 pixels
// wide.
Picture Coin() {
    return Draw("coin", {{[](float x, float y) { return Disc(x, y, 64, 64, 58); },
                          engine::Color(0.96f, 0.66f, 0.1f, 1)},
                         {[](float x, float y) { return Disc(x, y, 64, 64, 46); },
                          engine::Color(1.0f, 0.84f, 0.3f, 1)},
                         {[](float x, float y) { return Box(x, y, 64, 64, 8, 26, 4); },
                          engine::Color(0.96f, 0.62f, 0.08f, 1)}});
}

// All three strokes start at (40, 64), where their round ends join into the arrow's tip.
Picture Back() {
    return Draw("back",
                {{[](float x, float y) { return Segment(x, y, 40, 64, 96, 64, 7); }, kWhite},
                 {[](float x, float y) { return Segment(x, y, 40, 64, 64, 40, 7); }, kWhite},
                 {[](float x, float y) { return Segment(x, y, 40, 64, 64, 88, 7); }, kWhite}});
}

// The rating stars: five points, four samples a pixel for a soft edge.
constexpr int kStarPixels = 96;

// Takes a point in fractions of the picture, 0 to 1, so the star does not depend on kStarPixels.
bool InsideStar(float x, float y) {
    float px[10], py[10];
    for (int i = 0; i < 10; ++i) {
        // Even corners are the tips and odd ones the notches. The angle starts at -90 degrees,
        // which is up with y pointing down, so the first tip is at (0.5, 0.02).
        const float r = (i % 2 == 0) ? 0.5f : 0.2f;
        const float a = -kPi / 2 + static_cast<float>(i) * kPi / 5;
        px[i] = 0.5f + r * std::cos(a);
        py[i] = 0.52f + r * std::sin(a);
    }
    bool inside = false;
    // Counts the edges crossed to the right of the point; an odd count means inside. The y test is
    // true for only one end of an edge, so a shared corner is not counted twice and a level edge
    // is skipped before the division by its height.
    for (int i = 0, j = 9; i < 10; j = i++)
        if ((py[i] > y) != (py[j] > y) &&
            x < (px[j] - px[i]) * (y - py[i]) / (py[j] - py[i]) + px[i])
            inside = !inside;
    return inside;
}

Picture Star(engine::Color fill, const char* name) {
    std::vector<uint8_t> rgba(size_t{kStarPixels} * kStarPixels * 4, 0);
    for (int y = 0; y < kStarPixels; ++y)
        for (int x = 0; x < kStarPixels; ++x) {
            int hits = 0;
            // The four samples sit at 0.25 and 0.75 of the pixel in each direction.
            for (int s = 0; s < 4; ++s)
                hits +=
                    InsideStar((static_cast<float>(x) + 0.25f + 0.5f * static_cast<float>(s % 2)) /
                                   kStarPixels,
                               (static_cast<float>(y) + 0.25f + 0.5f * static_cast<float>(s / 2)) /
                                   kStarPixels);
            uint8_t* p = &rgba[(static_cast<size_t>(y) * kStarPixels + static_cast<size_t>(x)) * 4];
            // The colour is written even where no sample hits, so smoothing the picture when it is
            // scaled does not draw black into its edge.
            p[0] = static_cast<uint8_t>(fill.r * 255);
            p[1] = static_cast<uint8_t>(fill.g * 255);
            p[2] = static_cast<uint8_t>(fill.b * 255);
            // With an opaque fill, 0 to 4 hits give the alphas 0, 63, 127, 191 and 255.
            p[3] = static_cast<uint8_t>(fill.a * 255 * static_cast<float>(hits) / 4);
        }
    return {name, kStarPixels, kStarPixels, std::move(rgba)};
}

}  // namespace

Picture AppIcon() {
    const engine::Color grass(0.33f, 0.68f, 0.36f, 1), rail(0.27f, 0.29f, 0.35f, 1);
    const engine::Color car(0.93f, 0.27f, 0.24f, 1), glass(0.78f, 0.91f, 1.0f, 1);
    // The car face, drawn at 55 % inside the rail ring.
    constexpr float kCar = 0.55f;
    auto in = [](float v) { return 64 + (v - 64) / kCar; };
    return Draw(
        "tollbrook",
        {{[](float x, float y) { return Box(x, y, 64, 64, 62, 62, 26); }, grass},
         {[](float x, float y) { return Ring(x, y, 64, 64, 42, 8); }, rail},
         {[](float x, float y) {
              // Sleepers across the ring, every 15 degrees.
              const float a = std::atan2(y - 64, x - 64), step = kPi / 12;
              // The centre angle of the closest of the 24 sleepers. The jump of atan2 between -pi
              // and pi falls on a sleeper's centre, so its two halves still meet.
              const float nearest = std::round(a / step) * step;
              // Reaches 11 pixels either side of radius 42, against 8 for the ring, so each
              // sleeper sticks out by 3.
              const float across = std::abs(std::hypot(x - 64, y - 64) - 42) - 11;
              // Angle times radius is a length along the circle, so a sleeper stays about 3.6
              // pixels wide at any radius instead of fanning out.
              const float along = std::abs(a - nearest) * std::hypot(x - 64, y - 64) - 1.8f;
              return std::max(across, along);
          },
          rail},
         {[](float x, float y) { return Ring(x, y, 64, 64, 42, 2); },
          engine::Color(0.8f, 0.8f, 0.82f, 1)},
         {[in](float x, float y) { return Box(in(x), in(y), 64, 70, 46, 16, 8) * kCar; }, car},
         {[in](float x, float y) {
              return Polygon(in(x), in(y), {{40, 56}, {52, 36}, {78, 36}, {90, 56}}) * kCar;
          },
          car},
         {[in](float x, float y) {
              // A smaller copy of the cabin shape; it has to follow the cabin's layer or the red
              // would cover it.
              return Polygon(in(x), in(y), {{50, 54}, {57, 42}, {73, 42}, {80, 54}}) * kCar;
          },
          glass},
         {[in](float x, float y) { return Disc(in(x), in(y), 40, 88, 11) * kCar; }, rail},
         {[in](float x, float y) { return Disc(in(x), in(y), 88, 88, 11) * kCar; }, rail}});
}

std::vector<Picture> PaintAll() {
    std::vector<Picture> out;
    // The array takes only painters without arguments, so the two stars are added separately
    // below. The pictures come out in this order, stars last.
    for (Picture (*paint)() : {RoundedPanel, RoundedFrame, Circle, Finger, Vignette, SoundOn,
                               SoundOff, Gear, CarFace, PlayTriangle, Replay, Video, Coin, Back})
        out.push_back(paint());
    out.push_back(Star(engine::Color(1, 0.82f, 0.25f, 1), "star-fill"));
    out.push_back(Star(engine::Color(0.36f, 0.42f, 0.55f, 1), "star-empty"));
    return out;
}

}  // namespace iconart
