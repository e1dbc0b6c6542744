#include "gameplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "ads/GlobalAds.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInput.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/GameLevel.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelSettings.h"
#include "gameplay/RailTrack.h"
#include "gameplay/TracksMovement.h"
#include "gameplay/Train.h"
#include "gameplay/TrainCart.h"

namespace {

// How far ahead a decision must hold: the release happens this frame and the car starts in the
// next physics step, up to a frame and a step from now.
constexpr float kLead = 1.0f / 60 + 0.02f;
constexpr float kSampleStep = 0.04f;

bool Shown(const engine::GameObject* go) {
    return go && go->activeInHierarchy();
}

engine::GameObject* FindNamed(engine::Transform* root, std::string_view name) {
    if (!root) return nullptr;
    for (engine::Transform* child : root->children()) {
        if (child->gameObject()->name() == name) return child->gameObject();
        if (engine::GameObject* deeper = FindNamed(child, name)) return deeper;
    }
    return nullptr;
}

// A train part as the bot foresees it: on its ring, turning at its train's rate.
struct PartMotion {
    engine::Vec3 centre;
    float radius;
    float angle;    // degrees, 0 along +z, growing clockwise from above
    float rate;     // degrees per second, signed
    float startIn;  // seconds until the train starts (0 once it runs)
};

engine::Vec3 PartAt(const PartMotion& m, float t) {
    const float a = glm::radians(m.angle + m.rate * std::max(0.0f, t - m.startIn));
    return m.centre + engine::Vec3(m.radius * std::sin(a), 0, m.radius * std::cos(a));
}

}  // namespace

AutoPlayer::AutoPlayer(uint64_t seed)
    : rng_(static_cast<std::mt19937::result_type>(seed ^ 0xA17Full)) {}

AutoPlayer& AutoPlayer::Install(engine::Engine& engine, uint64_t seed) {
    engine.GetSystem<engine::ScriptedInput>();
    auto bot = std::make_unique<AutoPlayer>(seed);
    AutoPlayer& ref = *bot;
    engine.AddSystem(std::move(bot));
    return ref;
}

double AutoPlayer::Hesitation(double least) {
    std::uniform_real_distribution<double> extra(0.0, 0.6);
    return least + extra(rng_);
}

void AutoPlayer::OnFrameStart() {
    // A full-screen ad over the game is answered first, as a player would.
    if (ads_.Answer()) {
        Hold(false);
        return;
    }
    GameManager* game = GameManager::Instance();
    const double now = engine::Time::timeAsDouble();
    Screen screen = Screen::None;
    if (game) {
        if (game->losePanel && Shown(game->losePanel->gameObject()))
            screen = Screen::Lose;
        else if (Shown(game->shopPanel))
            screen = Screen::Shop;
        else if (game->mainMenuPanel && Shown(game->mainMenuPanel->gameObject()))
            screen = Screen::Menu;
        else
            screen = Screen::Play;
    }
    if (screen != screen_) {
        screen_ = screen;
        screenSince_ = now;
        nextTapAt_ = now + Hesitation(screen == Screen::Lose ? 2.0 : 0.8);
        videoTried_ = false;
    }

    if (screen != Screen::Play) Hold(false);
    switch (screen) {
        case Screen::None:
            return;
        case Screen::Menu:
            if (now >= nextTapAt_ && !game->isCameraMoving) {
                Tap(FindNamed(game->mainMenuPanel->transform(), "PlayButton"));
                ++menuTaps_;
                nextTapAt_ = now + Hesitation(1.5);
            }
            return;
        case Screen::Shop:
            if (now >= nextTapAt_ && game->carsReturnButton) {
                Tap(game->carsReturnButton->gameObject());
                nextTapAt_ = now + Hesitation(1.5);
            }
            return;
        case Screen::Lose:
            // Once the panel is in: a video when one is ready, else replay; replay as well
            // when a video was tried and the panel stays.
            if (now >= nextTapAt_ && game->losePanel->alpha >= 0.99f) {
                const bool adReady = GlobalAdsService::GlobalAds::IsRewardAdLoaded() ||
                                     GlobalAdsService::GlobalAds::IsInterstitialAdLoaded();
                engine::Image* control =
                    adReady && !videoTried_ && game->adButton ? game->adButton : game->replayButton;
                videoTried_ = true;
                if (control) Tap(control->gameObject());
                ++loseTaps_;
                nextTapAt_ = now + Hesitation(2.5);
            }
            return;
        case Screen::Play:
            break;
    }

    GameLevel* platform = game->GetCurrentPlatform();
    const bool green = game->greenLight && game->greenLight->IsKeywordEnabled("_EMISSION");
    const bool playing = !game->gamePaused && !game->isCameraMoving && game->carCount >= 1;
    const bool ready = playing && platform && platform->GetEmptyTrack() >= 0;
    // A careful player waits for a gap it can take; when none has come for kPatience seconds it
    // trusts the green light alone, until it gets a gap again.
    const bool clear = ready && RoadClear(*game);
    if (!ready || (clear && green)) waitingSince_ = now;
    const bool impatient = now - waitingSince_ > kPatience;
    Hold(ready && green && (clear || impatient));
}

