#pragma once
// The autoplay bot: plays the game as a careful player would, only through the scripted input
// source. In the menu it presses Play; in play it holds the tap while the crossing light is green
// and no train part will be near the road of the next car while that car crosses the rails, and
// lets go otherwise (after kPatience seconds without such a gap it goes on the green light alone,
// until it gets a gap again); on the lose panel it presses watch video when an ad is loaded and
// replay otherwise (or when the panel stays after a video).
//
// It is an engine system that runs at each frame start just before the scripted input, reads
// what a player sees (panels, the light, where the trains are and how fast they turn) and queues
// the pointer events for this frame. Its own generator, seeded from the run's seed, spaces its
// taps, so a run repeats for a given --seed.
#include <cstdint>
#include <random>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/input/Input.h"
#include "standins/AdAnswerer.h"

class GameManager;
namespace engine {
class GameObject;
}

class AutoPlayer : public engine::System {
public:
    explicit AutoPlayer(uint64_t seed);

    // Adds a bot to the engine (with the scripted input it feeds) and returns it.
    static AutoPlayer& Install(engine::Engine& engine, uint64_t seed);

    int order() const override { return engine::Input::kOrder - 20; }
    void OnFrameStart() override;

    // Whether a car released in this frame would cross the rails clear of every train part.
    static bool RoadClear(const GameManager& game);
    // Clearance between a car and a train part, centre to centre, in world units.
    static constexpr float kClearance = 2.3f;
    // Seconds without a clear road after which the bot goes on the green light alone.
    static constexpr double kPatience = 4.0;

    bool holding() const { return holding_; }
    int holds() const { return holds_; }
    int menuTaps() const { return menuTaps_; }
    int loseTaps() const { return loseTaps_; }

private:
    enum class Screen : uint8_t { None, Menu, Shop, Play, Lose };

    void Hold(bool hold);
    void Tap(engine::GameObject* control);
    engine::Vec2 GameViewPoint() const;
    // Seconds the bot waits on a screen before it acts: a player reads it first.
    double Hesitation(double least);

    std::mt19937 rng_;
    standins::AdAnswerer ads_;
    bool holding_ = false;
    engine::Vec2 holdAt_{0, 0};
    Screen screen_ = Screen::None;
    double screenSince_ = 0;
    double nextTapAt_ = 0;
    bool videoTried_ = false;
    double waitingSince_ = 0;
    int holds_ = 0;
    int menuTaps_ = 0;
    int loseTaps_ = 0;
};
