#pragma once
// The gameplay controller of the game scene: the run state of the player's attempt, the panels,
// the camera between the menu and the platform, the signal light, the sky colours, the sound
// switch, and each frame the input that opens the barrier and releases cars.
//
// Hooks: Start applies the level file, builds the saved stage and shows the menu; Update runs
// the input loop.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/RunScoped.h"
#include "engine/core/Template.h"
#include "engine/render/Texture.h"
#include "engine/routine/Routine.h"

namespace engine {
class AudioClip;
class AudioSource;
class Button;
class Camera;
class CanvasGroup;
class GameObject;
class Image;
class Material;
class Text;
class Transform;
}  // namespace engine

class ContinueGame;
class GameLevel;
class RandomBuyCar;
class TracksMovement;

class GameManager : public engine::Component {
public:
    GameManager() { SetTicks(kTickUpdate); }
    static GameManager* Instance();

    // Set in the scene.
    std::shared_ptr<engine::Material> Sky;
    engine::Template _trainExplosion;
    engine::Camera* playerCamera = nullptr;
    engine::Image* fadeInScreen = nullptr;
    std::shared_ptr<engine::Material> greenLight, redLight;
    engine::Template carRagdoll;
    engine::CanvasGroup* losePanel = nullptr;
    engine::Transform* centerPosition = nullptr;
    engine::Transform* ragdollParent = nullptr;
    engine::Transform* cameraMenuPos = nullptr;
    engine::CanvasGroup* mainMenuPanel = nullptr;
    engine::CanvasGroup* mainOverlayPanel = nullptr;
    engine::Template collectPickupEffect;
    engine::GameObject* shopPanel = nullptr;
    engine::Transform* shopOutsidePos = nullptr;
    engine::Transform* shopInsidePos = nullptr;
    engine::GameObject* coinsParent = nullptr;
    engine::Text* shopImage = nullptr;
    std::vector<engine::Button*> carButtons;
    engine::Template textMessagePrefab;
    engine::Sprite musicOnSprite, musicOffSprite;
    engine::Image* musicButton = nullptr;
    engine::Image* carsButton = nullptr;
    engine::Image* carsReturnButton = nullptr;
    engine::Image* settingsButton = nullptr;
    engine::Image* replayButton = nullptr;
    engine::Image* adButton = nullptr;
    engine::Text* levelInfoText = nullptr;
    engine::Template platformRagDoll;
    engine::Template explosionPrefab;
    std::shared_ptr<engine::Material> parkingTaken, parkingMaterial;
    std::shared_ptr<engine::AudioClip> boom, click, carparked;
    engine::AudioSource* sfxSource = nullptr;
    engine::Transform* carQueueParent = nullptr;
    // Sky pairs, one per stage; bottomColors holds at least as many as topColors.
    std::vector<engine::Color> topColors, bottomColors;
    // The class, not the operation of the same name below.
    ::ContinueGame* _continueGame = nullptr;
    engine::CanvasGroup* _popupNoAds = nullptr;

    // Settings.
    int32_t maxCards = 40;
    float spawnCarEvery = 0.3f;
    float waitTimeLevel = 2;
    float explosionForce = 400;

    // The stage-won and attempt-lost sounds (the won stage used to play the crash sound).
    std::shared_ptr<engine::AudioClip> stageWonSound, attemptLostSound;
    // Raised as a stage-won sequence starts, for what shows it.
    engine::Event<> onStageWon;

    // Run state.
    int32_t startLevel = 0;
    int32_t activeLevel = 0;
    int32_t newActiveLevel = 0;
    bool musicOn = true;
    bool isTapDown = false;
    bool gamePaused = false;
    bool isCameraMoving = false;
    bool _showNoads = false;
    int32_t carCount = 0;
    int32_t parkingsSecured = 0;
    int32_t carsInLevel = 0;
    float lastCarSpawn = 0;
    std::vector<engine::Weak<engine::GameObject>> presentCars;
    std::vector<engine::Weak<engine::GameObject>> ragdolls;
    std::vector<engine::Weak<engine::GameObject>> carsParked;
    engine::Weak<engine::GameObject> currentCar;
    engine::Weak<TracksMovement> currentCarMovement;
    engine::Color skyboxColorTop, skyboxColorBottom;
    int32_t skyBoxColorIndex = 0;
    int32_t gameStartIndex = 0;
    int32_t shopClicks = 0;
    engine::AudioSource* source = nullptr;
    engine::RoutineHandle endLevelRoutine, queueRoutine, winLevelRoutine;

