#pragma once
// A light. Directional lights shine along their object's +Z; spot lights from its position along
// +Z within spotAngle (full cone, degrees), fading smoothly from innerSpotAngle outwards and with
// distance up to range; point lights in all directions up to range.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/ComponentList.h"

namespace engine {

enum class LightType : uint8_t { Directional, Spot, Point };

class Light : public Component {
public:
    explicit Light(LightType type = LightType::Directional);
    ~Light() override;

    LightType type;
    Color color = Color::White();
    float intensity = 1;
    float range = 10;
    float spotAngle = 30;
    float innerSpotAngle = 21.8f;

    static const std::vector<Light*>& all() { return list_.items(); }

    void OnEnable() override;
    void OnDisable() override;

private:
    int slot_ = -1;
    static inline RunComponentList<Light> list_;
};

}  // namespace engine
