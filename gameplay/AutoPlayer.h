#pragma once
// The autoplay bot: plays the game only through the scripted input, in one of a few styles, and
// answers every panel the game shows so that a run never waits on a player.
//
// - careful (the default): holds the tap while the crossing light is green and no train part
//   will be near the road of the next car while that car crosses the rails, and lets go
//   otherwise (after kPatience seconds without such a gap it goes on the green light alone,
//   until it gets a gap again). For a coin riding behind a train it takes a risk: a car sent
//   to meet the coin close behind the last cart. It closes the rate-us popup.
// - eager: races the trains, holding the tap just as one comes toward the road, so it crashes
//   and loses often (and wins when its cars slip through); it rates at once.
// - first-time: plays as a new player would: reads each screen a while, visits the shop from the
//   menu and buys a car when it can, trusts the green light alone, and answers the rate-us
//   popup with a star of its choice.
// - impatient: will not wait for a gap and goes as a train comes, so it crashes and loses; presses
//   coins-for-video whenever it shows, and watch-video on the lose panel whether a video is
//   ready or not (no video: the notice shows); skips every video about a second in.
// On the lose panel every other style watches a video when one is ready (the eager one only
// now and then) and replays otherwise, or when the panel stays after a video.
//
// Every style answers every ad and promo by its controls: an ad on the networks' screen by its
// close control, a promo interstitial by its close button once it shows; a tap never lands on
// a promo view that covers the control it was meant for.
//
// Like a player, every style acts a reaction time after it decides to hold or let go, drawn
// for each decision from its own range (the first-time player is the slowest, the racers the
// quickest); it judges the road for the moment its hand will act, so a short reaction sends a
// car early and a long one late, and a tight gap costs a careful player a car now and then.
//
// It is an engine system that runs at each frame start just before the scripted input, reads
// what a player sees (panels, the light, the trains) and queues the pointer events for this
// frame. Its own generator, seeded from the run's seed and the style, spaces its taps and draws
// its reactions, so a run repeats for a given --seed. Waits on panels count real time: a popup
// may stop game time.
#include <cstdint>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "standins/AdAnswerer.h"

class GameManager;
class Pickup;
namespace engine {
class GameObject;
}

enum class AutoStyle : uint8_t { Careful, Eager, FirstTime, Impatient };

// "careful", "eager", "first-time" or "impatient"; nothing for any other text.
std::optional<AutoStyle> ParseAutoStyle(std::string_view name);
const char* AutoStyleName(AutoStyle style);

// What a bot's run came to, counted from what the screen shows.
struct AutoplayStats {
    int stagesWon = 0;  // distinct stages
    int wins = 0;       // every won attempt, replays included
    int attemptsLost = 0;
    int crashes = 0;
    int carsParked = 0;
    int64_t coinsEarned = 0;
    int64_t trainCoins = 0;  // of those, from coins riding behind trains
    int64_t coinsSpent = 0;
    int levelReached = 0;
    int carsBought = 0;
    int rateUsAnswered = 0;
    bool operator==(const AutoplayStats&) const = default;
};

class AutoPlayer : public engine::System {
public:
    explicit AutoPlayer(uint64_t seed, AutoStyle style = AutoStyle::Careful);

    // Adds a bot to the engine (with the scripted input it feeds) and returns it.
    static AutoPlayer& Install(engine::Engine& engine, uint64_t seed,
                               AutoStyle style = AutoStyle::Careful);

    int order() const override { return engine::Input::kOrder - 20; }
    void OnFrameStart() override;

    // Whether a car released in this frame would cross the rails clear of every train part.
    static bool RoadClear(const GameManager& game);
    // What a car released `lead` seconds from now would meet crossing the rails: the nearest a
    // train part and the nearest a train's coin come to it, centre to centre (infinity for
    // none within reach of its road). It stops looking once a train part comes nearer than
    // `enough`: the gaps are then some nearer than that, all a caller needs to know.
    struct Crossing {
        float trainGap = 0, coinGap = 0;
    };
    static Crossing Foresee(const GameManager& game, float lead, float enough);
    // Clearance between a car and a train part, centre to centre, in world units.
    static constexpr float kClearance = 2.3f;
    // A car this near a coin collects it; the careful player chases one while the car keeps
    // this far from every part (a car touches a cart nearer than about 1.1).
    static constexpr float kGrab = 0.8f;
    static constexpr float kDare = 1.5f;
    // Seconds from a decision to the hand acting on it, drawn evenly between the two.
    struct Reaction {
        double least, most;
    };
    static Reaction ReactionOf(AutoStyle style);
    // Seconds without a clear road after which the careful bot goes on the green light alone.
    static constexpr double kPatience = 4.0;

    AutoStyle style() const { return style_; }
    bool holding() const { return holding_; }
    int holds() const { return holds_; }
    int menuTaps() const { return menuTaps_; }
    int loseTaps() const { return loseTaps_; }
    const AutoplayStats& stats() const { return stats_; }
    // The one line that ends an autoplay run.
    std::string Summary() const;

    // A tap on the centre of a UI control, this frame; none when a promo view covers it there.
    void TapControl(engine::GameObject* control);
    // Seconds of a video after which the impatient style leaves it.
    static constexpr double kSkipAfter = 0.6;

private:
    enum class Screen : uint8_t { None, RateUs, Menu, Shop, Play, Lose };

    // Panels over the game that wait for an answer; true when one is up (and was dealt with).
    bool AnswerModal(double now);
    bool AnswerRateUs(double now);
    bool AnswerPromo(double now);
    void AnswerMenu(GameManager& game, double now);
    void AnswerShop(GameManager& game, double now);
    void AnswerLose(GameManager& game, double now);
    void PlayStage(GameManager& game);
    void Act(bool want, double now);
    void Count(GameManager& game);

    void Hold(bool hold);
    engine::Vec2 GameViewPoint() const;
    // Seconds the bot waits on a screen before it acts: a player reads it first.
    double Hesitation(double least);
    bool Chance(double p);

    AutoStyle style_;
    uint64_t seed_;
    std::mt19937 rng_;
    standins::AdAnswerer ads_;
    bool holding_ = false;
    bool acting_ = false, actHold_ = false;  // a change of the hold under way, and to what
    double actAt_ = 0;
    engine::Vec2 holdAt_{0, 0};
    Screen screen_ = Screen::None;
    double nextTapAt_ = 0;
    bool videoTried_ = false;
    bool shopVisited_ = false;
    bool starChosen_ = false;
    double promoSeenAt_ = -1;
    double waitingSince_ = 0;
    int holds_ = 0;
    int menuTaps_ = 0;
    int loseTaps_ = 0;

    // What was on screen last frame, to count changes.
    bool seen_ = false;
    int32_t lastStage_ = 0, lastParked_ = 0, lastBudget_ = 0;
    std::set<int32_t> wonStages_;
    int64_t lastCoins_ = 0;
    std::vector<engine::Weak<Pickup>> coinsTaken_;
    size_t lastOwned_ = 0;
    AutoplayStats stats_;
};
