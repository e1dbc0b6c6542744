#pragma once
// Marks a locomotive or cart as part of a train, with its place behind the locomotive.
#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Object.h"

class Train;

class TrainCart final : public engine::Component {
public:
    TrainCart() { SetTicks(kTickNone); }

    engine::Weak<Train> parentTrain;
    // 0 for the locomotive and for the first cart behind it.
    int32_t cartIndex = 0;
    bool isMainLocomotive = false;
};
