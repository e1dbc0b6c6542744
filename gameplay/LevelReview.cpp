/*
 * Turns a level list into readable findings and changes nothing in it. Check goes record by
 * record: first the layout and the car budget, then each train by itself, then pairs of trains
 * that share a ring. The geometry is done in degrees round the ring: PartSpacing gives Length,
 * Radius turns a road width into an angle, and DegreesPerSecond turns delays into gaps. An empty
 * result means that none of the checks matched.
 */
#include "gameplay/LevelReview.h"

#include <cmath>
#include <map>
#include <sstream>

#include "engine/core/Math.h"
#include "gameplay/LevelSettings.h"

namespace {

// The enum is stored as an int32_t and can hold a number outside the three names, so this is
// tested rather than assumed.
bool Known(LevelType ring) {
    return ring == LevelType::Single || ring == LevelType::Double || ring == LevelType::Triple;
}

// Layouts are cumulative: the double one also shows the single ring, and the triple one shows all
// three. Unknown rings are turned away first, so the plain true for Triple covers known rings
// only.
bool Shows(LevelType layout, LevelType ring) {
    if (!Known(ring)) return false;
    switch (layout) {
        case LevelType::Single:
            return ring == LevelType::Single;
        case LevelType::Double:
            return ring == LevelType::Single || ring == LevelType::Double;
        case LevelType::Triple:
            return true;
        default:
            return false;
    }
}

std::string Name(LevelType ring) {
    switch (ring) {
        case LevelType::Single:
            return "the single ring";
        case LevelType::Double:
            return "the double ring";
        case LevelType::Triple:
            return "the triple ring";
        default:
            return "ring " + std::to_string(static_cast<int>(ring));
    }
}

// A stream prints 0.4 as "0.4", where std::to_string would give "0.400000".
std::string Number(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// fmod keeps the sign of its input, so -90 stays -90 and needs the added turn to become 270.
float Wrap(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    return d < 0 ? d + 360 : d;
}

// A train at its start: the locomotive at angle 0 (the road beyond the rings) and the rest of it
// trailing round. Whether it reaches angle 180, where the road from the barrier crosses.
bool CoversBarrierRoad(const TrainEntry& t) {
    // Arc length over radius is the angle in radians. On the single ring 2.2 / 5.78 is about 21.8
    // degrees, so a train blocks the road from about 158.2 degrees on: 9 carts without a pickup
    // (165.8) do, 8 (149.1) do not.
    const float block = glm::degrees(LevelReview::kRoadBlock / LevelReview::Radius(t.trackType));
    return LevelReview::Length(t) >= 180 - block;
}

}  // namespace

// Spacing is an angle, so a smaller ring needs a larger one: 18.75 degrees at radius 5 and 15 at
// radius 6.5 both come to roughly 1.7 world units along the track.
float LevelReview::PartSpacing(LevelType ring) {
    switch (ring) {
        case LevelType::Single:
            return 15 + 1.75f;
        case LevelType::Triple:
            return 15 + 3.75f;
        default:
            return 15;
    }
}

float LevelReview::Radius(LevelType ring) {
    switch (ring) {
        case LevelType::Single:
            return LevelSettings::kSingleRadius;
        case LevelType::Double:
            return LevelSettings::kDoubleRadius;
        case LevelType::Triple:
            return LevelSettings::kTripleRadius;
        default:
            return LevelSettings::kOtherRadius;
    }
}

float LevelReview::Length(const TrainEntry& train) {
    // The locomotive and carts, plus one place for a pickup (it may ride behind).
    const float places = static_cast<float>(train.numberOfCarts) + (train.pickupType >= 0 ? 1 : 0);
    // The reversed direction adds 5 percent of one spacing. Three carts and a pickup on the single
    // ring, reversed, give 4.05 * 16.75 + 15.075, about 82.9 degrees.
    const float factor = train.normalDirection ? 1.05f : 1.0f;
    return (places + factor - 1) * PartSpacing(train.trackType) +
           PartSpacing(train.trackType) * 0.9f;
}

std::vector<std::string> LevelReview::Check(const LevelFileData& data, int carBudget) {
    std::vector<std::string> out;
    for (size_t i = 0; i < data.levels.size(); ++i) {
        const LevelEntry& level = data.levels[i];
        // The index is the record's position in the list, which need not equal its numLevel.
        const std::string at = "levels[" + std::to_string(i) + "]";
        if (!Known(level.levelType))
            out.push_back(at + ": levelType " + std::to_string(static_cast<int>(level.levelType)) +
                          " shows no railway layout");
        // Every parked car is a car of the budget, so the stage could never be won.
        if (level.numberOfParkings > carBudget)
            out.push_back(at + " opens " + std::to_string(level.numberOfParkings) +
                          " spaces but an attempt has only " + std::to_string(carBudget) + " cars");
        // Holds train indices by ring number, unknown rings included, so that only trains on the
        // same track are compared below.
        std::map<int, std::vector<size_t>> byRing;
        for (size_t k = 0; k < level.trains.size(); ++k) {
            const TrainEntry& t = level.trains[k];
            const std::string train = at + ".trains[" + std::to_string(k) + "]";
            if (!Shows(level.levelType, t.trackType))
                out.push_back(train + " runs on " + Name(t.trackType) +
                              (Known(t.trackType) ? ", which this stage's layout does not show"
                                                  : ", which no layout draws"));
            // Speed 0.4 is 30 degrees a second, a lap of 12 s. A zero speed would divide by zero;
            // its 0 here is only a filler, as the next test handles that speed by itself.
            const float lapSeconds =
                t.trainSpeed != 0 ? 360.0f / std::fabs(DegreesPerSecond(t.trainSpeed)) : 0;
            const bool never =
                t.trainSpeed == 0 || lapSeconds >= kNeverSeconds || t.initialDelay >= kNeverSeconds;
            if (never)
                out.push_back(train + " never moves (trainSpeed " + Number(t.trainSpeed) +
                              ", initialDelay " + Number(t.initialDelay) + ")");
            // Standing at its start, does the train reach round to the road at the barrier?
            if ((never || t.initialDelay > 0) && CoversBarrierRoad(t))
                out.push_back(train + " stands across the road at the barrier " +
                              (never ? std::string("for ever")
                                     : "for the first " + Number(t.initialDelay) + " s"));
            // For example, 19 carts on the triple ring take 19.9 * 18.75, about 373 degrees.
            if (Length(t) >= 360)
                out.push_back(train + " is longer than its ring (" +
                              std::to_string(t.numberOfCarts) + " carts)");
            byRing[static_cast<int>(t.trackType)].push_back(k);
        }
        for (const auto& [ring, members] : byRing) {
            for (size_t a = 0; a < members.size(); ++a) {
                // Starting after a reports each pair once and never compares a train with itself.
                for (size_t b = a + 1; b < members.size(); ++b) {
                    const TrainEntry& x = level.trains[members[a]];
                    const TrainEntry& y = level.trains[members[b]];
                    const std::string pair = at + ".trains[" + std::to_string(members[a]) +
                                             "] and [" + std::to_string(members[b]) + "]";
                    // Only trains with equal speed and direction keep a constant gap, so the
                    // spacing test below makes sense for them alone.
                    if (x.normalDirection != y.normalDirection || x.trainSpeed != y.trainSpeed) {
                        out.push_back(pair + " share " + Name(static_cast<LevelType>(ring)) +
                                      " at different speeds or directions and will meet");
                        continue;
                    }
                    // Both start at angle 0; the one that waits longer stays behind by the
                    // distance the other covers meanwhile.
                    const TrainEntry& lead = x.initialDelay <= y.initialDelay ? x : y;
                    const TrainEntry& follow = x.initialDelay <= y.initialDelay ? y : x;
                    // At speed 0.4 a delay 3 s longer gives 90 degrees. 15 s gives 450, which
                    // wraps to the same 90 because the lead has lapped the ring once. Equal delays
                    // give 0 and are reported.
                    const float gap = Wrap((follow.initialDelay - lead.initialDelay) *
                                           DegreesPerSecond(x.trainSpeed));
                    // The ring closes, so both sides must be clear: the lead's tail before the
                    // follower, and the follower's tail before the lead coming round. With two
                    // trains of 65.3 degrees, a gap of 90 passes, while 30 fails the first test
                    // and 330 the second.
                    if (gap < Length(lead) || 360 - gap < Length(follow))
                        out.push_back(pair + " share " + Name(static_cast<LevelType>(ring)) +
                                      " too closely: " + std::to_string(static_cast<int>(gap)) +
                                      " degrees apart");
                }
            }
        }
    }
    return out;
}
