#pragma once
// A coin lying on a parking space or riding behind a train; a driving car that touches it
// collects its value.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Train;

class Pickup : public engine::Component {
public:
    Pickup() { SetTicks(kTickNone); }

    int32_t CountPoints = 50;
    // The train it rides behind, if any.
    engine::Weak<Train> parentTrain;
};
