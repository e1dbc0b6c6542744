/*
 * Runs the game scene from start-up to the release of cars. Start builds the saved stage at once
 * or hands over to a routine that first waits for the level loader; both paths end in
 * InitializeGame, which leaves the menu up. From then on Update turns a held press into an open
 * barrier and, at a limited pace, into a SpawnCar and DriveCar pair. The menu methods and Update
 * meet through shared state: a moving camera, a visible menu or a frozen game holds input back.
 * Running fades are killed before panels change, because their completion steps hide panels.
 */
#include "gameplay/GameManager.h"

#include <algorithm>

#include "base/HelpExtension.h"
#include "engine/audio/Audio.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/log/Log.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Animator.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/GameLevel.h"
#include "gameplay/LevelLoader.h"
#include "gameplay/LevelSettings.h"
#include "gameplay/SceneInstance.h"

namespace {

// A missing panel counts as hidden, so callers need no null test of their own.
bool Shown(const engine::Component* c) {
    return c && c->gameObject()->activeSelf();
}
void Show(engine::Component* c, bool shown) {
    if (c) c->gameObject()->SetActive(shown);
}
void Show(engine::GameObject* go, bool shown) {
    if (go) go->SetActive(shown);
}

}  // namespace

GameManager* GameManager::Instance() {
    return SceneInstance<GameManager>::Get();
}

void GameManager::Start() {
    LevelLoader* loader = LevelLoader::Instance();
    if (loader) loader->GetRemoveLevelsAtStart();
    if (!loader || loader->cacheApplied()) {
        InitializeGame();
        return;
    }
    // Raised before the routine starts, so the routine's own clearing of it is the later write.
    _waitingForLevels = true;
    engine::StartRoutine(this, InitializeWhenLevelsArrive());
}

engine::Routine GameManager::InitializeWhenLevelsArrive() {
    // Held weakly because the loader may be destroyed during the wait; the condition looks it up
    // again at each check.
    engine::Weak<LevelLoader> loader(LevelLoader::Instance());
    // A loader that went away or stopped will apply nothing more: the start goes on without.
    auto arrived = [loader] {
        const LevelLoader* l = loader.get();
        return !l || !l->isActiveAndEnabled() || l->cacheApplied();
    };
    engine::WaitUntil untilArrived{arrived};
    co_await untilArrived;
    _waitingForLevels = false;
    InitializeGame();
}

void GameManager::InitializeGame() {
    musicOn = engine::Prefs::GetInt("Audio", 1) > 0;
    UpdateMusicButton();
    // A stored stage below 0 can only come from a damaged store; it plays as the first stage.
    startLevel = std::max(engine::Prefs::GetInt("Level", 0), 0);
    if (LevelSettings* settings = LevelSettings::Instance())
        settings->SummonLevelAtPosition(startLevel);
    engine::Log::Info(" NUMBER OF LEVEL = " + std::to_string(startLevel));
    source = gameObject()->GetComponent<engine::AudioSource>();
    isCameraMoving = false;
    // Goes before ShowMainMenu, which returns at once while the lose panel is up.
    Show(losePanel, false);
    // Needs the stage summoned above: the spotlight it turns red belongs to the current platform.
    SetLight(0);
    SetActiveLevel(startLevel, false, false);
    Show(fadeInScreen, false);
    carsParked.clear();
    ShowMainMenu(false);
    if (!OnInited.empty()) OnInited.Invoke();
}

// Looks the platform up afresh on each call and gives null when there is none, so test the result
// and fetch it again after a wait.
GameLevel* GameManager::GetCurrentPlatform() const {
    LevelSettings* settings = LevelSettings::Instance();
    return settings ? settings->lastGameObject.get() : nullptr;
}

