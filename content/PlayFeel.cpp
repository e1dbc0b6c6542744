/*
 * Small components that watch the game controller and turn its state into display and sound,
 * without steering the play. The ticking ones poll GameManager each frame, remember what they last
 * saw and act on the difference, so a sound or colour change happens once per change. StageBanner
 * also listens for the stage-won event, then runs its own timeline in unscaled time. PlatformLook
 * does not tick: it dresses its platform on waking and starting, and prepares the sky list for the
 * following stage. Colours, sound volumes and scenery bands come from Content(), and a sound
 * without a spec plays at volume 1.
 */
#include "content/PlayFeel.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "content/ContentData.h"
#include "content/GameContent.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Animator.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/GameLevel.h"
#include "gameplay/GameManager.h"

namespace content {

namespace {

// Without a menu panel this counts as not in the menu, so sounds are allowed and the coin baseline
// is left alone.
bool MenuUp(const GameManager& game) {
    return game.mainMenuPanel && game.mainMenuPanel->gameObject()->activeSelf();
}

int Coins() {
    CurrentCarManager* cars = CurrentCarManager::Instance();
    return cars ? cars->points() : 0;
}

// The renderer of the named child of root, if it has one.
engine::MeshRenderer* RendererOf(engine::Transform* root, const char* path) {
    // The path is walked from root with slashes between child names, so it has to match the names
    // BuildPlatform gives its nodes; a mismatch yields null and the caller skips that mesh.
    engine::Transform* t = root->Find(path);
    return t ? t->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
}

}  // namespace

// Three stages make one displayed level: stages 0 to 2 give 1, stage 3 gives 2. Negative stages
// count as 0, and dividing before adding 1 keeps the largest int from overflowing.
int DisplayedLevel(int stage) {
    return std::max(stage, 0) / 3 + 1;
}

// ---- budget ----------------------------------------------------------------------------------

void BudgetDisplay::Update() {
    GameManager* game = GameManager::Instance();
    engine::Text* text = count.get();
    if (!game || !text) return;
    const int left = std::max(game->carCount, 0);
    // shown_ starts at -1, which the clamped count can't equal, so the first update writes the
    // text even for 0 cars.
    if (left != shown_) {
        shown_ = left;
        text->text = std::to_string(left);
    }
    const bool pulse = Pulses(left);
    engine::Transform* t = transform();
    // Colour and clock are touched only when pulsing starts or stops. The scale is put back to 1
    // here because the block below no longer writes it once pulsing ends, which would leave the
    // badge stuck in mid-beat.
    if (pulse != pulsing_) {
        pulsing_ = pulse;
        pulseTime_ = 0;
        text->color = pulse ? Content().Color("alert") : engine::Color::White();
        if (!pulse) t->SetLocalScale({1, 1, 1});
    }
    if (pulsing_) {
        // Two beats a second, in real time so a frozen game still shows the warning.
        pulseTime_ += engine::Time::unscaledDeltaTime();
        // The sine takes one second per cycle and abs folds its lower half up, giving peaks at
        // 0.25 s and 0.75 s, where the scale reaches 1.14.
        const float beat = std::abs(std::sin(pulseTime_ * 6.2831853f));
        t->SetLocalScale(engine::Vec3(1 + 0.14f * beat));
    }
}

// ---- stage banner --------------------------------------------------------------------------

void StageBanner::Start() {
    stageStartCoins_ = Coins();
    if (engine::CanvasGroup* g = group.get()) g->alpha = 0;
}

void StageBanner::Show() {
    GameManager* game = GameManager::Instance();
    const int stage = game ? game->activeLevel : 0;
    // Every third stage completes a level: stage 2 gives 3 % 3 == 0 and reads "LEVEL 1 CLEAR!".
    // The sum is done in 64 bits so the largest stage index can't overflow.
    const bool levelDone = (static_cast<int64_t>(stage) + 1) % 3 == 0;
    if (engine::Text* t = title.get())
        t->text = levelDone ? "LEVEL " + std::to_string(DisplayedLevel(stage)) + " CLEAR!"
                            : std::string("STAGE CLEAR!");
    tallyShown_ = 0;
    tallyTarget_ = std::max(Coins() - stageStartCoins_, 0);
    // Zero starts the timeline in Update; the alpha and scale set below are its values at that
    // moment, so nothing flashes at full size first.
    showing_ = 0;
    if (engine::CanvasGroup* g = group.get()) g->alpha = 0;
    transform()->SetLocalScale(engine::Vec3(0.7f));
}

void StageBanner::Update() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    if (!stageWon_.active()) {
        // The callback holds only a weak reference, so an event arriving after the banner is
        // destroyed does nothing.
        engine::Weak<StageBanner> self(this);
        stageWon_ = game->onStageWon.Subscribe([self] {
            if (StageBanner* b = self.get()) b->Show();
        });
    }
    // The tally counts from the coins the stage started with; the shop and rewarded videos
    // only change them in the menu.
    if (MenuUp(*game) || (showing_ < 0 && game->activeLevel != trackedStage_)) {
        // While the banner shows outside the menu, neither value moves, so once activeLevel goes
        // on to the next stage the tally target stops growing.
        stageStartCoins_ = Coins();
        trackedStage_ = game->activeLevel;
    }
    if (showing_ < 0) return;
    const float dt = engine::Time::unscaledDeltaTime();
    showing_ += dt;
    // Coins still flying when the stage ends land during the banner.
    if (game->activeLevel == trackedStage_)
        tallyTarget_ = std::max(tallyTarget_, Coins() - stageStartCoins_);
    // Counts at 30 coins a second or 1.6 times the target, whichever is faster: 10 coins take a
    // third of a second, 100 coins run at 160 a second and take 0.625 s. The min stops it exactly
    // on the target.
    tallyShown_ =
        std::min(static_cast<float>(tallyTarget_),
                 tallyShown_ + std::max(30.0f, static_cast<float>(tallyTarget_) * 1.6f) * dt);
    if (engine::Text* t = tally.get())
        t->text = "+" + std::to_string(static_cast<int>(tallyShown_)) + " coins";
    // In 0.25 s, a hold, out over 0.4 s.
    constexpr float kIn = 0.25f, kHold = 2.2f, kOut = 0.4f;
    float alpha = 1, scale = 1;
    if (showing_ < kIn) {
        const float u = showing_ / kIn;
        alpha = u;
        // An ease-out from 0.7 to 1 plus a sine bump that is zero at both ends: at u = 0.75 the
        // scale is about 1.04, then it settles back to 1.
        scale = 0.7f + 0.3f * (1 - (1 - u) * (1 - u)) + 0.08f * std::sin(u * 3.14159f);
    } else if (showing_ > kIn + kHold) {
        alpha = 1 - std::min((showing_ - kIn - kHold) / kOut, 1.0f);
    }
    transform()->SetLocalScale(engine::Vec3(scale));
    if (engine::CanvasGroup* g = group.get()) g->alpha = alpha;
    // At 2.85 s alpha has just been written as 0, so hiding needs no further step. The fresh
    // baseline starts the next stage's count.
    if (showing_ >= kIn + kHold + kOut) {
        showing_ = -1;
        stageStartCoins_ = Coins();
        trackedStage_ = game->activeLevel;
    }
}

