/*
 * Finds two trail renderers by name and steers them through their emission and lifetime. Pause and
 * CleanSmooth both stop the drawing, then set how long existing marks last. A trail that was not
 * found is skipped.
 */
#include "gameplay/WayTracesEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/TrailRenderer.h"

namespace {

// Searches depth first below root, never root itself. A matching name without a trail does not end
// the search.
engine::TrailRenderer* TrailNamed(engine::Transform* root, std::string_view name) {
    for (engine::Transform* child : root->children()) {
        if (child->gameObject()->name() == name)
            if (auto* trail = child->gameObject()->GetComponent<engine::TrailRenderer>())
                return trail;
        if (engine::TrailRenderer* deeper = TrailNamed(child, name)) return deeper;
    }
    return nullptr;
}

}  // namespace

void WayTracesEffect::Awake() {
    _bLeft = TrailNamed(transform(), "BLeft");
    _bRight = TrailNamed(transform(), "BRight");
    SetEmitting(false);
    _enabled = false;
}

void WayTracesEffect::Enable() {
    if (_enabled) return;
    _enabled = true;
    SetEmitting(true);
}

void WayTracesEffect::Disable() {
    if (!_enabled) return;
    _enabled = false;
    SetEmitting(false);
}

void WayTracesEffect::Pause() {
    // TracksMovement calls this on each step after completion; without the guard it would undo the
    // short lifetime CleanSmooth sets.
    if (_paused) return;
    _paused = true;
    Disable();
    SetLifetime(500);
}

void WayTracesEffect::CleanSmooth() {
    Disable();
    SetLifetime(0.5f);
}

void WayTracesEffect::SetEmitting(bool on) {
    if (_bLeft) _bLeft->emitting = on;
    if (_bRight) _bRight->emitting = on;
}

void WayTracesEffect::SetLifetime(float seconds) {
    if (_bLeft) _bLeft->time = seconds;
    if (_bRight) _bRight->time = seconds;
}
