#include "content/GameScene.h"
#include "content/UiKit.h"

#include <memory>
#include <string>

#include "content/CarContent.h"
#include "content/GameContent.h"
#include "content/Icons.h"
#include "content/MeshKit.h"
#include "content/PhysicsLayers.h"
#include "content/ProgressionContent.h"
#include "content/TapHint.h"
#include "content/Templates.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/platform/Resources.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/scene/SceneService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelFile.h"
#include "gameplay/LevelInfoManager.h"
#include "gameplay/LevelLoader.h"
#include "gameplay/LevelReferences.h"
#include "gameplay/LevelSettings.h"

namespace {

using content::Picture;
using content::Stretched;

using content::Hex;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

engine::Text* Label(GameObject* parent, const std::string& text, int size, const Color& color,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter, bool bold = true) {
    GameObject* go = Stretched("Text", parent);
    auto* t = go->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->fontStyle = bold ? engine::FontStyle::Bold : engine::FontStyle::Normal;
    t->raycastTarget = false;
    return t;
}

// A control: a tinted face that takes the press, an optional icon and caption, and its own
// click sound (played by the controller's press feedback).
engine::Image* Control(const char* name, GameObject* parent, Vec2 anchor, Vec2 size, Vec2 position,
                       const engine::Sprite& face, const Color& faceColor,
                       const engine::Sprite* icon, const std::string& caption,
                       const std::shared_ptr<engine::AudioClip>& click,
                       std::function<void()> onClick) {
    GameObject* go = content::UiChild(name, parent, anchor, anchor, size, position);
    engine::Image* image = Picture(go, face, faceColor, true);
    auto* button = go->AddComponent<engine::Button>();
    if (onClick) button->onClick.Add(std::move(onClick));
    auto* sound = go->AddComponent<engine::AudioSource>();
    sound->clip = click;
    if (icon) {
        const float side = caption.empty() ? std::min(size.x, size.y) * 0.62f : size.y * 0.56f;
        const float x = caption.empty() ? 0 : -size.x * 0.5f + size.y * 0.55f;
        GameObject* ic =
            content::UiChild("Icon", go, {0.5f, 0.5f}, {0.5f, 0.5f}, {side, side}, {x, 0});
        Picture(ic, *icon, Color::White());
    }
    if (!caption.empty()) {
        engine::Text* t = Label(go, caption, static_cast<int>(size.y * 0.42f), Color::White());
        if (icon) RectTransform::Of(t->gameObject())->SetOffsetMin({size.y * 0.6f, 0});
    }
    return image;
}

// Calls into the controller from a control, as long as the controller lives.
std::function<void()> Call(GameManager* game, void (GameManager::*op)()) {
    engine::Weak<GameManager> weak(game);
    return [weak, op] {
        if (GameManager* g = weak.get()) (g->*op)();
    };
}

void BuildCamera(GameManager* game, GameObject* menuPos) {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->SetTag("MainCamera");
    auto* camera = cam->AddComponent<engine::Camera>();
    camera->fieldOfView = 55;
    camera->farClipPlane = 400;
    camera->clearFlags = engine::CameraClearFlags::Skybox;
    cam->transform()->SetPositionAndRotation(menuPos->transform()->position(),
                                             menuPos->transform()->rotation());
    game->playerCamera = camera;
    game->cameraMenuPos = menuPos->transform();
}

void BuildUi(GameManager* game, CurrentCarManager* cars, LevelInfoManager* info,
             const std::shared_ptr<engine::AudioClip>& click) {
    namespace icons = content::icons;
    GameObject* canvasObject = GameObject::Create("GameCanvas");
    canvasObject->AddComponent<engine::Canvas>();
    canvasObject->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;

    const Color green = Hex(0x2BB673), blue = Hex(0x3A86FF), dark = Hex(0x1E2535, 0.72f);
    const Color orange = Hex(0xFF8C42);

    // In-game overlay: only its controls take taps, so a tap anywhere else is a tap on the game.
    GameObject* overlay = Stretched("MainOverlay", canvasObject);
    auto* overlayGroup = overlay->AddComponent<engine::CanvasGroup>();
    game->mainOverlayPanel = overlayGroup;
    GameObject* levelBox =
        content::UiChild("LevelInfo", overlay, {0.5f, 1}, {0.5f, 1}, {420, 110}, {0, -105});
    Picture(levelBox, icons::RoundedPanel(), dark);
    game->levelInfoText = Label(levelBox, "Level 1", 68, Color::White());
    GameObject* bar =
        content::UiChild("StageProgress", overlay, {0.5f, 1}, {0.5f, 1}, {620, 38}, {0, -205});
    Picture(bar, icons::RoundedPanel(), dark);
    GameObject* fill = Stretched("Fill", bar);
    RectTransform::Of(fill)->SetOffsetMin({6, 6});
    RectTransform::Of(fill)->SetOffsetMax({-6, -6});
    engine::Image* fillImage = Picture(fill, icons::RoundedPanel(), Hex(0xFFD23F));
    fillImage->type = engine::Image::Type::Filled;
    fillImage->fillMethod = engine::Image::FillMethod::Horizontal;
    fillImage->fillAmount = 0;
    for (float at : {0.29f, 0.71f}) {
        GameObject* badge = content::UiChild("Stage", bar, {at, 0.5f}, {at, 0.5f}, {62, 62});
        Picture(badge, icons::Circle(), Color::White());
        GameObject* inner = content::UiChild("Inner", badge, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40});
        Picture(inner, icons::Circle(), Hex(0x2BB673));
    }
    info->progressBar = fillImage;

