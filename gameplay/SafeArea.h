#pragma once
// The crossing zone: it counts the train parts inside it and keeps the signal light red while
// any is there, green while it is empty. The light is advice; it stops no car.
//
// Hooks: the trigger hooks count parts in and out; Update (from the first frame on) turns the
// light green when nothing is inside.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class GameObject;
}

class SafeArea : public engine::Component {
public:
    SafeArea() { SetTicks(kTickUpdate); }

    // Train objects inside; one that enters twice is listed twice.
    std::vector<engine::Weak<engine::GameObject>> _triggers;
    bool _wayFree = false;

    void Update() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    void SetWayFree();
    void SetWayNotFree();
};