void GameManager::Update() {
    if (_waitingForLevels) return;
    if (engine::Input::GetKeyDown(engine::KeyCode::Y)) ResetPlayer();
    if (engine::Input::GetKeyDown(engine::KeyCode::U)) FinishParking();

    // The drone follows the cars that drive: none drive while play is frozen or the menu is up,
    // so it is settled before any of the early returns below.
    if (source) {
        const bool driving =
            carsInLevel > 0 && !gamePaused && !Shown(mainMenuPanel) && !Shown(losePanel);
        // The isPlaying tests make this act on a change, so Play is not called again in each frame
        // of driving.
        if (driving && !source->isPlaying())
            source->Play();
        else if (!driving && source->isPlaying())
            source->Stop();
    }

    // HideMainMenu switches the menu panel off at the end of its 0.4 s fade, so taps made during
    // that fade are not read here.
    if (gamePaused || isCameraMoving || Shown(mainMenuPanel)) return;

    bool overUi = false;
    if (engine::EventSystem* events = engine::EventSystem::current()) {
        overUi = events->IsPointerOverGameObject();
        for (const engine::Touch& touch : engine::Input::touches())
            if (!overUi && events->IsPointerOverGameObject(touch.fingerId)) overUi = true;
    }
    // The press is dropped, not suspended: a finger that slides off a control releases no cars
    // until a new button-down is seen.
    if (overUi) {
        isTapDown = false;
        return;
    }

    if (engine::Input::GetMouseButtonDown(0)) isTapDown = true;
    if (engine::Input::GetMouseButtonUp(0)) isTapDown = false;

    GameLevel* platform = GetCurrentPlatform();
    if (platform && platform->barricadeAnimator)
        platform->barricadeAnimator->SetBool("IsOpen", isTapDown);

    const float now = engine::Time::time();
    // The free path is tested before the pair runs because DriveCar raises carsInLevel before it
    // looks for a path. With spawnCarEvery at 0.3, a car released at 10.0 s lets the next one go
    // in the first frame after 10.3 s. Releasing does not lower carCount; a crash does.
    if (isTapDown && carCount >= 1 && now > lastCarSpawn + spawnCarEvery && platform &&
        platform->GetEmptyTrack() >= 0) {
        lastCarSpawn = now;
        // SpawnCar sets currentCar and DriveCar sends it off, so the order is fixed.
        SpawnCar();
        DriveCar();
    }
}

void GameManager::MoveCamera(engine::Transform* to, float duration) {
    if (!playerCamera || !to) return;
    engine::Transform* cam = playerCamera->transform();
    engine::Tweens::Kill(cam);
    engine::Tweens::DoMove(cam, to->position(), duration);
    // The flight may outlast this component, so its completion step goes through a weak handle.
    // Both tweens last equally long, and the end of the rotation stands for the end of the flight.
    engine::Weak<GameManager> self(this);
    engine::Tweens::DoRotateQuaternion(cam, to->rotation(), duration).OnComplete([self] {
        if (GameManager* game = self.get()) game->isCameraMoving = false;
    });
}

void GameManager::HideMainMenu() {
    Show(coinsParent, true);
    if (mainMenuPanel) {
        engine::CanvasGroup* menu = mainMenuPanel;
        engine::Tweens::Kill(menu);
        menu->alpha = 1;
        Show(menu, true);
        engine::UiTweens::DoFade(menu, 0, 0.4f).OnComplete([menu] { Show(menu, false); });
    }
    Show(shopPanel, false);
    if (mainOverlayPanel) {
        // A fade-out left by ShowMainMenu would hide the overlay when it ended, so it is killed
        // before the overlay comes back.
        engine::Tweens::Kill(mainOverlayPanel);
        Show(mainOverlayPanel, true);
        mainOverlayPanel->alpha = 0;
        engine::UiTweens::DoFade(mainOverlayPanel, 1, 0.4f);
    }
    // The flight to the platform happens on the first call; later calls leave the camera where it
    // is.
    if (gameStartIndex == 0) {
        isCameraMoving = true;
        if (GameLevel* platform = GetCurrentPlatform()) MoveCamera(platform->cameraPos, 0.4f);
    }
    ++gameStartIndex;
}

