#pragma once
// The coin feedback of the game scene: a collected coin flies from where it lay, across the
// screen, to the coin counter, which credits it on arrival and shakes.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"

namespace engine {
class Camera;
class RectTransform;
}  // namespace engine

class EffectsManager : public engine::Component {
public:
    EffectsManager() { SetTicks(kTickNone); }
    static EffectsManager* Instance();

    static constexpr float kFlightTime = 1.2f;

    // The camera of the UI canvas; null for a canvas drawn over the screen, whose local space
    // the screen point converts to directly.
    engine::Camera* uiCamera = nullptr;
    engine::RectTransform* mainCanvas = nullptr;
    // The coin counter's icon.
    engine::RectTransform* coinFinalPos = nullptr;
    // The flying coin; its child text shows the value.
    engine::Template coinPrefab;

    // Flies a coin of value from a world position to the counter, where value is credited.
    void CreateCoin(const engine::Vec3& worldPos, int32_t value);
    void ShakeCoin();
};
