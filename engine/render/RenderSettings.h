#pragma once
// Scene-wide look: the sky material and the ambient light. The renderer resets them when it is
// created; the scene sets them while it is built.
#include <memory>

#include "engine/core/Math.h"
#include "engine/render/Material.h"

namespace engine {

class RenderSettings {
public:
    // A Sky-kind material drawn behind everything by cameras that clear to the skybox. Its
    // "_TopColor" and "_BottomColor" may change every frame.
    static inline std::shared_ptr<Material> skybox;
    // Hemisphere ambient: surfaces facing up get the sky colour, facing down the ground colour.
    static inline Color ambientSkyColor{0.58f, 0.62f, 0.70f, 1};
    static inline Color ambientGroundColor{0.32f, 0.30f, 0.30f, 1};
    static inline float ambientIntensity = 1;

    static void Reset() {
        skybox.reset();
        ambientSkyColor = {0.58f, 0.62f, 0.70f, 1};
        ambientGroundColor = {0.32f, 0.30f, 0.30f, 1};
        ambientIntensity = 1;
    }
};

}  // namespace engine