    static const engine::Sprite gear = icons::Gear();
    engine::Weak<GameManager> weakGame(game);
    game->settingsButton = Control("SettingsButton", overlay, {0, 1}, {118, 118}, {95, -105},
                                   icons::Circle(), dark, &gear, "", click, [weakGame] {
                                       if (GameManager* g = weakGame.get()) g->ShowMainMenu(true);
                                   });
    GameObject* hint = content::UiChild("Hint", overlay, {0.5f, 0}, {0.5f, 0}, {900, 90}, {0, 120});
    Label(hint, "Hold to open the barrier", 44, Hex(0xFFFFFF, 0.9f));
    auto* hintGroup = hint->AddComponent<engine::CanvasGroup>();
    hintGroup->blocksRaycasts = false;
    hint->AddComponent<content::TapHint>()->group = hintGroup;

    // The coin counter.
    GameObject* coins =
        content::UiChild("Coins", canvasObject, {1, 1}, {1, 1}, {300, 100}, {-175, -110});
    Picture(coins, icons::RoundedPanel(), dark);
    GameObject* coinIcon =
        content::UiChild("CoinIcon", coins, {0, 0.5f}, {0, 0.5f}, {76, 76}, {52, 0});
    Picture(coinIcon, icons::Coin(), Color::White());
    GameObject* coinText = content::UiChild("Amount", coins, {0, 0}, {1, 1});
    RectTransform::Of(coinText)->SetOffsetMin({96, 0});
    cars->inGameCoinsDisplay =
        Label(coinText, "1000", 50, Color::White(), engine::TextAnchor::MiddleLeft);
    game->coinsParent = coins;

    // The main menu.
    GameObject* menu = Stretched("MainMenu", canvasObject);
    game->mainMenuPanel = menu->AddComponent<engine::CanvasGroup>();
    GameObject* title =
        content::UiChild("Title", menu, {0.5f, 1}, {0.5f, 1}, {1000, 200}, {0, -330});
    engine::Text* titleShadow = Label(title, "TOLLBROOK", 140, Hex(0x1E2535, 0.4f));
    RectTransform::Of(titleShadow->gameObject())->SetOffsetMin({6, -8});
    RectTransform::Of(titleShadow->gameObject())->SetOffsetMax({6, -8});
    Label(title, "TOLLBROOK", 140, Color::White());
    GameObject* tagline =
        content::UiChild("Tagline", menu, {0.5f, 1}, {0.5f, 1}, {1000, 90}, {0, -455});
    Label(tagline, "Mind the trains. Park them all.", 48, Hex(0xFFFFFF, 0.92f),
          engine::TextAnchor::MiddleCenter, false);
    static const engine::Sprite play = icons::PlayTriangle();
    Control("PlayButton", menu, {0.5f, 0}, {560, 170}, {0, 470}, icons::RoundedPanel(), green,
            &play, "PLAY", click, Call(game, &GameManager::HideAndPlay));
    // The sound control's face is its state: the controller swaps the two pictures.
    game->musicOnSprite = icons::SoundOn();
    game->musicOffSprite = icons::SoundOff();
    game->musicButton =
        Control("SoundButton", menu, {0.5f, 0}, {150, 150}, {-190, 250}, game->musicOnSprite,
                Color::White(), nullptr, "", click, Call(game, &GameManager::SwitchMusic));
    static const engine::Sprite car = icons::CarFace();
    game->carsButton = Control("CarsButton", menu, {0.5f, 0}, {150, 150}, {190, 250},
                               icons::Circle(), orange, &car, "", click, nullptr);