// ---- signal ----------------------------------------------------------------------------------

void SignalFeel::LateUpdate() {
    if (!greenLight) return;
    // The lamp material's emission keyword is the source of truth: on means green, off means red.
    const int state = greenLight->IsKeywordEnabled("_EMISSION") ? 1 : 0;
    if (state == state_) return;
    const bool first = state_ < 0;
    state_ = state;
    const ContentData& data = Content();
    const engine::Color on = data.Color(state ? "signalGreen" : "signalRed");
    if (lens) lens->SetColor(on);
    if (tint) tint->SetColor(engine::Color(on.r, on.g, on.b, 0.42f));
    GameManager* game = GameManager::Instance();
    // The colours follow in the menu too, but the sound doesn't. Since state_ is already stored, a
    // change made there isn't played late; the first reading is silent as well.
    if (first || !game || MenuUp(*game)) return;
    if (engine::AudioSource* s = sound.get()) {
        const auto& clip = state ? toGreen : toRed;
        const SoundSpec* spec = data.Sound(state ? "signalGreen" : "signalRed");
        if (clip) s->PlayOneShot(clip, spec ? spec->volume : 1);
    }
}

// ---- barrier ---------------------------------------------------------------------------------

void BarrierFeel::Update() {
    GameManager* game = GameManager::Instance();
    GameLevel* platform = game ? game->GetCurrentPlatform() : nullptr;
    if (!platform || !platform->barricadeAnimator) return;
    const bool isOpen = platform->barricadeAnimator->GetBool("IsOpen");
    if (platform != platform_.get()) {
        // A new platform starts closed; its first state is no change to hear.
        platform_.reset(platform);
        open_ = isOpen;
        return;
    }
    if (isOpen == open_) return;
    // Stored before the checks for source and clip, so a change that can't be played is dropped,
    // not repeated each frame.
    open_ = isOpen;
    engine::AudioSource* s = sound.get();
    const auto& clip = isOpen ? open : close;
    if (!s || !clip) return;
    const SoundSpec* spec = Content().Sound(isOpen ? "barrierOpen" : "barrierClose");
    s->PlayOneShot(clip, spec ? spec->volume : 1);
}

