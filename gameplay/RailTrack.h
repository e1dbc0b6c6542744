#pragma once
// A path: scene nodes in travel order, with the flags of the parking space at its end.
#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {
class Transform;
}

class RailTrack : public engine::Component {
public:
    RailTrack() { SetTicks(kTickNone); }

    // Children of the path's own tree, so they live exactly as long as the path.
    std::vector<engine::Transform*> nodes;
    // The space at the end is occupied (or closed in this stage).
    bool isTaken = false;
    // A car is on its way to the space.
    bool isHeadedTo = false;

    // Segment segmentIndex runs from node segmentIndex to the next one; the last segment closes
    // the loop back to node 0.
    engine::Vec3 LinearInterpolation(int segmentIndex, float ratio) const;
    engine::Quat OrientationInterpolation(int segmentIndex, float ratio, bool isCar) const;
};
