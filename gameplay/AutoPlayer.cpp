#include "gameplay/AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

#include "ads/GlobalAds.h"
#include "crosspromo/CrossPromo.h"
#include "crosspromo/UI/PromoViews.h"
#include "crosspromo/UI/PromoWidgets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/Uniform.h"
#include "engine/input/ScriptedInput.h"
#include "engine/platform/Platform.h"
#include "engine/render/Material.h"
#include "engine/render/Screen.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/CarDefinition.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/GameLevel.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelSettings.h"
#include "gameplay/Pickup.h"
#include "gameplay/RailTrack.h"
#include "gameplay/RandomBuyCar.h"
#include "gameplay/TracksMovement.h"
#include "gameplay/Train.h"
#include "gameplay/TrainCart.h"
#include "rateus/RateUIController.h"
#include "rateus/RateUS.h"

namespace {

using RateUsSystem::RateUIController;
using RateUsSystem::RateUS;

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

// The promo view an object belongs to, if any.
engine::GameObject* PromoViewOf(engine::GameObject* go) {
    for (engine::Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (t->gameObject()->GetComponent<CrossPromoSystem::UI::PromoViewBase>())
            return t->gameObject();
    return nullptr;
}

// A train part as the bot foresees it: on its ring, turning at its train's rate.
struct PartMotion {
    engine::Vec3 centre;
    float radius;
    float angle;    // degrees, 0 along +z, growing clockwise from above
    float rate;     // degrees per second, signed
    float startIn;  // seconds until the train starts (0 once it runs)
    bool coin;      // a coin riding behind the train, not a part of it
    // Squared distances from the centre between which a point can be within reach of the
    // part anywhere on its ring; outside them the part's place need not be worked out.
    float nearSq;
    float farSq;
};

engine::Vec3 PartAt(const PartMotion& m, float t) {
    const float a = glm::radians(m.angle + m.rate * std::max(0.0f, t - m.startIn));
    return m.centre + engine::Vec3(m.radius * std::sin(a), 0, m.radius * std::cos(a));
}

}  // namespace

std::optional<AutoStyle> ParseAutoStyle(std::string_view name) {
    if (name == "careful") return AutoStyle::Careful;
    if (name == "eager") return AutoStyle::Eager;
    if (name == "first-time") return AutoStyle::FirstTime;
    if (name == "impatient") return AutoStyle::Impatient;
    return std::nullopt;
}

const char* AutoStyleName(AutoStyle style) {
    switch (style) {
        case AutoStyle::Eager:
            return "eager";
        case AutoStyle::FirstTime:
            return "first-time";
        case AutoStyle::Impatient:
            return "impatient";
        case AutoStyle::Careful:
            break;
    }
    return "careful";
}

AutoPlayer::AutoPlayer(uint64_t seed, AutoStyle style)
    : style_(style),
      seed_(seed),
      rng_(static_cast<std::mt19937::result_type>((seed ^ 0xA17Full) +
                                                  0x9E37u * static_cast<unsigned>(style))),
      ads_(style == AutoStyle::Impatient ? kSkipAfter : -1) {}

AutoPlayer& AutoPlayer::Install(engine::Engine& engine, uint64_t seed, AutoStyle style) {
    engine.GetSystem<engine::ScriptedInput>();
    auto bot = std::make_unique<AutoPlayer>(seed, style);
    AutoPlayer& ref = *bot;
    engine.AddSystem(std::move(bot));
    return ref;
}

double AutoPlayer::Hesitation(double least) {
    // A first-time player reads every screen longer.
    const double spread = style_ == AutoStyle::FirstTime ? 1.5 : 0.6;
    return least + engine::UniformReal(rng_, 0.0, spread);
}

bool AutoPlayer::Chance(double p) {
    return engine::UniformReal(rng_, 0.0, 1.0) < p;
}

std::string AutoPlayer::Summary() const {
    const AutoplayStats& s = stats_;
    return std::string("Autoplay ") + AutoStyleName(style_) + " (seed " + std::to_string(seed_) +
           "): " + std::to_string(s.stagesWon) + " stages won (" + std::to_string(s.wins) +
           " wins), " + std::to_string(s.attemptsLost) + " lost, " + std::to_string(s.crashes) +
           " crashes, " + std::to_string(s.carsParked) + " cars parked, " +
           std::to_string(s.coinsEarned) + " coins earned (" + std::to_string(s.trainCoins) +
           " from trains), " + std::to_string(s.coinsSpent) + " spent, " +
           std::to_string(s.carsBought) + " cars bought, " + std::to_string(s.rateUsAnswered) +
           " rate-us answered, level " + std::to_string(s.levelReached) + " reached, " +
           std::to_string(std::llround(engine::Time::timeAsDouble())) + " s of game time";
}

void AutoPlayer::OnFrameStart() {
    // A full-screen ad over the game is answered first, as a player would.
    if (ads_.Answer()) {
        Hold(false);
        return;
    }
    GameManager* game = GameManager::Instance();
    // Panels wait in real time: the rate-us popup stops game time while it is up.
    const double now = engine::Time::unscaledTimeAsDouble();
    if (game) Count(*game);

    Screen screen = Screen::None;
    if (RateUIController* popup = RateUS::Popup(); popup && Shown(popup->gameObject()))
        screen = Screen::RateUs;
    else if (!game)
        screen = Screen::None;
    else if (game->losePanel && Shown(game->losePanel->gameObject()))
        screen = Screen::Lose;
    else if (Shown(game->shopPanel))
        screen = Screen::Shop;
    else if (game->mainMenuPanel && Shown(game->mainMenuPanel->gameObject()))
        screen = Screen::Menu;
    else
        screen = Screen::Play;
    if (screen != screen_) {
        if (screen == Screen::Lose && screen_ == Screen::Play) ++stats_.attemptsLost;
        screen_ = screen;
        nextTapAt_ = now + Hesitation(screen == Screen::Lose ? 2.0 : 0.8);
        videoTried_ = false;
        starChosen_ = false;
    }

    if (screen != Screen::Play) {
        acting_ = false;
        Hold(false);
    }
    if (AnswerModal(now)) return;
    switch (screen) {
        case Screen::None:
        case Screen::RateUs:
            return;
        case Screen::Menu:
            AnswerMenu(*game, now);
            return;
        case Screen::Shop:
            AnswerShop(*game, now);
            return;
        case Screen::Lose:
            AnswerLose(*game, now);
            return;
        case Screen::Play:
            PlayStage(*game);
            return;
    }
}

void AutoPlayer::Count(GameManager& game) {
    // Nothing counts before the first stage stands.
    if (!game.GetCurrentPlatform()) return;
    CurrentCarManager* cars = CurrentCarManager::Instance();
    const int64_t coins = cars ? cars->points() : 0;
    size_t owned = 0;
    if (cars)
        for (const CarDefinition& car : cars->avaialableCars) owned += car.wasBought;
    if (seen_) {
        // A stage index only grows by a win; a restart takes it back to the level's first.
        for (int stage = lastStage_; stage < game.activeLevel; ++stage) {
            ++stats_.wins;
            if (wonStages_.insert(stage).second) ++stats_.stagesWon;
        }
        if (game.parkingsSecured > lastParked_)
            stats_.carsParked += game.parkingsSecured - lastParked_;
        // The budget is refilled at each stage start and on continue; only drops are crashes.
        if (game.carCount < lastBudget_ && game.activeLevel == lastStage_)
            stats_.crashes += lastBudget_ - game.carCount;
        if (coins > lastCoins_) stats_.coinsEarned += coins - lastCoins_;
        if (coins < lastCoins_) stats_.coinsSpent += lastCoins_ - coins;
        if (owned > lastOwned_) stats_.carsBought += static_cast<int>(owned - lastOwned_);
    }
    seen_ = true;
    lastStage_ = game.activeLevel;
    lastParked_ = game.parkingsSecured;
    lastBudget_ = game.carCount;
    lastCoins_ = coins;
    lastOwned_ = owned;
    stats_.levelReached = std::max(stats_.levelReached, game.activeLevel / 3 + 1);
    // A coin a car took from a train: its value is on its way to the counter. The coin goes a
    // moment later, so each is counted once. The carts are most of the parts: a name tells
    // them apart faster than a component look-up.
    std::erase_if(coinsTaken_, [](const engine::Weak<Pickup>& p) { return !p.get(); });
    if (LevelSettings* settings = LevelSettings::Instance())
        for (const auto& weak : settings->currentTrains)
            if (engine::GameObject* part = weak.get(); part && part->name() != "Train")
                if (auto* pickup = part->GetComponent<Pickup>(); pickup && pickup->collected())
                    if (std::none_of(coinsTaken_.begin(), coinsTaken_.end(),
                                     [pickup](const auto& p) { return p.get() == pickup; })) {
                        coinsTaken_.emplace_back(pickup);
                        stats_.trainCoins += pickup->CountPoints;
                    }
}

bool AutoPlayer::AnswerModal(double now) {
    // Every panel that sits over the game and waits for a player is answered here, in every
    // style, before the style plays the screen below it.
    return AnswerPromo(now) || AnswerRateUs(now);
}

bool AutoPlayer::AnswerPromo(double now) {
    if (!CrossPromoSystem::CrossPromo::InterstitiaIsShown()) {
        promoSeenAt_ = -1;
        return false;
    }
    // The promo's own close button, once it has faded in; the promo itself is never tapped.
    auto* view = engine::FindObjectOfType<CrossPromoSystem::UI::InterstitiaAdUI>();
    CrossPromoSystem::UI::CloseButton* close = view ? view->closeButton() : nullptr;
    auto* button = close ? close->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (!button || !Shown(close->gameObject()) || !button->interactable) {
        promoSeenAt_ = -1;
        return true;
    }
    if (promoSeenAt_ < 0) promoSeenAt_ = now + Hesitation(standins::AdAnswerer::kReaction);
    if (now >= promoSeenAt_) {
        TapControl(close->gameObject());
        promoSeenAt_ = now + 1.0;  // a tap that missed is repeated a beat later
    }
    return true;
}

bool AutoPlayer::AnswerRateUs(double now) {
    RateUIController* popup = RateUS::Popup();
    if (!popup || !Shown(popup->gameObject())) return false;
    if (now < nextTapAt_) return true;
    engine::GameObject* close = nullptr;
    engine::GameObject* rate = nullptr;
    if (auto* button = popup->Close.get()) close = button->gameObject();
    if (auto* button = popup->Rate.get()) rate = button->gameObject();
    engine::GameObject* answer = nullptr;
    switch (style_) {
        case AutoStyle::Careful:
        case AutoStyle::Impatient:
            // Not now, thanks: the close button comes after a moment.
            if (Shown(close)) answer = close;
            break;
        case AutoStyle::Eager:
            // The store opens only on a phone; a desktop run should not start a browser.
            if (Shown(rate)) {
                if (!engine::Platform::IsAndroid() && !engine::Platform::IsIOS() && !starChosen_) {
                    if (!popup->Stars.empty() && popup->Stars.size() >= 4)
                        if (engine::Image* star = popup->Stars[3].get())
                            TapControl(star->gameObject());
                    starChosen_ = true;
                    nextTapAt_ = now + 0.3;
                    return true;
                }
                answer = rate;
            }
            break;
        case AutoStyle::FirstTime:
            if (!Shown(rate)) break;  // thanked: the popup closes by itself
            if (!starChosen_ && !popup->Stars.empty()) {
                size_t index = engine::UniformInt<size_t>(rng_, 0, popup->Stars.size() - 1);
                // A store page from a desktop run would start a browser.
                if (!engine::Platform::IsAndroid() && !engine::Platform::IsIOS())
                    index = std::min(index, popup->Stars.size() - 2);
                if (engine::Image* star = popup->Stars[index].get()) TapControl(star->gameObject());
                starChosen_ = true;
                nextTapAt_ = now + Hesitation(0.5);
                return true;
            }
            answer = rate;
            break;
    }
    if (answer) {
        TapControl(answer);
        ++stats_.rateUsAnswered;
        // The popup plays its closing (or its thanks) before it goes.
        nextTapAt_ = now + 3600;
    }
    return true;
}

void AutoPlayer::AnswerMenu(GameManager& game, double now) {
    if (now < nextTapAt_ || game.isCameraMoving) return;
    // Coins for a video: the impatient player presses it whenever it shows.
    if (style_ == AutoStyle::Impatient)
        if (engine::GameObject* coins =
                FindNamed(game.mainMenuPanel->transform(), "RewardCoinsButton");
            Shown(coins)) {
            TapControl(coins);
            nextTapAt_ = now + Hesitation(1.5);
            return;
        }
    CurrentCarManager* cars = CurrentCarManager::Instance();
    // A new player looks into the shop first, and again whenever a car has become affordable.
    const bool shop = style_ == AutoStyle::FirstTime && game.carsButton &&
                      (!shopVisited_ || (cars && cars->isNewCarAvailable() && Chance(0.5)));
    if (shop) {
        shopVisited_ = true;
        TapControl(game.carsButton->gameObject());
    } else {
        TapControl(FindNamed(game.mainMenuPanel->transform(), "PlayButton"));
        ++menuTaps_;
    }
    nextTapAt_ = now + Hesitation(1.5);
}

void AutoPlayer::AnswerShop(GameManager& game, double now) {
    if (now < nextTapAt_) return;
    nextTapAt_ = now + Hesitation(1.5);
    // A car it can pay for: the random-purchase button of that set.
    if (style_ == AutoStyle::FirstTime && game.shopPanel)
        if (CurrentCarManager* cars = CurrentCarManager::Instance())
            for (RandomBuyCar* offer : game.shopPanel->GetComponentsInChildren<RandomBuyCar>()) {
                if (!Shown(offer->gameObject())) continue;
                const std::vector<int32_t> left = offer->GetIndexesForBuy();
                const bool affordable = std::any_of(left.begin(), left.end(), [cars](int32_t i) {
                    return i >= 0 && static_cast<size_t>(i) < cars->avaialableCars.size() &&
                           cars->avaialableCars[static_cast<size_t>(i)].cost <= cars->points();
                });
                if (!affordable) continue;
                TapControl(offer->_this ? offer->_this->gameObject() : offer->gameObject());
                return;
            }
    if (game.carsReturnButton) TapControl(game.carsReturnButton->gameObject());
}

void AutoPlayer::AnswerLose(GameManager& game, double now) {
    // Once the panel is in: a video when one is ready, else replay; replay as well when a video
    // was tried and the panel stays.
    if (now < nextTapAt_ || game.losePanel->alpha < 0.99f) return;
    // The impatient player presses for a video whether one is ready or not.
    const bool adReady = style_ == AutoStyle::Impatient ||
                         GlobalAdsService::GlobalAds::IsRewardAdLoaded() ||
                         GlobalAdsService::GlobalAds::IsInterstitialAdLoaded();
    const bool wantsVideo = style_ != AutoStyle::Eager || Chance(0.3);
    engine::Image* control =
        adReady && wantsVideo && !videoTried_ && game.adButton ? game.adButton : game.replayButton;
    videoTried_ = true;
    if (control) TapControl(control->gameObject());
    ++loseTaps_;
    nextTapAt_ = now + Hesitation(2.5);
}

AutoPlayer::Reaction AutoPlayer::ReactionOf(AutoStyle style) {
    switch (style) {
        case AutoStyle::Eager:
            return {0.10, 0.25};
        case AutoStyle::FirstTime:
            return {0.25, 0.55};
        case AutoStyle::Impatient:
            return {0.08, 0.20};
        case AutoStyle::Careful:
            break;
    }
    return {0.15, 0.35};
}

void AutoPlayer::PlayStage(GameManager& game) {
    const double now = engine::Time::timeAsDouble();
    GameLevel* platform = game.GetCurrentPlatform();
    const bool green = game.greenLight && game.greenLight->IsKeywordEnabled("_EMISSION");
    const bool playing = !game.gamePaused && !game.isCameraMoving && game.carCount >= 1;
    const bool ready = playing && platform && platform->GetEmptyTrack() >= 0;
    // Every style judges the road for the moment its hand will act: after its usual reaction.
    const Reaction reaction = ReactionOf(style_);
    const float lead = kLead + static_cast<float>((reaction.least + reaction.most) / 2);
    bool want = false;
    switch (style_) {
        case AutoStyle::Eager:
        case AutoStyle::Impatient:
            // It races the trains: it dashes across just as one comes, so it crashes and loses
            // often, and wins when its cars slip through. The impatient one will not wait for a
            // gap either.
            want = ready && Foresee(game, lead, kClearance).trainGap < kClearance;
            break;
        case AutoStyle::FirstTime:
            want = ready && green;
            break;
        case AutoStyle::Careful: {
            // A careful player waits for a gap it can take; when none has come for kPatience
            // seconds it trusts the green light alone, until it gets a gap again. A coin riding
            // behind a train is worth a car sent close behind the last cart.
            static_assert(kDare <= kClearance, "a gap nearer than the dare is no clear road");
            const Crossing ahead = ready ? Foresee(game, lead, kDare) : Crossing{};
            const bool clear = ready && ahead.trainGap >= kClearance;
            const bool coin = ready && ahead.coinGap < kGrab && ahead.trainGap >= kDare;
            if (!ready || (clear && green)) waitingSince_ = now;
            const bool impatient = now - waitingSince_ > kPatience;
            want = coin || (ready && green && (clear || impatient));
            break;
        }
    }
    Act(want, now);
}

void AutoPlayer::Act(bool want, double now) {
    // A change of mind reaches the hand a reaction later, drawn for each change; once under
    // way it is carried out, and the next one waits for it.
    if (acting_) {
        if (now < actAt_) return;
        acting_ = false;
        Hold(actHold_);
    }
    if (want == holding_) return;
    const Reaction reaction = ReactionOf(style_);
    acting_ = true;
    actHold_ = want;
    actAt_ = now + std::uniform_real_distribution<double>(reaction.least, reaction.most)(rng_);
}

AutoPlayer::Crossing AutoPlayer::Foresee(const GameManager& game, float lead, float enough) {
    Crossing out;
    GameLevel* platform = game.GetCurrentPlatform();
    LevelSettings* settings = LevelSettings::Instance();
    if (!platform || !settings) return out;
    const int index = platform->GetEmptyTrack();
    if (index < 0) return out;
    RailTrack* path = platform->tracks[static_cast<size_t>(index)];
    if (!path || path->nodes.size() < 2) return out;
    out.trainGap = out.coinGap = std::numeric_limits<float>::infinity();

    float perSegment = 2.5f;
    if (!platform->carQueue.empty())
        if (engine::GameObject* front = platform->carQueue.front().get())
            if (auto* mover = front->GetComponent<TracksMovement>())
                perSegment = std::max(mover->movementSpeed, 0.05f);

    const float now = engine::Time::time();
    // A centimetre more than the clearance, so rounding never skips a part that is near; past
    // it a part's distance is of no interest.
    const float reach = kClearance + 0.01f;
    std::vector<PartMotion> parts;
    for (const auto& weak : settings->currentTrains) {
        engine::GameObject* part = weak.get();
        if (!part || !part->activeInHierarchy()) continue;
        Train* train = nullptr;
        bool coin = false;
        if (part->name() == "Train") {
            if (auto* cart = part->GetComponent<TrainCart>()) train = cart->parentTrain.get();
        } else if (auto* pickup = part->GetComponent<Pickup>(); pickup && !pickup->collected()) {
            train = pickup->parentTrain.get();
            coin = true;
        }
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
        m.coin = coin;
        const float inner = m.radius - reach;
        m.nearSq = inner > 0 ? inner * inner : -1.0f;
        m.farSq = (m.radius + reach) * (m.radius + reach);
        parts.push_back(m);
    }
    if (parts.empty()) return out;

    // The car crosses every ring on its way to the lane; the lane and the spaces lie beyond.
    const size_t segments = std::min<size_t>(2, path->nodes.size() - 1);
    // The trains of one platform turn about one centre: a sample's distance from it is then
    // worked out once for all parts.
    const engine::Vec3 centre = parts[0].centre;
    const bool oneCentre = std::all_of(parts.begin(), parts.end(),
                                       [&](const PartMotion& m) { return m.centre == centre; });
    auto fromSq = [](const engine::Vec3& p, const engine::Vec3& c) {
        const float dx = p.x - c.x, dz = p.z - c.z;
        return dx * dx + dz * dz;
    };
    for (size_t s = 0; s < segments; ++s) {
        const engine::Vec3 a = path->nodes[s]->position();
        const engine::Vec3 b = path->nodes[s + 1]->position();
        for (float u = 0; u <= perSegment; u += kSampleStep) {
            const engine::Vec3 car = a + (b - a) * (u / perSegment);
            const float t = lead + static_cast<float>(s) * perSegment + u;
            const float shared = fromSq(car, centre);
            for (const PartMotion& m : parts) {
                const float fromCentreSq = oneCentre ? shared : fromSq(car, m.centre);
                if (fromCentreSq <= m.nearSq || fromCentreSq >= m.farSq) continue;
                const engine::Vec3 p = PartAt(m, t);
                const float d = std::hypot(p.x - car.x, p.z - car.z);
                float& gap = m.coin ? out.coinGap : out.trainGap;
                gap = std::min(gap, d);
                if (out.trainGap < enough) return out;
            }
        }
    }
    return out;
}

bool AutoPlayer::RoadClear(const GameManager& game) {
    return Foresee(game, kLead, kClearance).trainGap >= kClearance;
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

void AutoPlayer::TapControl(engine::GameObject* control) {
    if (!control) return;
    auto* rect = control->GetComponent<engine::RectTransform>();
    if (!rect) return;
    const engine::Vec2 at = rect->screenRect().center();
    // A promo over the control would take the tap and open its store page.
    if (engine::EventSystem* events = engine::EventSystem::current())
        if (engine::GameObject* promo = PromoViewOf(events->RaycastObject(at));
            promo && PromoViewOf(control) != promo)
            return;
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