    // The car shop: slides in from the right (its cars arrive with the shop).
    GameObject* shopOutside = content::UiChild("ShopOutsidePos", canvasObject, {0.5f, 0.5f},
                                               {0.5f, 0.5f}, {0, 0}, {1400, 0});
    GameObject* shopInside =
        content::UiChild("ShopInsidePos", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    game->shopOutsidePos = shopOutside->transform();
    game->shopInsidePos = shopInside->transform();
    GameObject* shop = content::UiChild("ShopPanel", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f},
                                        {1040, 1500}, {1400, 0});
    // Opaque and wider than the menu's title, which it slides over.
    Picture(shop, icons::RoundedPanel(), Hex(0x26304A), true);
    GameObject* logo =
        content::UiChild("ShopLogo", shop, {0.5f, 1}, {0.5f, 1}, {700, 140}, {0, -110});
    game->shopImage = Label(logo, "CARS", 96, Color::White());
    game->shopImage->raycastTarget = true;
    GameObject* shopCoins =
        content::UiChild("ShopCoins", shop, {0.5f, 1}, {0.5f, 1}, {400, 80}, {0, -220});
    cars->shopCoinsDisplay = Label(shopCoins, "1000", 52, Hex(0xFFD23F));
    content::UiChild("CarGrid", shop, {0, 0}, {1, 1});
    static const engine::Sprite back = icons::Back();
    game->carsReturnButton = Control("ReturnButton", shop, {0.5f, 0}, {420, 130}, {0, 120},
                                     icons::RoundedPanel(), blue, &back, "BACK", click, nullptr);
    shop->SetActive(false);
    game->shopPanel = shop;

    // The lose panel and the no-video notice (their controls are wired by BuildProgression).
    GameObject* centre =
        content::UiChild("CenterPosition", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f});
    game->centerPosition = centre->transform();
    GameObject* lose =
        content::UiChild("LosePanel", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {860, 820});
    Picture(lose, icons::RoundedPanel(), Hex(0x26304A, 0.97f), true);
    game->losePanel = lose->AddComponent<engine::CanvasGroup>();
    GameObject* loseTitle =
        content::UiChild("Title", lose, {0.5f, 1}, {0.5f, 1}, {760, 140}, {0, -120});
    Label(loseTitle, "Out of cars!", 84, Color::White());
    GameObject* loseText =
        content::UiChild("Text", lose, {0.5f, 1}, {0.5f, 1}, {760, 100}, {0, -230});
    Label(loseText, "Watch a video to carry on", 44, Hex(0xD0D8E8),
          engine::TextAnchor::MiddleCenter, false);
    static const engine::Sprite video = icons::Video();
    static const engine::Sprite replay = icons::Replay();
    game->adButton = Control("WatchVideoButton", lose, {0.5f, 0}, {600, 150}, {0, 330},
                             icons::RoundedPanel(), green, &video, "CONTINUE", click, nullptr);
    game->replayButton = Control("ReplayButton", lose, {0.5f, 0}, {600, 150}, {0, 140},
                                 icons::RoundedPanel(), blue, &replay, "REPLAY", click, nullptr);
    lose->SetActive(false);
    GameObject* noAds = content::UiChild("NoVideoNotice", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f},
                                         {760, 200}, {0, -520});
    Picture(noAds, icons::RoundedPanel(), Hex(0x1E2535, 0.92f));
    Label(noAds, "No video right now", 52, Color::White());
    game->_popupNoAds = noAds->AddComponent<engine::CanvasGroup>();
    noAds->SetActive(false);

    // The full-screen flash, over everything and never in the way of a tap.
    GameObject* flash = Stretched("FadeInScreen", canvasObject);
    game->fadeInScreen = Picture(flash, engine::Sprite(), Color::White());
    flash->SetActive(false);
}

