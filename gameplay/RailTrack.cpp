/*
 * Finds positions and rotations along a closed loop of nodes, given a segment and a ratio within
 * it.
 */
#include "gameplay/RailTrack.h"

#include "engine/core/Transform.h"

namespace {
size_t Next(size_t index, size_t count) {
    return index + 1 < count ? index + 1 : 0;
}
}  // namespace

engine::Vec3 RailTrack::LinearInterpolation(int segmentIndex, float ratio) const {
    if (nodes.empty() || segmentIndex < 0) return {0, 0, 0};
    const size_t n = nodes.size();
    // Indices past the end go round again: with 5 nodes, segment 4 joins node 4 to node 0 and
    // segment 7 is segment 2. The ratio is not clamped, so values outside 0 to 1 extend past the
    // segment.
    const size_t i = static_cast<size_t>(segmentIndex) % n;
    const engine::Vec3 a = nodes[i]->position();
    const engine::Vec3 b = nodes[Next(i, n)]->position();
    return a + (b - a) * ratio;
}

engine::Quat RailTrack::OrientationInterpolation(int segmentIndex, float ratio, bool) const {
    if (nodes.empty() || segmentIndex < 0) return engine::Quat(1, 0, 0, 0);
    const size_t n = nodes.size();
    const size_t i = static_cast<size_t>(segmentIndex) % n;
    engine::Quat a = nodes[i]->rotation();
    engine::Quat b = nodes[Next(i, n)]->rotation();
    // Normalised linear interpolation along the shorter arc.
    if (glm::dot(a, b) < 0) b = -b;
    return glm::normalize(a * (1 - ratio) + b * ratio);
}
