#pragma once
// What the player sees and hears around the controller's own work: the car budget on the HUD,
// the stage-clear banner with its coin tally, the signal lamp that faces the camera with the
// crossing tinted to match, the barrier and signal sounds, the whoosh of the flight to the next
// stage, and each platform's scenery for its level band. They watch the controller; none of them
// changes the play.
#include <memory>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace engine {
class AudioClip;
class AudioSource;
class CanvasGroup;
class Material;
class Text;
}  // namespace engine

class GameLevel;

namespace content {

struct GameContent;

// The cars left of the attempt's budget; while two or fewer are left it pulses in the alert
// colour. On the badge's object.
class BudgetDisplay : public engine::Component {
public:
    BudgetDisplay() { SetTicks(kTickUpdate); }
    engine::Weak<engine::Text> count;
    void Update() override;
    // The value shown, and whether it pulses.
    int shown() const { return shown_; }
    bool pulsing() const { return pulsing_; }
    static bool Pulses(int carsLeft) { return carsLeft > 0 && carsLeft <= 2; }

private:
    int shown_ = -1;
    bool pulsing_ = false;
    float pulseTime_ = 0;
};

// "STAGE CLEAR!" (or the completed level) and the coins the stage brought, counting up, for a
// moment after a stage is won. On the banner's object, under the overlay.
class StageBanner : public engine::Component {
public:
    StageBanner() { SetTicks(kTickUpdate); }
    engine::Weak<engine::CanvasGroup> group;
    engine::Weak<engine::Text> title, tally;
    void Start() override;
    void Update() override;
    void Show();
    int coinsOfStage() const { return tallyTarget_; }

private:
    int stageStartCoins_ = 0;
    int trackedStage_ = -1;
    int tallyTarget_ = 0;
    float tallyShown_ = 0;
    float showing_ = -1;  // seconds since shown; below 0 while hidden
    engine::Subscription stageWon_;
};

// The signal as the player reads it: a large lamp over the post that always faces the camera,
// and the crossing decks tinted, both red or green with the controller's lamps; a sound when it
// changes during play. One per scene.
class SignalFeel : public engine::Component {
public:
    SignalFeel() { SetTicks(kTickLateUpdate); }
    std::shared_ptr<engine::Material> greenLight, lens, tint;
    std::shared_ptr<engine::AudioClip> toGreen, toRed;
    engine::Weak<engine::AudioSource> sound;
    void LateUpdate() override;

private:
    int state_ = -1;
};

// The barrier's sounds: one as it opens, one as it closes, for the current platform only.
class BarrierFeel : public engine::Component {
public:
    BarrierFeel() { SetTicks(kTickUpdate); }
    std::shared_ptr<engine::AudioClip> open, close;
    engine::Weak<engine::AudioSource> sound;
    void Update() override;

private:
    engine::Weak<GameLevel> platform_;
    bool open_ = false;
};

// The whoosh of the camera as it flies on to the next stage's platform.
class FlightFeel : public engine::Component {
public:
    FlightFeel() { SetTicks(kTickUpdate); }
    std::shared_ptr<engine::AudioClip> whoosh;
    engine::Weak<engine::AudioSource> sound;
    void Update() override;

private:
    bool moving_ = false;
};

// Gives a platform the ground, trees and rock of its level band, and points the controller's
// sky list at the band's sky set for the stages to come. On the platform's root.
class PlatformLook : public engine::Component {
public:
    PlatformLook() { SetTicks(kTickNone); }
    std::shared_ptr<const GameContent> content;
    void Awake() override;
    void Start() override;
    // The band name in use on this platform.
    const std::string& band() const { return band_; }

private:
    void Apply(int stage);
    std::string band_;
};

// The displayed level (1 and up) of a stage index, saturating.
int DisplayedLevel(int stage);

}  // namespace content
