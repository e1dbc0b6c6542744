#pragma once
// Moves its object along a RailTrack: cars from the barrier into their space (and off along the
// exit road after a won stage), and the platform's own decorative movers around their loops.
#include <cstdint>
#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class Transform;
}
class RailTrack;
class WayTracesEffect;

class TracksMovement : public engine::Component {
public:
    engine::Weak<RailTrack> track;
    engine::Transform* gameCentre = nullptr;
    bool interpolateRotation = false;
    bool loopAnimation = false;
    // Seconds per segment; larger is slower.
    float movementSpeed = 2.5f;
    float initialDelay = 0;
    bool isCar = false;
    float angleAdjustement = -90;
    // Pace multiplier over the curve's period, for movers that are not cars.
    std::function<float(float)> speedCurveOverTime;
    float speedCurveAppliedOverTime = 4;
    bool reverse = false;
    bool isResetCar = false;
    engine::Event<TracksMovement*> finishedMovement;
    engine::Event<TracksMovement*> onCrash;
    int32_t currentRailSegmentIndex = 0;
    float currentRailSegmentRatio = 0;
    bool isCompleted = false;
    int32_t parkingSpaceIndex = 0;
    float speedCurveTime = 0;
    bool crashed = false;
    float startTime = 0;
    WayTracesEffect* _wayTracesEffect = nullptr;
};
