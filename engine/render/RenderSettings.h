#pragma once
// Scene-wide look: the sky material and the ambient light, the run's own. The renderer resets
// them when it is created; the scene sets them while it is built.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/RunScoped.h"
#include "engine/render/Material.h"

namespace engine {

class RenderSettings {
    struct SkyboxTag;
    struct AmbientSkyTag {
        static constexpr Color kInitial{0.58f, 0.62f, 0.70f, 1};
    };
    struct AmbientGroundTag {
        static constexpr Color kInitial{0.32f, 0.30f, 0.30f, 1};
    };
    struct AmbientIntensityTag {
        static constexpr float kInitial = 1;
    };

public:
    // A Sky-kind material drawn behind everything by cameras that clear to the skybox. Its
    // "_TopColor" and "_BottomColor" may change every frame.
    static inline RunValue<std::shared_ptr<Material>, SkyboxTag> skybox;
    // Hemisphere ambient: surfaces facing up get the sky colour, facing down the ground colour.
    static inline RunValue<Color, AmbientSkyTag> ambientSkyColor;
    static inline RunValue<Color, AmbientGroundTag> ambientGroundColor;
    static inline RunValue<float, AmbientIntensityTag> ambientIntensity;

    static void Reset() {
        skybox = nullptr;
        ambientSkyColor = AmbientSkyTag::kInitial;
        ambientGroundColor = AmbientGroundTag::kInitial;
        ambientIntensity = AmbientIntensityTag::kInitial;
    }
};

}  // namespace engine