bool AutoPlayer::RoadClear(const GameManager& game) {
    GameLevel* platform = game.GetCurrentPlatform();
    LevelSettings* settings = LevelSettings::Instance();
    if (!platform || !settings) return false;
    const int index = platform->GetEmptyTrack();
    if (index < 0) return false;
    RailTrack* path = platform->tracks[static_cast<size_t>(index)];
    if (!path || path->nodes.size() < 2) return false;

    float perSegment = 2.5f;
    if (!platform->carQueue.empty())
        if (engine::GameObject* front = platform->carQueue.front().get())
            if (auto* mover = front->GetComponent<TracksMovement>())
                perSegment = std::max(mover->movementSpeed, 0.05f);

    const float now = engine::Time::time();
    std::vector<PartMotion> parts;
    for (const auto& weak : settings->currentTrains) {
        engine::GameObject* part = weak.get();
        if (!part || !part->activeInHierarchy() || part->name() != "Train") continue;
        auto* cart = part->GetComponent<TrainCart>();
        Train* train = cart ? cart->parentTrain.get() : nullptr;
        if (!train || !train->platformCentrePoint) continue;
        const engine::Vec3 centre = train->platformCentrePoint->position();
        const engine::Vec3 rel = part->transform()->position() - centre;
        PartMotion m;
        m.centre = {centre.x, 0, centre.z};
        m.radius = std::hypot(rel.x, rel.z);
        m.angle = glm::degrees(std::atan2(rel.x, rel.z));
        m.rate = train->trainMovementSpeed * 1.5f * Train::legacySpeedAdjustment *
                 (train->reversedDirection ? -1.0f : 1.0f);
        m.startIn = std::max(0.0f, train->startTime + train->initialDelay - now);
        parts.push_back(m);
    }
    if (parts.empty()) return true;

    // The car crosses every ring on its way to the lane; the lane and the spaces lie beyond.
    const size_t segments = std::min<size_t>(2, path->nodes.size() - 1);
    for (size_t s = 0; s < segments; ++s) {
        const engine::Vec3 a = path->nodes[s]->position();
        const engine::Vec3 b = path->nodes[s + 1]->position();
        for (float u = 0; u <= perSegment; u += kSampleStep) {
            const engine::Vec3 car = a + (b - a) * (u / perSegment);
            const float t = kLead + static_cast<float>(s) * perSegment + u;
            for (const PartMotion& m : parts) {
                const engine::Vec3 p = PartAt(m, t);
                if (std::hypot(p.x - car.x, p.z - car.z) < kClearance) return false;
            }
        }
    }
    return true;
}

void AutoPlayer::Hold(bool hold) {
    if (hold == holding_) return;
    auto& script = engine::Engine::Get().GetSystem<engine::ScriptedInput>();
    const int64_t frame = engine::Time::frameCount();
    if (hold) {
        holdAt_ = GameViewPoint();
        script.MoveAtFrame(frame, holdAt_);
        script.PressAtFrame(frame, holdAt_);
        ++holds_;
    } else {
        script.ReleaseAtFrame(frame, holdAt_);
    }
    holding_ = hold;
}

void AutoPlayer::Tap(engine::GameObject* control) {
    if (!control) return;
    auto* rect = control->GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::Vec2 at = rect->screenRect().center();
    auto& script = engine::Engine::Get().GetSystem<engine::ScriptedInput>();
    const int64_t frame = engine::Time::frameCount();
    script.MoveAtFrame(frame, at);
    script.TapAtFrame(frame, at);
}

engine::Vec2 AutoPlayer::GameViewPoint() const {
    const float w = static_cast<float>(engine::Screen::width());
    const float h = static_cast<float>(engine::Screen::height());
    const engine::Vec2 candidates[] = {
        {w * 0.5f, h * 0.62f}, {w * 0.3f, h * 0.55f}, {w * 0.7f, h * 0.7f}, {w * 0.5f, h * 0.4f}};
    engine::EventSystem* events = engine::EventSystem::current();
    for (const engine::Vec2& p : candidates)
        if (!events || !events->RaycastObject(p)) return p;
    return candidates[0];
}
