#pragma once
// A ribbon left behind a moving object: while emitting, it records a point whenever the object
// has moved minVertexDistance; each point lives `time` seconds of game time. Width and colour run
// from start (new) to end (about to vanish). Emitting again after a pause starts a new piece of
// ribbon where the object is, never a straight one from where it stopped.
#include <deque>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ComponentList.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace engine {

// View: the ribbon turns to face the camera. TransformZ: it lies across the object's +Z at the
// moment each point was recorded (tyre marks on the ground point +Z up).
enum class TrailAlignment : uint8_t { View, TransformZ };

class TrailRenderer : public Component {
public:
    TrailRenderer();
    ~TrailRenderer() override;

    float time = 5;
    float startWidth = 0.2f;
    float endWidth = 0.2f;
    float widthMultiplier = 1;
    Color startColor = Color::White();
    Color endColor{1, 1, 1, 0};
    float minVertexDistance = 0.1f;
    bool emitting = true;
    TrailAlignment alignment = TrailAlignment::View;
    // Null: plain unlit, blended.
    std::shared_ptr<Material> material;
    // Oldest points are dropped beyond this, so a long-lived trail cannot grow without end.
    size_t maxPoints = 4096;

    void Clear() { points_.clear(); }
    int positionCount() const { return static_cast<int>(points_.size()); }
    Vec3 GetPosition(int index) const;

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

    // Appends the ribbon as world-space triangles (for the renderer).
    void AppendGeometry(const Vec3& cameraPosition, std::vector<Vertex>& vertices,
                        std::vector<uint32_t>& indices) const;

    static const std::vector<TrailRenderer*>& all() { return list_.items(); }

private:
    struct Point {
        Vec3 position;
        Vec3 facing;  // the object's +Z when recorded
        double time;
        bool breakBefore = false;  // not joined to the point before it
    };
    void Prune(double now);
    std::deque<Point> points_;
    bool wasEmitting_ = false;
    int slot_ = -1;
    static inline RunComponentList<TrailRenderer> list_;
};

}  // namespace engine
