#pragma once
// The crossing zone: it counts the train parts inside it and keeps the signal light red while
// any is there, green while it is empty. The light is advice; it stops no car.
//
// Hooks: the trigger hooks count parts in and out; Update turns the light green when nothing is
// inside, from the first frame after a physics step: before it, parts that stand in a new zone
// have not been reported yet, and the light would blink green for a frame.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

class SafeArea : public engine::Component {
public:
    SafeArea() { SetTicks(kTickUpdate | kTickFixed); }

    // Train objects inside; one that enters twice is listed twice.
    std::vector<engine::Weak<engine::GameObject>> _triggers;
    bool _wayFree = false;

    void FixedUpdate() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void SetWayFree();
    void SetWayNotFree();

private:
    bool stepped_ = false;  // a physics step has run, so the trigger hooks know what is inside
};
