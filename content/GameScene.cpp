/*
 * Builds the "Game" scene in code and puts its builder in the scene service. BuildGame makes one
 * shared set of meshes and materials, turns it into templates, then creates the managers, sounds,
 * camera and UI, joining them by filling the public fields of GameManager, CurrentCarManager and
 * LevelInfoManager. The order matters: the managers exist before BuildUi, which writes its texts,
 * panels and buttons into them, and the shop, coin effects and progression come last because they
 * work on a controller whose fields are filled. BuildHud and BuildMenuAndPanels make their buttons
 * through Control, so faces, captions and click sounds follow one pattern.
 */
#include "content/GameScene.h"
#include "content/UiKit.h"

#include <memory>
#include <string>

#include "content/ButtonRow.h"
#include "content/CarContent.h"
#include "content/ContentData.h"
#include "content/GameContent.h"
#include "content/Icons.h"
#include "content/MeshKit.h"
#include "content/PhysicsLayers.h"
#include "content/PlayFeel.h"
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
#include "engine/ui/SafeAreaFitter.h"
#include "engine/ui/Text.h"
#include "gameplay/CurrentCarManager.h"
#include "gameplay/GameManager.h"
#include "gameplay/LevelFile.h"
#include "gameplay/LevelInfoManager.h"
#include "gameplay/LevelLoader.h"
#include "gameplay/LevelReferences.h"
#include "gameplay/LevelSettings.h"

