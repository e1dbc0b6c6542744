/*
 * Records where an object has been and turns those points into a ribbon of triangles. LateUpdate
 * drops expired points, then adds one if the object has moved far enough; AppendGeometry reads the
 * points without changing them and makes two vertices for each. Points stay in time order, oldest
 * first, which both pruning and drawing rely on.
 */
#include "engine/render/TrailRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"

namespace engine {

TrailRenderer::TrailRenderer() {
    SetTicks(kTickLateUpdate);
}

TrailRenderer::~TrailRenderer() {
    list_.Remove(slot_);
}

void TrailRenderer::OnEnable() {
    list_.Add(this, slot_);
}

void TrailRenderer::OnDisable() {
    list_.Remove(slot_);
}

Vec3 TrailRenderer::GetPosition(int index) const {
    // Index 0 is the oldest point still kept; an index out of range gives the origin.
    if (index < 0 || index >= positionCount()) return Vec3(0);
    return points_[size_t(index)].position;
}

void TrailRenderer::Prune(double now) {
    // Only the front needs checking because the points are in time order. A negative lifetime
    // counts as zero.
    while (!points_.empty() && now - points_.front().time > double(std::max(time, 0.0f)))
        points_.pop_front();
    while (points_.size() > maxPoints) points_.pop_front();
}

void TrailRenderer::LateUpdate() {
    const double now = Time::timeAsDouble();
    // Pruning comes before the emitting check so that a paused trail still fades away.
    Prune(now);
    const bool resumed = emitting && !wasEmitting_;
    wasEmitting_ = emitting;
    if (!emitting) return;
    const Transform* t = transform();
    Vec3 p = t->position();
    if (resumed && !points_.empty())
        points_.push_back({p, t->forward(), now, true});
    else if (points_.empty() || glm::distance(points_.back().position, p) >= minVertexDistance)
        points_.push_back({p, t->forward(), now});
}

void TrailRenderer::AppendGeometry(const Vec3& cameraPosition, std::vector<Vertex>& vertices,
                                   std::vector<uint32_t>& indices) const {
    // While emitting, the ribbon reaches up to the object itself.
    std::vector<Point> pts(points_.begin(), points_.end());
    const double now = Time::timeAsDouble();
    if (emitting && isActiveAndEnabled()) {
        Vec3 p = transform()->position();
        if (pts.empty() || glm::distance(pts.back().position, p) > 1e-4f)
            pts.push_back({p, transform()->forward(), now});
    }
    if (pts.size() < 2) return;
    const float life = std::max(time, 1e-4f);
    // The buffers may already hold other geometry, so the indices must start from the current
    // vertex count.
    const auto base = static_cast<uint32_t>(vertices.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        const Point& pt = pts[i];
        // Neighbours across a break belong to another piece.
        Vec3 prev = pts[i > 0 && !pt.breakBefore ? i - 1 : i].position;
        Vec3 next = pts[i + 1 < pts.size() && !pts[i + 1].breakBefore ? i + 1 : i].position;
        Vec3 tangent = next - prev;
        // A lone point between breaks has no neighbours and so no direction; an arbitrary axis
        // avoids a zero-length one.
        if (glm::length(tangent) < 1e-6f) tangent = Vec3(1, 0, 0);
        Vec3 facing = alignment == TrailAlignment::View ? cameraPosition - pt.position : pt.facing;
        Vec3 side = glm::cross(tangent, facing);
        float len = glm::length(side);
        side = len > 1e-6f ? side / len : Vec3(1, 0, 0);
        // Age runs from 0 (new) to 1 (expired). With time 5, startWidth 0.2 and endWidth 0, a
        // point 2.5 seconds old has age 0.5 and width 0.1, so its vertices lie 0.05 to each side.
        float age = std::clamp(float(now - pt.time) / life, 0.0f, 1.0f);
        float width = (startWidth + (endWidth - startWidth) * age) * widthMultiplier;
        Color c = Lerp(startColor, endColor, age);
        uint32_t packed = PackColor(c);
        Vec3 n = len > 1e-6f ? glm::normalize(facing) : Vec3(0, 1, 0);
        float u = float(i) / float(pts.size() - 1);
        vertices.push_back({pt.position - side * (width * 0.5f), n, {u, 0}, packed});
        vertices.push_back({pt.position + side * (width * 0.5f), n, {u, 1}, packed});
    }
    for (uint32_t i = 0; i + 1 < pts.size(); ++i) {
        if (pts[i + 1].breakBefore) continue;
        // Point i owns vertices a and a + 1, the next point a + 2 and a + 3. With base 10 and i =
        // 1, a is 12 and the triangles are 12, 13, 15 and 12, 15, 14.
        uint32_t a = base + 2 * i;
        indices.insert(indices.end(), {a, a + 1, a + 3, a, a + 3, a + 2});
    }
}

}  // namespace engine
