// Progression of GameManager: winning, losing, restarting and continuing a stage.
#include <cstdint>
#include <limits>
#include <vector>

#include "ads/GlobalAds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/MeshRenderer.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiTweens.h"
#include "gameplay/ContinueGame.h"
#include "gameplay/GameLevel.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelLoader.h"
#include "gameplay/LevelSettings.h"
#include "gameplay/RailTrack.h"
#include "rateus/RateUS.h"
#include "sdk/GameLog.h"

using GameAnalytics::GAME_EVENT;
using GameAnalytics::GameLog;
using GlobalAdsService::GlobalAds;

namespace {

// Toggles the whole game object that owns the component, and does nothing on null, so callers can
// pass optional panels and buttons unchecked.
void Show(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
void Show(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

// A stage index from a damaged store can sit at the top of the range; it stays there.
int32_t NextStage(int32_t stage) {
    // Adding 1 to the largest int32_t would be signed overflow, which is undefined behaviour.
    // Stage 4 gives 5, while 2147483647 gives itself.
    return stage < std::numeric_limits<int32_t>::max() ? stage + 1 : stage;
}

// One train part goes up n / 25 s after the win; it may be gone by then.
engine::Routine ExplodeTrainPart(GameManager* game, engine::Weak<engine::GameObject> part,
                                 float delay) {
    co_await engine::WaitForSeconds{delay};
    engine::GameObject* go = part.get();
    if (!go) co_return;
    // Position and rotation are read once, so both effects appear exactly where the part stood
    // even though it is hidden at the end.
    const engine::Vec3 at = go->transform()->position();
    const engine::Quat turn = go->transform()->rotation();
    if (game->_trainExplosion)
        if (engine::GameObject* blast = game->_trainExplosion.Instantiate(at, turn, nullptr))
            blast->transform()->SetLocalScale({1, 1, 1});
    // Unlike the blast, this effect hangs under ragdollParent, so the debris clean-up of WinGame
    // or SetActiveLevel may remove it before its own 2 s timer does.
    if (game->explosionPrefab)
        if (engine::GameObject* fx =
                game->explosionPrefab.Instantiate(at, turn, game->ragdollParent))
            engine::Destroy(fx, 2);
    // The part is switched off, not destroyed, and WinGame passes over inactive parts when it
    // hands out delays.
    go->SetActive(false);
}

// What follows a restart's bookkeeping: the first stage of the displayed level built again, with
// the main menu over it.
engine::Routine RestartSequence(GameManager* game) {
    if (LevelSettings* settings = LevelSettings::Instance()) settings->DeleteAllLevels();
    game->carsParked.clear();
    if (game->onGameRestart) game->onGameRestart();
    game->FlashFadeIn(engine::Color::White(), 2, 1);

    // Integer division drops the position inside the group of three stages: 7 / 3 * 3 = 6 and 8 /
    // 3 * 3 = 6, while 6 stays 6.
    game->activeLevel = game->activeLevel / 3 * 3;
    // The camera jumps instead of gliding (false), and the last argument makes SetActiveLevel
    // rebuild the record of this stage rather than move on to the next one.
    game->SetActiveLevel(game->activeLevel, false, true);

    game->PressFeedback(game->replayButton);
    if (engine::CanvasGroup* lose = game->losePanel) {
        // LoseGameRoutine may still be fading the panel in over 0.8 s. Without the kill that fade
        // would go on raising alpha after it is set to 0 here.
        engine::Tweens::Kill(lose);
        lose->alpha = 0;
        Show(lose, false);
    }
    Show(game->settingsButton, true);
    Show(game->mainMenuPanel, true);
    Show(game->shopPanel, false);
    if (game->shopPanel && game->shopOutsidePos)
        game->shopPanel->transform()->SetPosition(game->shopOutsidePos->position());
    Show(game->mainOverlayPanel, false);
    Show(game->coinsParent, false);
    if (game->mainMenuPanel) game->mainMenuPanel->alpha = 1;

    // The counter is static, so it outlives a single sequence: starting from 0, two restarts only
    // count up and the third reaches 3, resets it and updates the levels.
    if (++GameManager::_updateCount > 2) {
        GameManager::_updateCount = 0;
        if (LevelLoader* loader = LevelLoader::Instance()) loader->UpdateLevels();
    }

    // The pause is lifted 0.2 s after the stage has been rebuilt, not in the same frame.
    co_await engine::WaitForSeconds{0.2f};
    game->gamePaused = false;
}

}  // namespace

// Fixes the next stage now and leaves the switch to WinGame, which reads newActiveLevel only after
// its waits. A win routine still running is stopped first, so two of them cannot both advance the
// stage.
void GameManager::FinishParking() {
    newActiveLevel = NextStage(activeLevel);
    if (GameLevel* platform = GetCurrentPlatform()) platform->AnimatePlatform();
    winLevelRoutine.Stop();
    winLevelRoutine = engine::StartRoutine(this, WinGame(false));
}

// Plays the win effects at once, waits, then clears the old stage and builds the next. The
// parameter is ignored: whether a displayed level ends here is worked out from activeLevel.
engine::Routine GameManager::WinGame(bool /*isFinal*/) {
    // Stages come in threes, so 2, 5 and 8 close a displayed level: (5 + 1) % 3 = 0. The sum is
    // done in 64 bits because activeLevel may be the largest int32_t.
    if ((static_cast<int64_t>(activeLevel) + 1) % 3 != 0) {
        engine::StartRoutine(this, MoveParkedCars());
    } else {
        // The displayed level is complete: the next app start begins at the next one.
        engine::Prefs::SetInt("Level", NextStage(activeLevel));
        if (GameLevel* platform = GetCurrentPlatform()) platform->FlyThePlatformAway();
        GameLog::LogLevelEvent(GAME_EVENT::PASSLEVEL, engine::Prefs::GetInt("Level", 0) / 3 + 1);
        RateUsSystem::RateUS::NextCountToRate();
        OnLevelEnd.Invoke();
    }
    gamePaused = true;
    FlashFadeIn(engine::Color::White(), 2, 1);

    // Last part first, each 1/25 s after the one before.
    if (LevelSettings* settings = LevelSettings::Instance()) {
        // Counts just the parts that will explode, so missing or hidden ones leave no gap in the
        // rhythm. With four active parts the delays are 0.04, 0.08, 0.12 and 0.16 s.
        int n = 0;
        for (auto it = settings->currentTrains.rbegin(); it != settings->currentTrains.rend();
             ++it) {
            engine::GameObject* part = it->get();
            if (!part || !part->activeInHierarchy()) continue;
            ++n;
            // A routine per part lets the explosions run beside this one, which goes on to the
            // sound and the waits.
            engine::StartRoutine(this,
                                 ExplodeTrainPart(this, engine::Weak<engine::GameObject>(part),
                                                  static_cast<float>(n) / 25.0f));
        }
    }
    if (sfxSource) {
        if (stageWonSound)
            sfxSource->PlayOneShot(stageWonSound);
        else if (boom)
            sfxSource->PlayOneShot(boom);
    }
    onStageWon.Invoke();
    co_await engine::WaitForSeconds{0.5f};

    // Adds the configured pause to the fixed half second, so the stage changes 0.5 + waitTimeLevel
    // seconds after the win.
    co_await engine::WaitForSeconds{waitTimeLevel};

    SetLight(0);
    // Cars that IsLeaving reports are spared. The list itself is emptied later, in SetActiveLevel,
    // which applies the same test.
    for (auto& car : presentCars)
        if (engine::GameObject* go = car.get(); go && !IsLeaving(go)) engine::Destroy(go, 0.1f);
    for (auto& wreck : ragdolls)
        if (engine::GameObject* go = wreck.get()) engine::Destroy(go, 0.1f);
    // This has to come before SetActiveLevel, because afterwards GetCurrentPlatform can return the
    // next stage's platform and the finished one would keep its changed markings.
    if (GameLevel* platform = GetCurrentPlatform())
        for (RailTrack* track : platform->tracks)
            if (track)
                if (auto* marking = track->gameObject()->GetComponent<engine::MeshRenderer>())
                    marking->SetSharedMaterial(parkingMaterial);
    activeLevel = newActiveLevel;
    SetActiveLevel(activeLevel, true, false);
    // Play resumes as soon as the stage stands; the remaining debris is cleared 1.5 s later, with
    // the game already running.
    gamePaused = false;
    co_await engine::WaitForSeconds{1.5f};

    if (ragdollParent) {
        // Works on a copy of the child list, so destroying children cannot disturb the loop.
        const std::vector<engine::Transform*> left = ragdollParent->children();
        for (engine::Transform* child : left) {
            engine::Log::Info("dsssss");
            engine::Destroy(child->gameObject());
        }
    }
}

// Flash, pause and sound come at once, the lose panel 2 s later. The routine leaves the game
// paused; RestartSequence or ContinueGame lifts that.
engine::Routine GameManager::LoseGameRoutine() {
    FlashFadeIn(engine::Color::Red(), 2, 1);
    gamePaused = true;
    if (sfxSource && attemptLostSound) sfxSource->PlayOneShot(attemptLostSound);
    Show(settingsButton, false);
    co_await engine::WaitForSeconds{2};
    if (!losePanel) co_return;
    if (centerPosition) losePanel->transform()->SetPosition(centerPosition->position());
    Show(losePanel, true);
    // An older fade is killed before alpha is set to 0, so the new one runs cleanly from 0 to 1.
    engine::Tweens::Kill(losePanel);
    losePanel->alpha = 0;
    engine::UiTweens::DoFade(losePanel, 1, 0.8f);
}

// Requests both kinds of ad first, then starts the routine that may show an interstitial.
void GameManager::RestartGame() {
    GlobalAds::RequestRewardAd(nullptr);
    GlobalAds::RequestInterstitialAd(nullptr);
    engine::StartRoutine(this, RestartGameRoutine());
}

engine::Routine GameManager::RestartGameRoutine() {
    // The level number comes from the record index, not from activeLevel.
    const int32_t record = LevelSettings::Instance() ? LevelSettings::Instance()->currentLevel : 0;
    // Three records make one displayed level: record 7 gives 7 / 3 + 1 = 3. Without LevelSettings
    // the record is 0, which reports level 1.
    GameLog::LogLevelEvent(GAME_EVENT::RESTART, record / 3 + 1);
    // Without an interstitial ready the count keeps growing, so the next restart with one shows it.
    if (++s_timeToInter > 2 && GlobalAds::IsInterstitialAdLoaded()) {
        s_timeToInter = 0;
        GlobalAds::ShowInterstitialAd(nullptr, nullptr);
    }
    // An end routine still waiting would otherwise carry on over the rebuilt stage.
    endLevelRoutine.Stop();
    // This function has no co_await of its own, so everything above runs during the call itself;
    // only the returned sequence is a coroutine.
    return RestartSequence(this);
}

void GameManager::WhatchVideo() {
    engine::Log::Info("Reward Butn Click");
    if (GlobalAds::IsRewardAdLoaded() || GlobalAds::IsInterstitialAdLoaded()) {
        if (_continueGame) _continueGame->EnableBtn(false);
        _showNoads = false;
        isTapDown = false;
        engine::Weak<GameManager> self(this);
        // Wraps a member function for use as an ad callback: it runs 0.1 s after the callback
        // arrives. The weak handle is checked twice, since the manager may go before the callback
        // or during the delay.
        auto later = [self](void (GameManager::*op)()) {
            if (GameManager* game = self.get())
                game->Delay(0.1f, [self, op] {
                    if (GameManager* g = self.get()) (g->*op)();
                });
        };
        GlobalAds::ShowRewardOrInterAd(
            nullptr, [later] { later(&GameManager::ContinueGame); },
            [later] { later(&GameManager::RestartGame); });
        return;
    }
    // The notice is already up: the press does nothing.
    if (_showNoads || !_popupNoAds) return;
    // Blocks further presses until the notice has faded out again: 0.2 s in, 1 s shown and 0.2 s
    // out, about 1.4 s together.
    _showNoads = true;
    engine::CanvasGroup* notice = _popupNoAds;
    engine::Transform* t = notice->transform();
    Show(notice, true);
    engine::Tweens::Kill(notice);
    engine::Tweens::Kill(t);
    notice->alpha = 0;
    // An interrupted punch could have left another scale behind, and the new punch should start
    // from 1.
    t->SetLocalScale({1, 1, 1});
    engine::Tweens::DoPunchScale(t, {0.2f, 0.2f, 0.2f}, 0.5f, 10, 1);
    engine::Weak<GameManager> self(this);
    engine::Weak<engine::CanvasGroup> weakNotice(notice);
    engine::UiTweens::DoFade(notice, 1, 0.2f).OnComplete([self, weakNotice] {
        GameManager* game = self.get();
        if (!game) return;
        game->Delay(1, [self, weakNotice] {
            engine::CanvasGroup* shown = weakNotice.get();
            if (!shown) return;
            engine::UiTweens::DoFade(shown, 0, 0.2f).OnComplete([self, weakNotice] {
                Show(weakNotice.get(), false);
                if (GameManager* g = self.get()) g->_showNoads = false;
            });
        });
    });
}

// Resumes the same stage without SetActiveLevel, so parked cars and secured spaces stay as they
// were and just carCount is refilled. Play is unpaused at once, while the panel is still fading
// for 0.4 s; the settings button returns after the fade.
void GameManager::ContinueGame() {
    isTapDown = false;
    FlashFadeIn(engine::Color::White(), 2, 1);
    if (engine::CanvasGroup* lose = losePanel) {
        engine::Tweens::Kill(lose);
        lose->alpha = 1;
        engine::Weak<GameManager> self(this);
        engine::UiTweens::DoFade(lose, 0, 0.4f).OnComplete([self, lose] {
            Show(lose, false);
            if (GameManager* game = self.get()) Show(game->settingsButton, true);
        });
    }
    gamePaused = false;
    carCount = maxCards;
    PressFeedback(adButton);
}
