#pragma once
// The "hold to open the barrier" hint of the overlay: it fades away once the player has held the
// tap for the first time in this run.
#include "engine/core/Component.h"

namespace engine {
class CanvasGroup;
}

namespace content {

class TapHint : public engine::Component {
public:
    TapHint() { SetTicks(kTickUpdate); }
    engine::CanvasGroup* group = nullptr;
    void Update() override;

private:
    bool _gone = false;
};

}  // namespace content