    // Invoked at the start of every restart; nothing in the game assigns it.
    std::function<void()> onGameRestart;
    // Raised once at the end of InitializeGame.
    engine::Event<> OnInited;
    // Raised when a displayed level is completed. Per run, like the counters below.
    struct LevelEndTag;
    struct UpdateCountTag;
    struct TimeToInterTag;
    static inline engine::RunEvent<LevelEndTag> OnLevelEnd;
    // Restarts since the level file was last refreshed, and since the last interstitial.
    static inline engine::RunValue<int32_t, UpdateCountTag> _updateCount;
    static inline engine::RunValue<int32_t, TimeToInterTag> s_timeToInter;

    void Start() override;
    void Update() override;

    void InitializeGame();
    GameLevel* GetCurrentPlatform() const;

    void HideMainMenu();
    // The play control: input is live at once, even while the first flight still runs.
    void HideAndPlay();
    void ShowMainMenu(bool animate);
    void UpdateMusicButton();
    void SwitchMusic();
    // 1: green, 0: red; other values change nothing.
    void SetLight(int32_t type);
    engine::Routine TriggerSkyboxColorChange();
    void FlashFadeIn(const engine::Color& bgColor, float time, float initialAlpha);
    void ShowMessageUI(const std::string& text, engine::Transform* parentObject,
                       const engine::Vec3& initialPos);
    // Debug: back to the first stage on the next start, starting coins, only car 0 owned.
    void ResetPlayer();
    // Calls callback once, time seconds of game time from now.
    void Delay(float time, std::function<void()> callback);

    // Resets the controller and the current platform for stage lvl (building it when needed).
    void SetActiveLevel(int32_t lvl, bool interpolateCamPos, bool restart);

    // Press feedback of a UI control: its click, and a punch of its scale. The open-shop and
    // leave-shop controls play the clip `click` on sfxSource instead of their own sound.
    void PressFeedback(engine::Image* control, bool clickOnSfx = false);

    // The car cycle.
    // Adds a car at the back of the queue and takes the front one as currentCar.
    void SpawnCar();
    // Sends currentCar to the lowest free parking space and moves the queue up.
    void DriveCar();
    // Moves the waiting cars up one place.
    engine::Routine CarQueue();
    // The mover's finishedMovement: the car parks.
    void OnCarFinished(TracksMovement* carMovement);
    // The mover's onCrash: the car becomes a wreck and costs one unit of the budget.
    void OnCarCrashed(TracksMovement* carMovement);
    void SpawnCoinOnPark(engine::Transform* parkPlace);
    // After a won stage, parked cars 1 and 0 leave along the exit road.
    engine::Routine MoveParkedCars();
    // A parked car on its way out along the exit road: it goes by itself at the road's end.
    static bool IsLeaving(const engine::GameObject* car);

    // The car shop.
    void ShowCarShop();
    void ReturnToMenu();
    void UpdateShopList();
    // A car button: switches an owned car in or out of use.
    void SelectCar(int32_t index);
    // Switches an owned (or free) car, or buys it when the balance allows.
    void BuyCarButton(int32_t index, RandomBuyCar* randomBuyCar);
    // The shop logo; every 26th press is a gift of coins.
    void ShopLogoPress();

    // Progression: the stage is won.
    void FinishParking();
    // The stage-won sequence (isFinal does not change it).
    engine::Routine WinGame(bool isFinal);
    // The attempt is lost: play freezes and the lose panel comes in.
    engine::Routine LoseGameRoutine();
    // Replay: asks for fresh ads, then restarts.
    void RestartGame();
    // Logs the restart, may show an interstitial and stops the lose routine as it is called; the
    // routine it answers rebuilds the first stage of the displayed level under the main menu.
    engine::Routine RestartGameRoutine();
    // The watch-video control: a video when one is ready, else the no-video notice.
    void WhatchVideo();
    // Resumes the stage after a rewarded video, with a full car budget.
    void ContinueGame();

private:
    void MoveCamera(engine::Transform* to, float duration);
    // The start once the cached level file is in place (read off the main thread).
    engine::Routine InitializeWhenLevelsArrive();
    // Until then there is no stage, and the input loop does nothing.
    bool _waitingForLevels = false;
};
