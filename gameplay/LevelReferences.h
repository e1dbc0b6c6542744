#pragma once
// The templates a stage is built from: the platform, the train styles (locomotive and cart
// templates in parallel, entry k of each is one style) and the pickups.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Template.h"

class LevelReferences : public engine::Component {
public:
    LevelReferences() { SetTicks(kTickNone); }
    static LevelReferences* Instance();

    engine::Template singlePlatform;
    std::vector<engine::Template> trainHeadPrefabs;
    std::vector<engine::Template> trainCartPrefabs;
    // Indexed by a train record's "pickupType"; the first one is the parking coin.
    std::vector<engine::Template> pickups;
};