namespace {

namespace icons = content::icons;
using content::Laid;
using content::LaidLabel;
using content::Picture;
using content::Stretched;
using content::Words;

using content::Hex;
using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vec2;
using engine::Vec3;

// A control: a tinted face that takes the press, an optional icon and caption, and its own
// click sound (played by the controller's press feedback). key lays it out; key + ".caption" its
// caption, when it has one.
engine::Image* Control(const std::string& key, const char* name, GameObject* parent,
                       const engine::Sprite& face, const Color& faceColor,
                       const engine::Sprite* icon, bool hasCaption,
                       const std::shared_ptr<engine::AudioClip>& click,
                       std::function<void()> onClick) {
    // The icon is sized and placed from box.size, so the layout entry needs a real size: with a
    // size of zero the icon would be zero wide too.
    const content::UiBox box = content::Layout(key);
    const Vec2 size = box.size;
    GameObject* go = content::UiChild(name, parent, box);
    engine::Image* image = Picture(go, face, faceColor, true);
    auto* button = go->AddComponent<engine::Button>();
    // An empty action is skipped because calling an empty std::function throws. Such a control
    // still has its Button, so a listener can be added later.
    if (onClick) button->onClick.Add(std::move(onClick));
    auto* sound = go->AddComponent<engine::AudioSource>();
    sound->clip = click;
    // The caption entry is looked up only when the caller says there is one, and an entry with
    // empty text counts as no caption, which centres the icon.
    const content::UiBox words =
        hasCaption ? content::LayoutWords(key + ".caption") : content::UiBox{};
    const bool captioned = !words.text.empty();
    if (icon) {
        // With a caption the icon sits near the left edge, otherwise in the middle. A captioned
        // control of 500 by 200 gets an icon 112 across, centred at x = -250 + 110 = -140, so 110
        // from the left edge. Without a caption, one of 120 by 100 gets a centred icon 62 across,
        // taken from the shorter side.
        const float side = captioned ? size.y * 0.56f : std::min(size.x, size.y) * 0.62f;
        const float x = captioned ? -size.x * 0.5f + size.y * 0.55f : 0;
        GameObject* ic =
            content::UiChild("Icon", go, {0.5f, 0.5f}, {0.5f, 0.5f}, {side, side}, {x, 0});
        Picture(ic, *icon, Color::White());
    }
    if (captioned) {
        engine::Text* t = content::Label(go, words);
        // The caption's left inset is a share of the height, as the icon's size and place are, so
        // the two keep their proportion in a control of any height.
        if (icon) RectTransform::Of(t->gameObject())->SetOffsetMin({size.y * 0.6f, 0});
    }
    return image;
}

// Calls into the controller from a control, as long as the controller lives.
std::function<void()> Call(GameManager* game, void (GameManager::*op)()) {
    // The member pointer lets one helper serve the controller's methods that take no arguments. A
    // call that needs an argument, such as ShowMainMenu(true), has to write its own lambda with
    // the same weak check.
    engine::Weak<GameManager> weak(game);
    return [weak, op] {
        if (GameManager* g = weak.get()) (g->*op)();
    };
}

// The camera starts in the menu pose. The pose is copied here once, so menuPos must already be
// placed when this runs; its transform also goes to the controller, which can then find the same
// pose again.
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

// Builds what shows during play. The overlay holds the level, progress, budget, hint and stage
// banner, and its CanvasGroup lets the controller treat them as one. The coin counter hangs under
// the safe area beside the overlay, so what is done to that group leaves it alone; the controller
// gets it separately as coinsParent.
void BuildHud(GameManager* game, CurrentCarManager* cars, LevelInfoManager* info, GameObject* safe,
              const std::shared_ptr<engine::AudioClip>& click) {
    const content::ContentData& data = content::Content();
    const Color ink = data.Color("ink"), dark = Color(ink.r, ink.g, ink.b, 0.72f);

    // In-game overlay: only its controls take taps, so a tap anywhere else is a tap on the game.
    GameObject* overlay = Stretched("MainOverlay", safe);
    auto* overlayGroup = overlay->AddComponent<engine::CanvasGroup>();
    game->mainOverlayPanel = overlayGroup;
    GameObject* levelBox = Laid("hud.level", "LevelInfo", overlay);
    Picture(levelBox, icons::RoundedPanel(), dark);
    game->levelInfoText = LaidLabel("hud.level.text", levelBox);
    // Four-digit levels stay on one line inside the pill.
    game->levelInfoText->wrap = false;
    // With wrapping off, a long number would run past the pill's edge, so shrinking goes with it.
    // The other counters below use the same pair.
    game->levelInfoText->shrinkToFit = true;
    GameObject* bar = Laid("hud.progress", "StageProgress", overlay);
    Picture(bar, icons::RoundedPanel(), dark);
    GameObject* fill = Stretched("Fill", bar);
    // The fill is inset by 6 on each side, which leaves the dark bar visible as a rim around the
    // gold.
    RectTransform::Of(fill)->SetOffsetMin({6, 6});
    RectTransform::Of(fill)->SetOffsetMax({-6, -6});
    engine::Image* fillImage = Picture(fill, icons::RoundedPanel(), data.Color("gold"));
    // A Filled image draws only the share given by fillAmount, from 0 to 1, so progress changes
    // that one number and not the rectangle. It starts at 0, an empty bar.
    fillImage->type = engine::Image::Type::Filled;
    fillImage->fillMethod = engine::Image::FillMethod::Horizontal;
    fillImage->fillAmount = 0;
    // The two badges are anchored by share of the bar's width, evenly about its middle (0.5 - 0.21
    // and 0.5 + 0.21), so they keep their places if the layout changes the width: on a bar 500
    // wide they sit at 145 and 355. They are made after the fill so that it does not cover them.
    for (float at : {0.29f, 0.71f}) {
        GameObject* badge = content::UiChild("Stage", bar, {at, 0.5f}, {at, 0.5f}, {62, 62});
        Picture(badge, icons::Circle(), Color::White());
        GameObject* inner = content::UiChild("Inner", badge, {0.5f, 0.5f}, {0.5f, 0.5f}, {40, 40});
        Picture(inner, icons::Circle(), data.Color("go"));
    }
    info->progressBar = fillImage;

    // Control takes its icon by pointer, so the sprite needs a name. Being static, it is made on
    // the first build and used again if the scene is rebuilt; the other icons passed to Control
    // follow the same pattern.
    static const engine::Sprite gear = icons::Gear();
    engine::Weak<GameManager> weakGame(game);
    game->settingsButton = Control("hud.settings", "SettingsButton", overlay, icons::Circle(), dark,
                                   &gear, false, click, [weakGame] {
                                       if (GameManager* g = weakGame.get()) g->ShowMainMenu(true);
                                   });

    // The car budget, under the level: it pulses when two cars are left.
    GameObject* budget = Laid("hud.budget", "CarBudget", overlay);
    Picture(budget, icons::RoundedPanel(), dark);
    static const engine::Sprite carFace = icons::CarFace();
    GameObject* budgetIcon =
        content::UiChild("Icon", budget, {0, 0.5f}, {0, 0.5f}, {62, 62}, {48, 0});
    Picture(budgetIcon, carFace, Color::White());
    GameObject* budgetText = content::UiChild("Count", budget, {0, 0}, {1, 1});
    // The text starts just past the icon: the icon is 62 wide and centred 48 from the left, so it
    // ends at 79, and the text begins at 82. The coin counter below works alike, its icon ending
    // at 52 + 38 = 90 and its text beginning at 96.
    RectTransform::Of(budgetText)->SetOffsetMin({82, 0});
    RectTransform::Of(budgetText)->SetOffsetMax({-14, 0});
    engine::Text* budgetCount = content::Label(budgetText, content::LayoutWords("hud.budget.text"));
    budgetCount->wrap = false;
    budgetCount->shrinkToFit = true;
    budget->AddComponent<content::BudgetDisplay>()->count = budgetCount;

    // The hold hint: a pressing finger over a pill that reads on every sky.
    GameObject* hint = Laid("hud.hint", "Hint", overlay);
    Picture(hint, icons::RoundedPanel(), Color(ink.r, ink.g, ink.b, 0.78f));
    GameObject* hintText = content::UiChild("Words", hint, {0, 0}, {1, 1});
    RectTransform::Of(hintText)->SetOffsetMin({96, 0});
    LaidLabel("hud.hint.text", hintText);
    GameObject* finger = Laid("hud.hint.finger", "Finger", hint);
    Picture(finger, icons::Finger(), Color::White());
    auto* hintGroup = hint->AddComponent<engine::CanvasGroup>();
    // The hint lies over the play, so it must let presses through; otherwise a press on the very
    // words that ask for one would not reach the game.
    hintGroup->blocksRaycasts = false;
    auto* hintFx = hint->AddComponent<content::TapHint>();
    hintFx->group = hintGroup;
    hintFx->finger = finger;

    // "Stage clear" and its coins, over the play.
    GameObject* banner = Laid("hud.stageClear", "StageClear", overlay);
    Picture(banner, icons::RoundedPanel(), Color(ink.r, ink.g, ink.b, 0.86f));
    GameObject* bannerTitle = Laid("hud.stageClear.title", "Title", banner);
    engine::Text* clearTitle =
        content::Label(bannerTitle, content::LayoutWords("hud.stageClear.titleText"));
    clearTitle->wrap = false;
    clearTitle->shrinkToFit = true;
    GameObject* bannerCoins = Laid("hud.stageClear.coins", "Coins", banner);
    engine::Text* tally =
        content::Label(bannerCoins, content::LayoutWords("hud.stageClear.coinsText"));
    auto* bannerGroup = banner->AddComponent<engine::CanvasGroup>();
    bannerGroup->blocksRaycasts = false;
    // The banner stays active but fully transparent, unlike the lose panel, which is switched off.
    // StageBanner sits on this same object and holds the group whose alpha shows it.
    bannerGroup->alpha = 0;
    auto* stageBanner = banner->AddComponent<content::StageBanner>();
    stageBanner->group = bannerGroup;
    stageBanner->title = clearTitle;
    stageBanner->tally = tally;

    // The coin counter: wide enough for seven digits; longer counts shrink to fit.
    GameObject* coins = Laid("hud.coins", "Coins", safe);
    Picture(coins, icons::RoundedPanel(), dark);
    GameObject* coinIcon =
        content::UiChild("CoinIcon", coins, {0, 0.5f}, {0, 0.5f}, {76, 76}, {52, 0});
    Picture(coinIcon, icons::Coin(), Color::White());
    GameObject* coinText = content::UiChild("Amount", coins, {0, 0}, {1, 1});
    // Only the left and right insets are set away from zero, so the text keeps the pill's full
    // height.
    RectTransform::Of(coinText)->SetOffsetMin({96, 0});
    RectTransform::Of(coinText)->SetOffsetMax({-16, 0});
    cars->inGameCoinsDisplay = content::Label(coinText, content::LayoutWords("hud.coins.text"));
    cars->inGameCoinsDisplay->alignment = engine::TextAnchor::MiddleLeft;
    cars->inGameCoinsDisplay->wrap = false;
    cars->inGameCoinsDisplay->shrinkToFit = true;
    game->coinsParent = coins;
}

// Builds the menu, the shop, the lose panel, the notice and the flash. Panels go under the safe
// area, while the shop's slide marks and the flash hang on the canvas itself. Controls given a
// null action do nothing of their own until a listener is added, which is why they are stored in
// the controller's fields.
void BuildMenuAndPanels(GameManager* game, CurrentCarManager* cars, GameObject* canvasObject,
                        GameObject* safe, const std::shared_ptr<engine::AudioClip>& click) {
    const content::ContentData& data = content::Content();
    const Color ink = data.Color("ink"), panel = data.Color("panel");

    // The main menu.
    GameObject* menu = Stretched("MainMenu", safe);
    game->mainMenuPanel = menu->AddComponent<engine::CanvasGroup>();
    GameObject* title = Laid("menu.title", "Title", menu);
    const content::UiBox titleWords = content::LayoutWords("menu.title.text");
    // The shadow is the same title in translucent ink, made first so that the real one lies over
    // it. Giving both offsets the same value moves the text 6 right and 8 down without changing
    // its size, so the two copies break and scale alike.
    content::UiBox shadow = titleWords;
    shadow.color = Color(ink.r, ink.g, ink.b, 0.4f);
    engine::Text* titleShadow = content::Label(title, shadow);
    RectTransform::Of(titleShadow->gameObject())->SetOffsetMin({6, -8});
    RectTransform::Of(titleShadow->gameObject())->SetOffsetMax({6, -8});
    content::Label(title, titleWords);
    GameObject* tagline = Laid("menu.tagline", "Tagline", menu);
    LaidLabel("menu.tagline.text", tagline);
    static const engine::Sprite play = icons::PlayTriangle();
    engine::Weak<GameManager> weakGame(game);
    // The play control clicks and punches like every other, then plays.
    engine::Image* playButton = Control("menu.play", "PlayButton", menu, icons::RoundedPanel(),
                                        data.Color("go"), &play, true, click, nullptr);
    // The listener needs the face image for its feedback, and that image exists only once Control
    // has returned, so it is added afterwards. Both captures are weak, so the button does not keep
    // a dead controller or face in use.
    if (auto* button = playButton->gameObject()->GetComponent<engine::Button>()) {
        engine::Weak<engine::Image> face(playButton);
        button->onClick.Add([weakGame, face] {
            GameManager* g = weakGame.get();
            if (!g) return;
            g->PressFeedback(face.get());
            g->HideAndPlay();
        });
    }
    // The sound control's face is its state: the controller swaps the two pictures.
    game->musicOnSprite = icons::SoundOn();
    // Both pictures must be set before the sound control is made, because its first face is read
    // from musicOnSprite just below.
    game->musicOffSprite = icons::SoundOff();
    // The round controls under it close up round the coins-for-video one while it is away.
    GameObject* row = Laid("menu.row", "ButtonRow", menu);
    row->AddComponent<content::ButtonRow>();
    game->musicButton =
        Control("menu.sound", "SoundButton", row, game->musicOnSprite, Color::White(), nullptr,
                false, click, Call(game, &GameManager::SwitchMusic));
    static const engine::Sprite car = icons::CarFace();
    game->carsButton = Control("menu.cars", "CarsButton", row, icons::Circle(), data.Color("warm"),
                               &car, false, click, nullptr);

    // The car shop: slides in from the right over the whole screen, so nothing of the menu shows
    // round it (its cars arrive with the shop).
    GameObject* shopOutside = content::UiChild("ShopOutsidePos", canvasObject, {0.5f, 0.5f},
                                               {0.5f, 0.5f}, {0, 0}, {1600, 0});
    // Two empty marks for the ends of the shop's slide: outside is 1600 to the right of the canvas
    // centre, inside is the centre itself. Only their transforms are handed on.
    GameObject* shopInside =
        content::UiChild("ShopInsidePos", canvasObject, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    game->shopOutsidePos = shopOutside->transform();
    game->shopInsidePos = shopInside->transform();
    GameObject* shop = Laid("shop.panel", "ShopPanel", safe);
    // Behind the panel and moving with it: a backdrop far larger than any screen.
    GameObject* backdrop =
        content::UiChild("Backdrop", shop, {0.5f, 0.5f}, {0.5f, 0.5f}, {3000, 5000});
    // The backdrop is fully opaque and takes presses, so while the shop is open neither a look nor
    // a tap gets through to what lies behind it. It is the shop's first child, which keeps it
    // under the face and the controls.
    Picture(backdrop, engine::Sprite(), Color(ink.r, ink.g, ink.b, 1), true);
    Picture(Stretched("Face", shop), icons::RoundedPanel(), panel, true);
    GameObject* logo = Laid("shop.logo", "ShopLogo", shop);
    game->shopImage = LaidLabel("shop.logo.text", logo);
    game->shopImage->raycastTarget = true;
    GameObject* shopCoins = Laid("shop.coins", "ShopCoins", shop);
    cars->shopCoinsDisplay = LaidLabel("shop.coins.text", shopCoins);
    cars->shopCoinsDisplay->wrap = false;
    cars->shopCoinsDisplay->shrinkToFit = true;
    content::UiChild("CarGrid", shop, {0, 0}, {1, 1});
    static const engine::Sprite back = icons::Back();
    game->carsReturnButton = Control("shop.back", "ReturnButton", shop, icons::RoundedPanel(),
                                     data.Color("action"), &back, true, click, nullptr);
    // The shop is switched off only after its children are built and the controller has its texts
    // and button. The lose panel and the notice below end the same way, so none of them shows at
    // the start.
    shop->SetActive(false);
    game->shopPanel = shop;

    // The lose panel and the no-video notice (their controls are wired by BuildProgression).
    GameObject* centre = content::UiChild("CenterPosition", safe, {0.5f, 0.5f}, {0.5f, 0.5f});
    // An empty mark in the middle of the safe area, given to the controller as a position and not
    // as something to draw.
    game->centerPosition = centre->transform();
    GameObject* lose = Laid("lose.panel", "LosePanel", safe);
    // The lose panel's face takes presses, so a tap beside its buttons does not fall through to
    // the game. The no-video notice further down leaves that flag out.
    Picture(lose, icons::RoundedPanel(), Color(panel.r, panel.g, panel.b, 0.97f), true);
    game->losePanel = lose->AddComponent<engine::CanvasGroup>();
    GameObject* loseTitle = Laid("lose.title", "Title", lose);
    LaidLabel("lose.title.text", loseTitle);
    GameObject* loseText = Laid("lose.text", "Text", lose);
    LaidLabel("lose.text.text", loseText);
    static const engine::Sprite video = icons::Video();
    static const engine::Sprite replay = icons::Replay();
    game->adButton = Control("lose.continue", "WatchVideoButton", lose, icons::RoundedPanel(),
                             data.Color("go"), &video, true, click, nullptr);
    game->replayButton = Control("lose.replay", "ReplayButton", lose, icons::RoundedPanel(),
                                 data.Color("action"), &replay, true, click, nullptr);
    lose->SetActive(false);
    GameObject* noAds = Laid("lose.noVideo", "NoVideoNotice", safe);
    Picture(noAds, icons::RoundedPanel(), Color(ink.r, ink.g, ink.b, 0.92f));
    LaidLabel("lose.noVideo.text", noAds);
    game->_popupNoAds = noAds->AddComponent<engine::CanvasGroup>();
    noAds->SetActive(false);

    // The full-screen flash, over everything and never in the way of a tap: a vignette, so a
    // burst of crashes tints the edges and leaves the middle of the play readable.
    GameObject* flash = Stretched("FadeInScreen", canvasObject);
    // The flash is a child of the canvas and not of the safe area, so it also covers the strips by
    // the notch and the system bars. Being added after the safe area puts it on top.
    game->fadeInScreen = Picture(flash, icons::Vignette(), Color::White());
    flash->SetActive(false);
}

// Makes the canvas and fills it. The HUD is built before the menu and panels, so these later
// siblings lie over it where they overlap.
void BuildUi(GameManager* game, CurrentCarManager* cars, LevelInfoManager* info,
             const std::shared_ptr<engine::AudioClip>& click) {
    GameObject* canvasObject = GameObject::Create("GameCanvas");
    canvasObject->AddComponent<engine::Canvas>();
    // At 0.5 the scaler weighs the screen's width and height equally, so neither tall nor wide
    // screens are fitted by one side alone.
    canvasObject->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    // Everything a player reads or taps keeps off the notch and the system bars.
    GameObject* safe = Stretched("SafeArea", canvasObject);
    safe->AddComponent<engine::SafeAreaFitter>();
    BuildHud(game, cars, info, safe, click);
    BuildMenuAndPanels(game, cars, canvasObject, safe, click);
}

// The clip of a sound event of the content's sound file (null, and a warning, without one).
std::shared_ptr<engine::AudioClip> Clip(const char* event) {
    const content::SoundSpec* spec = content::Content().Sound(event);
    if (!spec) {
        engine::Log::Warning(std::string("Content: no sound for ") + event);
        return nullptr;
    }
    // The file name comes from the sound's entry and not from the event, so two events may share
    // one file.
    return engine::AudioClip::Load(spec->file);
}

// Without an entry the volume is 1, with no warning of its own: the caller also asks Clip for the
// same event, which already gives one.
float Volume(const char* event) {
    const content::SoundSpec* spec = content::Content().Sound(event);
    return spec ? spec->volume : 1;
}

void BuildGame(engine::Scene&) {
    // Read once a run (on a worker when the launcher started it), so a designer's change shows
    // at the next start.
    content::ContentForBuild();
    // Everything below takes its materials and meshes from this one object. The local pointer ends
    // with the build, but the shared pointers handed to the controller and the feel components
    // keep their materials alive.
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
    // The list holds pointers so that the templates are not copied just to be registered. Heads
    // and carts come as vectors of no fixed length and get loops of their own.
    for (const engine::Template* t :
         {&platform, &coin, &wreck, &explosion, &trainExplosion, &debris, &sparkle, &message})
        engine::Template::Register(*t);
    for (auto& t : heads) engine::Template::Register(t);
    for (auto& t : carts) engine::Template::Register(t);

    // These settings are global and not objects of the scene, so nothing in the scene carries them
    // and each build has to set them again.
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
    // Empty text is tested first, so Apply never sees it and the message says the list is missing;
    // otherwise error holds Apply's own reason. Either way the build goes on after logging, and
    // the rest of the scene still gets made.
    if (shipped.empty() || !LevelFile::Apply(*settings, shipped, error))
        engine::Log::Error("Error load levels: the shipped level list " +
                           (shipped.empty() ? std::string("is missing") : error));
    auto* refs = levelObject->AddComponent<LevelReferences>();
    // The level references hold the same templates that were registered above, so a new head, cart
    // or pickup has to be built there before it can be listed here.
    refs->singlePlatform = platform;
    refs->trainHeadPrefabs = heads;
    refs->trainCartPrefabs = carts;
    refs->pickups = {coin};

    // Loaded once and shared by the controller and the controls, so a missing click sound is
    // warned about once and not for each button.
    const std::shared_ptr<engine::AudioClip> click = Clip("click");

    GameObject* carsObject = GameObject::Create("CurrentCarManager");
    auto* cars = carsObject->AddComponent<CurrentCarManager>();
    // The car list is filled before BuildUi and BuildCarShop are given this manager.
    cars->avaialableCars = content::CarDefinitions(c);

    GameObject* controller = GameObject::Create("GameManager");
    auto* game = controller->AddComponent<GameManager>();
    // The looping sound has a source on the controller itself. Other effects get the separate
    // SfxSource below, so the loop flag and volume set here do not touch them.
    auto* drive = controller->AddComponent<engine::AudioSource>();
    drive->clip = Clip("drive");
    drive->loop = true;
    drive->SetVolume(Volume("drive"));
    GameObject* sfx = GameObject::Create("SfxSource");
    game->sfxSource = sfx->AddComponent<engine::AudioSource>();
    game->boom = Clip("crash");
    game->click = click;
    game->carparked = Clip("coin");
    game->stageWonSound = Clip("stageWon");
    game->attemptLostSound = Clip("lost");
    // This is the same material object that RenderSettings::skybox holds, so a change the
    // controller makes to its colours shows in the sky.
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
    // Two empty holders that give the queued cars and the ragdolls a parent each, so neither has
    // to hang loose in the scene.
    game->carQueueParent = GameObject::Create("CarQueue")->transform();
    game->ragdollParent = GameObject::Create("Ragdolls")->transform();
    // Horizon ("_BottomColor") from topColors, zenith ("_TopColor") from bottomColors; each
    // platform points the lists at its band's sky set.
    if (const content::SkySet* sky = content::Content().Sky(content::Content().BandFor(1).sky))
        for (const auto& [horizon, zenith] : sky->pairs) {
            // The lists run in parallel: entry i of one belongs with entry i of the other, so both
            // must grow together. If the band of level 1 names an unknown sky, the loop is skipped
            // and both stay empty.
            game->topColors.push_back(horizon);
            game->bottomColors.push_back(zenith);
        }

    // The signal as the game camera reads it, and the sounds of the signal and the barrier.
    GameObject* feel = GameObject::Create("PlayFeel");
    // The signal, barrier and flight components share this one source, which is made first because
    // each of them takes a pointer to it.
    auto* feelSound = feel->AddComponent<engine::AudioSource>();
    auto* signal = feel->AddComponent<content::SignalFeel>();
    // The same material the controller was given as greenLight, so the component watches the lamp
    // the controller changes and needs no call from it.
    signal->greenLight = c->greenLight;
    signal->lens = c->signalLens;
    signal->tint = c->crossingTint;
    signal->toGreen = Clip("signalGreen");
    signal->toRed = Clip("signalRed");
    signal->sound = feelSound;
    auto* barrier = feel->AddComponent<content::BarrierFeel>();
    barrier->open = Clip("barrierOpen");
    barrier->close = Clip("barrierClose");
    barrier->sound = feelSound;
    auto* flight = feel->AddComponent<content::FlightFeel>();
    flight->whoosh = Clip("flight");
    flight->sound = feelSound;

    GameObject* menuPos = GameObject::Create("CameraMenuPos");
    // The menu view looks from here to (2.5, -6, 3): a direction of (29.5, -30, 44), about 61
    // units long and tilted about 30 degrees down. Moving the eye alone keeps the target, as the
    // rotation is worked out from both points.
    const Vec3 menuAt{-27, 24, -41};
    menuPos->transform()->SetPositionAndRotation(
        menuAt, engine::LookRotation(Vec3(2.5f, -6.0f, 3.0f) - menuAt));
    BuildCamera(game, menuPos);

    GameObject* progress = GameObject::Create("LevelInfoManager");
    auto* info = progress->AddComponent<LevelInfoManager>();
    // Needs all three managers: BuildHud writes the progress bar into info and the coin text into
    // cars, and both builders fill the controller.
    BuildUi(game, cars, info, click);
    // These come after BuildUi because they build on its results: BuildProgression, for one, wires
    // the lose panel's buttons, which the controller holds only from that point on.
    content::BuildCarShop(game, cars, click);
    content::BuildCoinEffects(game);
    content::BuildProgression(game);
}

}  // namespace

// Only the builder's address is handed over here; no object is made until the service runs it
// under the name "Game".
void RegisterGameScene() {
    engine::SceneService::Register("Game", &BuildGame);
}
