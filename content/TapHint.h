#pragma once
// The "hold to open the barrier" hint of the overlay: a finger presses over it while it waits,
// and it fades away once the player has held the tap for the first time in this run.
#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class CanvasGroup;
class GameObject;
}  // namespace engine

namespace content {

class TapHint : public engine::Component {
public:
    TapHint() { SetTicks(kTickUpdate); }
    engine::CanvasGroup* group = nullptr;
    engine::Weak<engine::GameObject> finger;
    void Update() override;

private:
    bool _gone = false;
    float _clock = 0;
    float _fingerY = 0;
    bool _haveRest = false;
};

}  // namespace content