// ---- flight --------------------------------------------------------------------------------

void FlightFeel::Update() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    const bool moving = game->isCameraMoving;
    // The stage-to-stage flight only: the first flight from the menu, which fades out over it,
    // is the play control's, and that clicks.
    const bool departs = moving && !moving_ && !MenuUp(*game);
    // Updated before any return below, so a flight that began under the menu is not taken for a
    // new departure when the menu closes.
    moving_ = moving;
    engine::AudioSource* s = sound.get();
    if (!departs || !s || !whoosh) return;
    const SoundSpec* spec = Content().Sound("flight");
    s->PlayOneShot(whoosh, spec ? spec->volume : 1);
}

// ---- platform look ---------------------------------------------------------------------------

void PlatformLook::Awake() {
    // Built inside the stage start: the controller already holds the stage being built, except
    // for the very first platform, which is the saved one.
    GameManager* game = GameManager::Instance();
    if (!game) return;
    Apply(game->gameStartIndex == 0 && game->activeLevel == 0 ? game->startLevel
                                                              : game->activeLevel);
}

// A second pass for the platform that is current by now, using the controller's active stage; if
// the band is unchanged, Apply leaves the meshes alone.
void PlatformLook::Start() {
    if (GameManager* game = GameManager::Instance())
        if (game->GetCurrentPlatform() == gameObject()->GetComponent<GameLevel>())
            Apply(game->activeLevel);
}

void PlatformLook::Apply(int stage) {
    if (!content) return;
    const ContentData& data = Content();
    const SceneryBand& band = data.BandFor(DisplayedLevel(stage));
    if (band.name != band_) {
        band_ = band.name;
        const GameContent::BandMeshes& m = content->Band(band);
        engine::Transform* root = transform();
        if (auto* r = RendererOf(root, "OriginalPlatform/PlatformBody/Deck")) r->SetMesh(m.deck);
        if (auto* r = RendererOf(root, "OriginalPlatform/PlatformBody/Cliff")) r->SetMesh(m.cliff);
        if (auto* r = RendererOf(root, "OriginalPlatform/Scenery")) r->SetMesh(m.scenery);
        const char* flying = "FlyingPlatform/FlyingPlatformRoot/";
        if (auto* r = RendererOf(root, (std::string(flying) + "FlyingBody/Deck").c_str()))
            r->SetMesh(m.deckNoExit);
        if (auto* r = RendererOf(root, (std::string(flying) + "FlyingBody/Cliff").c_str()))
            r->SetMesh(m.cliff);
        if (auto* r = RendererOf(root, (std::string(flying) + "Scenery").c_str()))
            r->SetMesh(m.scenery);
        // The level keeps its own no-exit deck mesh to swap in, so it has to follow the band or
        // the ground would change look at that swap.
        if (GameLevel* level = gameObject()->GetComponent<GameLevel>())
            level->platformNoExitMesh = m.deckNoExit;
    }
    // The sky of each stage is picked as the stage starts, before its platform is built: point
    // the list at the band of the stage after this one.
    GameManager* game = GameManager::Instance();
    // For stage 2, shown as level 1, this takes the sky of stage 3, which is level 2.
    const int next = stage < std::numeric_limits<int>::max() ? stage + 1 : stage;
    const SkySet* sky = data.Sky(data.BandFor(DisplayedLevel(next)).sky);
    if (!game || !sky || sky->pairs.empty()) return;
    // When the list already holds this set, returning here keeps skyBoxColorIndex where it is
    // instead of restarting the sequence.
    if (!game->topColors.empty() && game->topColors.front() == sky->pairs.front().first &&
        game->bottomColors.front() == sky->pairs.front().second &&
        game->topColors.size() == sky->pairs.size())
        return;
    game->topColors.clear();
    game->bottomColors.clear();
    for (const auto& [horizon, zenith] : sky->pairs) {
        game->topColors.push_back(horizon);
        game->bottomColors.push_back(zenith);
    }
    // The old index belonged to the previous list and could lie past the end of a shorter one.
    game->skyBoxColorIndex = 0;
}

}  // namespace content
