#pragma once
// A coin lying on a parking space or riding behind a train; a driving car that touches it
// collects its value: a burst of sparkles, and a coin that flies to the counter and is credited
// there.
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

    // Collected once; a second touch before it is gone changes nothing.
    void Collect();
    bool collected() const { return _collected; }

private:
    bool _collected = false;
};