void GameManager::HideAndPlay() {
    HideMainMenu();
    // Must follow HideMainMenu, which raises this flag for its first flight.
    isCameraMoving = false;
}

// With animate the menu and overlay cross-fade over 0.6 s and the camera is left alone. Without it
// the menu is opaque at once and the camera jumps to the menu pose.
void GameManager::ShowMainMenu(bool animate) {
    if (Shown(losePanel)) return;
    if (animate) PressFeedback(settingsButton);
    Show(mainMenuPanel, true);
    Show(shopPanel, false);
    if (shopPanel && shopOutsidePos)
        shopPanel->transform()->SetPosition(shopOutsidePos->position());
    Show(mainOverlayPanel, false);
    Show(coinsParent, false);
    // A fade still running from HideMainMenu would switch the menu off when it ended.
    if (mainMenuPanel) engine::Tweens::Kill(mainMenuPanel);
    if (mainOverlayPanel) engine::Tweens::Kill(mainOverlayPanel);
    if (animate) {
        if (mainMenuPanel) {
            mainMenuPanel->alpha = 0;
            engine::UiTweens::DoFade(mainMenuPanel, 1, 0.6f);
        }
        if (mainOverlayPanel) {
            engine::CanvasGroup* overlay = mainOverlayPanel;
            Show(overlay, true);
            overlay->alpha = 1;
            engine::UiTweens::DoFade(overlay, 0, 0.6f).OnComplete([overlay] {
                Show(overlay, false);
            });
        }
    } else {
        if (mainMenuPanel) mainMenuPanel->alpha = 1;
        if (playerCamera && cameraMenuPos) {
            // A flight or shake still running would pull the camera off the pose set next.
            engine::Tweens::Kill(playerCamera->transform());
            playerCamera->transform()->SetPositionAndRotation(cameraMenuPos->position(),
                                                              cameraMenuPos->rotation());
        }
    }
}

void GameManager::UpdateMusicButton() {
    if (musicButton) musicButton->sprite = musicOn ? musicOnSprite : musicOffSprite;
    engine::Audio::SetMasterVolume(musicOn ? 1.0f : 0.0f);
}

void GameManager::SwitchMusic() {
    musicOn = !musicOn;
    UpdateMusicButton();
    PressFeedback(musicButton);
    // InitializeGame reads a value above 0 as on, and a missing entry as 1, so sound starts on.
    engine::Prefs::SetInt("Audio", musicOn ? 1 : 0);
}

void GameManager::PressFeedback(engine::Image* control, bool clickOnSfx) {
    if (!control) return;
    engine::Transform* t = control->transform();
    engine::Tweens::Kill(t);
    if (clickOnSfx) {
        if (sfxSource && click) sfxSource->PlayOneShot(click);
    } else if (auto* own = control->gameObject()->GetComponent<engine::AudioSource>()) {
        own->Play();
    }
    // A killed punch can leave the control part way through its swing; without this reset,
    // repeated presses would build on a distorted scale.
    t->SetLocalScale({1, 1, 1});
    engine::Tweens::DoPunchScale(t, {0.2f, 0.2f, 0.2f}, 0.2f, 10, 1);
}

void GameManager::SetLight(int32_t type) {
    if (type != 0 && type != 1) return;
    const bool green = type == 1;
    if (greenLight) {
        if (green)
            greenLight->EnableKeyword("_EMISSION");
        else
            greenLight->DisableKeyword("_EMISSION");
    }
    if (redLight) {
        if (green)
            redLight->DisableKeyword("_EMISSION");
        else
            redLight->EnableKeyword("_EMISSION");
    }
    if (GameLevel* platform = GetCurrentPlatform())
        if (platform->spotlight)
            platform->spotlight->color = green ? engine::Color::Green() : engine::Color::Red();
}

