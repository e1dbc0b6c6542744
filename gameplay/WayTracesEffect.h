#pragma once
// The tyre marks of a car: two trails, "BLeft" and "BRight", among the effect's children. They
// draw while the car drives its lane, stay on the ground once it has parked, and fade within
// half a second when a displayed level is completed.
#include "engine/core/Component.h"

namespace engine {
class TrailRenderer;
}

class WayTracesEffect : public engine::Component {
public:
    WayTracesEffect() { SetTicks(kTickNone); }

    engine::TrailRenderer* _bLeft = nullptr;
    engine::TrailRenderer* _bRight = nullptr;
    bool _enabled = false;
    bool _paused = false;

    // Finds the two trails and switches their emission off.
    void Awake() override;

    void Enable();
    void Disable();
    // The car has parked: the marks so far stay for good (the first call only).
    void Pause();
    void CleanSmooth();

private:
    void SetEmitting(bool on);
    void SetLifetime(float seconds);
};
