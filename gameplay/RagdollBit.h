#pragma once
// One piece of a wreck: it takes the crashed car's colour, stays fully visible for a moment, then
// fades out and hides. The hidden pieces go with the wreck when the next stage starts.
//
// Hooks: Awake collects the renderers of the piece; Start begins the fade routine.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/routine/Routine.h"

namespace engine {
class MeshRenderer;
}

class RagdollBit final : public engine::Component {
public:
    RagdollBit() { SetTicks(kTickNone); }

    float timeBeforeDisappear = 1;
    float timeDisappear = 0.8f;
    // Every renderer of the piece and its children.
    std::vector<engine::MeshRenderer*> renderers;

    void Awake() override;
    void Start() override;

    // The main colour of every material of the piece.
    void SetStartColor(const engine::Color& color);

private:
    engine::Routine Disappear();
};
