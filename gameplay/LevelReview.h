#pragma once
// Design checks of a level list beyond what the file format enforces: trains on rings the stage
// does not show, trains that would run through each other, trains too long for their ring.
// Each finding is one line naming the record and the train.
#include <string>
#include <vector>

#include "gameplay/LevelFile.h"

class LevelReview {
public:
    static std::vector<std::string> Check(const LevelFileData& data);

    // Degrees per second of a train of this speed (the game's own pace).
    static float DegreesPerSecond(float trainSpeed) { return trainSpeed * 1.5f * 50.0f; }
    // Angular spacing of consecutive parts on a ring of this type.
    static float PartSpacing(LevelType ring);
    // Angle from the locomotive to the far end of the train (its last cart or pickup).
    static float Length(const TrainEntry& train);
};