void BuildGame(engine::Scene&) {
    std::shared_ptr<const content::GameContent> c = content::BuildGameContent();
    content::layers::IgnoreUnheardPairs();

    engine::Template platform = content::PlatformTemplate(c);
    std::vector<engine::Template> heads = content::TrainHeadTemplates(c);
    std::vector<engine::Template> carts = content::TrainCartTemplates(c);
    engine::Template coin = content::CoinTemplate(c);
    engine::Template explosion = content::ExplosionTemplate(c);
    engine::Template trainExplosion = content::TrainExplosionTemplate(c);
    engine::Template debris = content::PlatformDebrisTemplate(c);
    engine::Template sparkle = content::PickupEffectTemplate(c);
    engine::Template message = content::TextMessageTemplate();
    engine::Template wreck = content::WreckTemplate();
    for (const engine::Template* t :
         {&platform, &coin, &wreck, &explosion, &trainExplosion, &debris, &sparkle, &message})
        engine::Template::Register(*t);
    for (auto& t : heads) engine::Template::Register(t);
    for (auto& t : carts) engine::Template::Register(t);

    engine::RenderSettings::skybox = c->sky;
    engine::RenderSettings::ambientSkyColor = Hex(0xC4D8F0);
    engine::RenderSettings::ambientGroundColor = Hex(0xA08E80);
    engine::RenderSettings::ambientIntensity = 0.85f;

    GameObject* sun = GameObject::Create("Sun");
    auto* light = sun->AddComponent<engine::Light>(engine::LightType::Directional);
    light->color = Hex(0xFFF4E0);
    light->intensity = 1.0f;
    sun->transform()->SetRotation(engine::EulerDegrees(52, -35, 0));

    GameObject* loader = GameObject::Create("LevelLoader");
    loader->AddComponent<LevelLoader>();

    GameObject* levelObject = GameObject::Create("LevelSettings");
    auto* settings = levelObject->AddComponent<LevelSettings>();
    const std::string shipped = engine::Resources::LoadText("levels.json");
    std::string error;
    if (shipped.empty() || !LevelFile::Apply(*settings, shipped, error))
        engine::Log::Error("Error load levels: the shipped level list " +
                           (shipped.empty() ? std::string("is missing") : error));
    auto* refs = levelObject->AddComponent<LevelReferences>();
    refs->singlePlatform = platform;
    refs->trainHeadPrefabs = heads;
    refs->trainCartPrefabs = carts;
    refs->pickups = {coin};

    const std::shared_ptr<engine::AudioClip> click = engine::AudioClip::Load("sounds/click.wav");

    GameObject* carsObject = GameObject::Create("CurrentCarManager");
    auto* cars = carsObject->AddComponent<CurrentCarManager>();
    cars->avaialableCars = content::CarDefinitions(c);

    GameObject* controller = GameObject::Create("GameManager");
    auto* game = controller->AddComponent<GameManager>();
    auto* drive = controller->AddComponent<engine::AudioSource>();
    drive->clip = engine::AudioClip::Load("sounds/drive.wav");
    drive->loop = true;
    drive->SetVolume(0.4f);
    GameObject* sfx = GameObject::Create("SfxSource");
    game->sfxSource = sfx->AddComponent<engine::AudioSource>();
    game->boom = engine::AudioClip::Load("sounds/boom.wav");
    game->click = click;
    game->carparked = engine::AudioClip::Load("sounds/carparked.wav");
    game->Sky = c->sky;
    game->greenLight = c->greenLight;
    game->redLight = c->redLight;
    game->parkingMaterial = c->parkingMaterial;
    game->parkingTaken = c->parkingTaken;
    game->explosionPrefab = explosion;
    game->_trainExplosion = trainExplosion;
    game->platformRagDoll = debris;
    game->collectPickupEffect = sparkle;
    game->carRagdoll = wreck;
    game->textMessagePrefab = message;
    game->carQueueParent = GameObject::Create("CarQueue")->transform();
    game->ragdollParent = GameObject::Create("Ragdolls")->transform();
    // Horizon ("_BottomColor") from topColors, zenith ("_TopColor") from bottomColors.
    const unsigned skies[][2] = {{0xFFE8D6, 0x6CB8F0}, {0xE0F7E9, 0x4FB0C6}, {0xFFF1C9, 0xF79D65},
                                 {0xEDE3FF, 0x7B8CDE}, {0xD8F3FF, 0x3A86FF}, {0xFFE0E9, 0x9D7BD8},
                                 {0xFDF6D8, 0x58C4A4}, {0xFFD9B3, 0xE76F51}};
    for (const auto& s : skies) {
        game->topColors.push_back(Hex(s[0]));
        game->bottomColors.push_back(Hex(s[1]));
    }

    GameObject* menuPos = GameObject::Create("CameraMenuPos");
    const Vec3 menuAt{-27, 24, -41};
    menuPos->transform()->SetPositionAndRotation(
        menuAt, engine::LookRotation(Vec3(2.5f, -6.0f, 3.0f) - menuAt));
    BuildCamera(game, menuPos);

    GameObject* progress = GameObject::Create("LevelInfoManager");
    auto* info = progress->AddComponent<LevelInfoManager>();
    BuildUi(game, cars, info, click);
    content::BuildCarShop(game, cars, click);
    content::BuildCoinEffects(game);
    content::BuildProgression(game);
}

}  // namespace

void RegisterGameScene() {
    engine::SceneService::Register("Game", &BuildGame);
}
