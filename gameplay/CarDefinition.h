#pragma once
// One car of the shop list, and the component that tells a car instance which record it is.
#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Template.h"
#include "engine/render/Texture.h"

struct CarDefinition {
    // The car model with its mover.
    engine::Template prefab;
    std::string name;
    // 0 or less: free.
    int32_t cost = 0;
    bool wasBought = false;
    bool used = false;
    engine::Sprite sprite;
    // Colour of the wreck when this car crashes.
    engine::Color destroyColor = engine::Color::Red();
};

class CarDefinitionContainer : public engine::Component {
public:
    CarDefinitionContainer() { SetTicks(kTickNone); }
    // Index into the manager's car list.
    int32_t carIndex = -1;
    ::CarDefinition CarDefinition;
};