engine::Routine GameManager::TriggerSkyboxColorChange() {
    if (!Sky || topColors.empty() || bottomColors.empty()) co_return;
    // A negative index counts as 0 and a large one wraps: with 5 colours, 7 gives entry 2.
    const size_t index = static_cast<size_t>(std::max(skyBoxColorIndex, 0)) % topColors.size();
    const engine::Color currentBottom = Sky->GetColor("_BottomColor");
    const engine::Color currentTop = Sky->GetColor("_TopColor");
    skyboxColorTop = topColors[index];
    skyboxColorBottom = bottomColors[std::min(index, bottomColors.size() - 1)];
    // The share of the old colour kept for one frame. At a frame time of 0.012 s it is 0.99, so
    // the sky moves 1% toward the new pair now and takes it in full on the next frame.
    const float t = (1.2f - engine::Time::deltaTime()) / 1.2f;
    // The shader's bottom colour takes the top list's entry, and the other way round.
    Sky->SetColor("_BottomColor", engine::Lerp(skyboxColorTop, currentBottom, t));
    Sky->SetColor("_TopColor", engine::Lerp(skyboxColorBottom, currentTop, t));
    co_await engine::NextFrame{};
    Sky->SetColor("_BottomColor", skyboxColorTop);
    Sky->SetColor("_TopColor", skyboxColorBottom);
    // Steps on from the wrapped index, so after the last of 5 colours (4) the next call starts at
    // 0.
    skyBoxColorIndex = static_cast<int32_t>((index + 1) % topColors.size());
}

void GameManager::FlashFadeIn(const engine::Color& bgColor, float time, float initialAlpha) {
    if (!fadeInScreen) return;
    engine::Image* screen = fadeInScreen;
    screen->color = engine::Color(bgColor.r, bgColor.g, bgColor.b, initialAlpha);
    Show(screen, true);
    // The completion step of an earlier flash would hide the screen in the middle of this one.
    engine::Tweens::Kill(screen);
    engine::UiTweens::DoFade(screen, 0, time).OnComplete([screen] { Show(screen, false); });
}

void GameManager::ShowMessageUI(const std::string& text, engine::Transform* parentObject,
                                const engine::Vec3& initialPos) {
    if (!textMessagePrefab) return;
    // The template's recipe lays the message out (anchored position, anchors and size) after
    // the pose is set, as a copy of its layout would.
    engine::GameObject* message =
        textMessagePrefab.Instantiate(initialPos, engine::Quat(1, 0, 0, 0), parentObject);
    if (!message) return;
    // Stops at the first child that holds a text, inactive ones included; further labels keep the
    // template's text.
    for (engine::Transform* child : message->transform()->children()) {
        if (auto* label = child->gameObject()->GetComponentInChildren<engine::Text>(true)) {
            label->text = text;
            break;
        }
    }
    // The cubic ease keeps the message readable for most of its rise: half way through, at 1.15 s,
    // just 0.125 of the fade is done.
    if (auto* group = message->GetComponent<engine::CanvasGroup>())
        engine::UiTweens::DoFade(group, 0, 2.3f).SetEase(engine::Ease::InCubic);
    engine::Transform* t = message->transform();
    // The message may be destroyed before its rise ends, for example along with its parent, so the
    // last step checks that it still exists.
    engine::Weak<engine::GameObject> doomed(message);
    engine::Tweens::DoLocalMoveY(t, t->localPosition().y + 220, 2.3f).OnComplete([doomed] {
        if (engine::GameObject* go = doomed.get()) engine::Destroy(go);
    });
}

// The stage on screen and startLevel stay as they are; InitializeGame reads the stored stage.
void GameManager::ResetPlayer() {
    engine::Prefs::SetInt("Level", 0);
    engine::Prefs::SetInt("Bolt", 0);
    if (CurrentCarManager* cars = CurrentCarManager::Instance()) {
        cars->SetPoints(CurrentCarManager::StartingMoney);
        cars->ResetBoughtCars();
    }
}

void GameManager::Delay(float time, std::function<void()> callback) {
    HelpExtension::Delay(this, time, std::move(callback));
}
