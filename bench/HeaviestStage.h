#pragma once
// The heaviest stage the level reader accepts: every limit at once, the most trains of the most
// carts, each with a pickup, every parking space open; stacked on one ring (every part touching
// others) or spread over the three as a stage design would have them.
#include <cstddef>

#include "gameplay/LevelFile.h"

namespace benchgame {

inline LevelEntry HeaviestAccepted(bool stacked = true) {
    LevelEntry stage;
    stage.levelType = LevelType::Triple;
    stage.numberOfParkings = LevelFile::kMaxParkings;
    for (size_t k = 0; k < LevelFile::kMaxTrains; ++k) {
        TrainEntry t;
        t.numberOfCarts = LevelFile::kMaxCarts;
        t.trackType = stacked ? LevelType::Double : static_cast<LevelType>(k % 3);
        t.trainSpeed = 0.5f;
        t.normalDirection = !stacked && k % 2 == 1;
        t.initialDelay = stacked ? 0 : static_cast<float>(k) * 0.7f;
        t.pickupType = 0;
        stage.trains.push_back(t);
    }
    return stage;
}

}  // namespace benchgame
