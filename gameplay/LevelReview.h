#pragma once
// Design checks of a level list beyond what the file format enforces: trains on rings the stage
// does not show, trains that would run through each other, trains too long for their ring, and
// content that cannot be played: trains that never move, a car budget smaller than the spaces,
// trains standing across the road at the barrier. Each finding is one line naming the record and
// the train.
#include <string>
#include <vector>

#include "gameplay/LevelFile.h"

class LevelReview {
public:
    // The game's car budget of an attempt (its default, as the scene may tune it).
    static constexpr int kCarBudget = 40;
    // A train that waits this long at the start, or takes this long for a lap, never moves in
    // any stage a player would sit through.
    static constexpr float kNeverSeconds = 600;
    // How far either side of the road's centre line a train part blocks a car, in world units.
    static constexpr float kRoadBlock = 2.2f;

    static std::vector<std::string> Check(const LevelFileData& data, int carBudget = kCarBudget);

    // Degrees per second of a train of this speed (the game's own pace).
    static float DegreesPerSecond(float trainSpeed) { return trainSpeed * 1.5f * 50.0f; }
    // Angular spacing of consecutive parts on a ring of this type.
    static float PartSpacing(LevelType ring);
    // Angle from the locomotive to the far end of the train (its last cart or pickup).
    static float Length(const TrainEntry& train);
    // Radius of the ring a train of this track type runs on.
    static float Radius(LevelType ring);
};
