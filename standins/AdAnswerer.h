#pragma once
// How a player answers the ad screen, for the autoplay bot: it closes an interstitial once its
// close control shows and watches a rewarded video to its end before closing it, or, impatient,
// skips the video about skipAfter seconds into it. It taps through the scripted input, as the
// player's finger would. Call it once a frame before anything else the bot does; while it
// answers true an ad holds the screen and the bot leaves the game alone.
#include <cstdint>

namespace standins {

class AdAnswerer {
public:
    // skipAfter: seconds of a video after which the player leaves it; negative: never, the
    // video is watched to its end.
    explicit AdAnswerer(double skipAfter = -1) : skipAfter_(skipAfter) {}

    bool Answer();

    int closes() const { return closes_; }

    // Seconds a player takes to find the close control.
    static constexpr double kReaction = 0.4;
    // Seconds it leaves the game alone after an ad has gone.
    static constexpr double kAfterClose = 1.0;

private:
    double skipAfter_;
    double shownAt_ = -1;
    double seenAt_ = -1;
    double closedAt_ = -1;
    bool wasShowing_ = false;
    int64_t lastTapFrame_ = -1;
    int closes_ = 0;
};

}  // namespace standins
