/*
 * Builds an in-game debug window with three sections (ads, cross promo, progress) and runs the key
 * that opens and closes it. A small object that outlives scene loads listens for the key and
 * creates the window the first time it is opened; after that the window is only shown or hidden.
 * The builders lay out the controls and store references to them in the panel components, and the
 * Test and TestSettings components attach their handlers in Start, so those references must be set
 * by then. Ad keys call GlobalAds directly, while the progress keys write or wipe the prefs and
 * reload the game scene.
 */
#include "content/DebugPanels.h"

#include <charconv>
#include <memory>
#include <system_error>

#include "ads/DefauldGlobalAdController.h"
#include "ads/GlobalAds.h"
#include "app/ScenesName.h"
#include "content/Icons.h"
#include "content/MeshKit.h"
#include "content/TestAd.h"
#include "content/UiKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneService.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "sdk/AdsConnection.h"
#include "session/SessionContoller.h"

using GlobalAdsService::GlobalAds;

namespace {

const engine::Color kLoadedGrey(0.5f, 0.5f, 0.5f, 1);
const engine::Color kWhite(1, 1, 1, 1);

// Grey marks an ad that is loaded and white one that is not. A missing button, or one without an
// Image on its own object, is skipped.
void Tint(const engine::Weak<engine::Button>& button, bool loaded) {
    engine::Button* b = button.get();
    if (!b) return;
    if (auto* image = b->gameObject()->GetComponent<engine::Image>())
        image->color = loaded ? kLoadedGrey : kWhite;
}

// Connects a button to a method of a component. The handler holds the component weakly, so a click
// after the component is gone does nothing instead of calling through a dangling pointer. An unset
// button is skipped, which lets a panel run with only some of its controls.
template <class C>
void Bind(const engine::Weak<engine::Button>& button, C* self, void (C::*op)()) {
    engine::Button* b = button.get();
    if (!b) return;
    engine::Weak<C> weak(self);
    b->onClick.Add([weak, op] {
        if (C* c = weak.get()) (c->*op)();
    });
}

// The scene after the start-up scene in the build's list.
std::string SceneAtPositionOne() {
    return SceneSystem::ToString(SceneSystem::ScenesName::Game);
}

}  // namespace

// Test.

void Test::Start() {
    // Opened without the start-up scene, the panel still installs a controller that boots the SDK.
    ZelvaneSDK::ConnectAds();
    GlobalAds::Init(std::make_shared<GlobalAdsService::DefauldGlobalAdController>());
    // The references are read here and not when the component is added, because the builder fills
    // them only after AddComponent has returned.
    Bind(_loadReward, this, &Test::LoadReward);
    Bind(_showReward, this, &Test::ShowRewarded);
    Bind(_loadBanner, this, &Test::LoadBanner);
    Bind(_showBanner, this, &Test::ShowBanner);
    Bind(_loadInterstitial, this, &Test::LoadInterstitial);
    Bind(_showInterstitial, this, &Test::ShowInterstitial);
}

// Polls the load state on every update, so the colours follow it without the load requests needing
// a callback.
void Test::Update() {
    Tint(_showReward, GlobalAds::IsRewardAdLoaded());
    Tint(_showInterstitial, GlobalAds::IsInterstitialAdLoaded());
}

void Test::LoadReward() {
    GlobalAds::RequestRewardAd(nullptr);
}
void Test::ShowRewarded() {
    GlobalAds::ShowRewardAd(nullptr, nullptr, nullptr);
}
void Test::LoadBanner() {
    GlobalAds::RequestBannerAd(AdsSystem::BannerSize::SMART_BANNER,
                               AdsSystem::BannerPosition::BOTTOM, nullptr);
}
void Test::ShowBanner() {
    GlobalAds::ShowBannerAd(nullptr, nullptr);
}
void Test::LoadInterstitial() {
    GlobalAds::RequestInterstitialAd(nullptr);
}
void Test::ShowInterstitial() {
    GlobalAds::ShowInterstitialAd(nullptr, nullptr);
}

// TestSettings.

void TestSettings::Start() {
    Bind(ResetSceneBtn, this, &TestSettings::ResetScene);
    Bind(ResetAllBtn, this, &TestSettings::ResetAll);
    if (engine::InputField* field = LevelInput.get()) {
        engine::Weak<TestSettings> weak(this);
        field->onValueChanged.Add([weak](const std::string& text) {
            if (TestSettings* s = weak.get()) s->ChangeLevel(text);
        });
    }
}

// Checks the typed text and stores it as the "Level" pref, returning true only if it was stored.
// Nothing is written on a refusal, so the earlier value stays. Empty text is ignored without a
// message, so clearing the field is not reported as an error. The running scene is not reloaded
// here; that is left to ResetScene.
bool TestSettings::ChangeLevel(const std::string& level) {
    if (level.empty()) return false;
    // Reports to the panel and to the log; without a Message label the log line is still written.
    auto say = [this](const std::string& text, bool refused) {
        if (engine::Text* t = Message.get()) {
            t->text = text;
            t->color = refused ? content::Hex(0xFF6B6B) : content::Hex(0x7CE3A1);
        }
        if (refused)
            engine::Log::Warning("TestSettings: " + text);
        else
            engine::Log::Info("TestSettings: " + text);
    };
    // Made up front because two branches use it: a number too large for long long, and one that
    // parses but exceeds kMaxStage.
    const std::string beyond =
        "Level " + level + " is beyond the last stage (" + std::to_string(kMaxStage) + ")";
    long long value = 0;
    auto [end, ec] = std::from_chars(level.data(), level.data() + level.size(), value);
    const bool whole = end == level.data() + level.size();
    // On overflow from_chars still consumes all the digits but leaves value at 0, so this case has
    // to be caught before the general error test. "99999999999999999999" is then reported as
    // beyond the last stage, and the same digits with a minus sign as negative, rather than as not
    // a number.
    if (ec == std::errc::result_out_of_range && whole) {
        say(level[0] == '-' ? "Level cannot be negative: " + level : beyond, true);
        return false;
    }
    // "12a" parses as 12 without an error but stops before the end, so the whole test refuses it.
    // "+5" and " 5" fail outright, since from_chars accepts neither a plus sign nor leading space.
    if (ec != std::errc() || !whole) {
        say("Not a whole number: \"" + level + "\"", true);
        return false;
    }
    if (value < 0) {
        say("Level cannot be negative: " + level, true);
        return false;
    }
    if (value > kMaxStage) {
        say(beyond, true);
        return false;
    }
    // The cast cannot lose anything below zero or above kMaxStage, as both ends were checked
    // above.
    if (!engine::Prefs::SetInt("Level", static_cast<int>(value))) {
        say("Level could not be stored", true);
        return false;
    }
    say("Level stored: " + std::to_string(value), false);
    return true;
}

void TestSettings::ResetScene() {
    engine::SceneService::LoadScene(SceneAtPositionOne(), engine::LoadSceneMode::Single);
}

// The prefs are wiped and saved before the scene is loaded, so the new scene starts from the
// cleared values. A level stored through the field is wiped too.
void TestSettings::ResetAll() {
    SessionSystem::SessionContoller::ForgetRun();
    engine::Prefs::DeleteAll();
    engine::Prefs::Save();
    ResetScene();
}

// The window.

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec2;

const Color kWindow = Hex(0x1E2535, 0.94f), kSection = Hex(0x2C3650, 1);
const Color kTitle = Hex(0xFFC94A), kInk = Hex(0x1E2535);

engine::Text* Label(GameObject* parent, const std::string& text, int size, const Color& color,
                    engine::TextAnchor align = engine::TextAnchor::MiddleCenter) {
    auto* t = Stretched("Text", parent)->AddComponent<engine::Text>();
    t->text = text;
    t->fontSize = size;
    t->color = color;
    t->alignment = align;
    t->fontStyle = engine::FontStyle::Bold;
    // The text covers its whole parent, so it must not take the pointer in place of the key or
    // field behind it.
    t->raycastTarget = false;
    return t;
}

// A text that may be long (an app identifier) stays on its line, drawn smaller until it fits.
engine::Text* OneLine(engine::Text* text) {
    text->wrap = false;
    text->shrinkToFit = true;
    return text;
}

// Large areas are plain: the rounded sprite does not stretch well that far.
GameObject* Section(GameObject* window, const char* name, const char* title, float top,
                    float height) {
    // top is the distance from the window's upper edge to the section's. The position is that of
    // the centre, hence the extra half height: top 110 with height 420 gives y = -320.
    GameObject* s =
        UiChild(name, window, {0.5f, 1}, {0.5f, 1}, {940, height}, {0, -top - height / 2});
    Picture(s, engine::Sprite(), kSection);
    GameObject* head = UiChild("Title", s, {0, 1}, {1, 1}, {-40, 64}, {0, -40});
    Label(head, title, 40, kTitle, engine::TextAnchor::MiddleLeft);
    return s;
}

// A white control with dark ink, tinted by the panels where they say so.
engine::Button* Key(GameObject* section, const char* name, const std::string& caption, int column,
                    int row, int columns = 2) {
    // Keys share a 900 wide row with gaps of 20. Two columns give a width of 440 with centres at
    // -230 and 230; three give about 286.7 with the middle one at 0. Rows are 100 apart and keys
    // 84 high, so row 2 spans -310 to -394 and just fits a section 400 high.
    const float width =
        (900.0f - 20.0f * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    const float x = -450 + width / 2 + static_cast<float>(column) * (width + 20);
    const float y = -110 - static_cast<float>(row) * 100;
    GameObject* go = UiChild(name, section, {0.5f, 1}, {0.5f, 1}, {width, 84}, {x, y - 42});
    Picture(go, icons::RoundedPanel(), kWhite, true);
    auto* button = go->AddComponent<engine::Button>();
    Label(go, caption, 34, kInk);
    return button;
}

// y is the field's top edge; subtracting 42, half its height, gives the centre.
engine::InputField* Field(GameObject* section, const char* name, const char* hint, float y) {
    GameObject* go = UiChild(name, section, {0.5f, 1}, {0.5f, 1}, {900, 84}, {0, y - 42});
    engine::Image* face = Picture(go, icons::RoundedPanel(), Hex(0xF3F1EA), true);
    auto* field = go->AddComponent<engine::InputField>();
    field->targetGraphic.reset(face);
    GameObject* textArea = UiChild("Area", go, {0, 0}, {1, 1}, {-40, 0});
    engine::Text* text = OneLine(Label(textArea, "", 36, kInk, engine::TextAnchor::MiddleLeft));
    engine::Text* placeholder =
        Label(textArea, hint, 36, Hex(0x1E2535, 0.45f), engine::TextAnchor::MiddleLeft);
    field->textComponent.reset(text);
    field->placeholder.reset(placeholder);
    return field;
}

void BuildTest(GameObject* window) {
    GameObject* s = Section(window, "Test", "ADS", 110, 420);
    auto* test = s->AddComponent<Test>();
    test->_loadReward.reset(Key(s, "LoadReward", "Load reward", 0, 0));
    test->_showReward.reset(Key(s, "ShowReward", "Show reward", 1, 0));
    test->_loadBanner.reset(Key(s, "LoadBanner", "Load banner", 0, 1));
    test->_showBanner.reset(Key(s, "ShowBanner", "Show banner", 1, 1));
    test->_loadInterstitial.reset(Key(s, "LoadInterstitial", "Load interstitial", 0, 2));
    test->_showInterstitial.reset(Key(s, "ShowInterstitial", "Show interstitial", 1, 2));
}

// The log line and the field take the space of rows 0 and 1, so the keys start at row 2. Row 3
// ends at -494, inside the height of 520.
void BuildTestAd(GameObject* window, float top) {
    GameObject* s = Section(window, "TestAd", "CROSS PROMO", top, 520);
    GameObject* log = UiChild("LogTxt", s, {0.5f, 1}, {0.5f, 1}, {900, 50}, {0, -100});
    engine::Text* logText = OneLine(Label(log, "", 30, kWhite, engine::TextAnchor::MiddleLeft));
    auto* panel = s->AddComponent<TestAd>();
    panel->LogTxt.reset(logText);
    panel->InputField.reset(Field(s, "InputField", "App identifier", -130));
    panel->ShowVideoBtn.reset(Key(s, "ShowVideo", "Show video", 0, 2, 3));
    panel->HideVideoBtn.reset(Key(s, "HideVideo", "Hide video", 1, 2, 3));
    panel->RestartSceneBtn.reset(Key(s, "RestartScene", "Restart scene", 2, 2, 3));
    panel->ShowInterBtn.reset(Key(s, "ShowInter", "Show inter", 0, 3, 3));
    panel->HideInterBtn.reset(Key(s, "HideInter", "Hide inter", 1, 3, 3));
}

void BuildTestSettings(GameObject* window, float top) {
    GameObject* s = Section(window, "TestSettings", "PROGRESS", top, 400);
    auto* settings = s->AddComponent<TestSettings>();
    settings->LevelInput.reset(Field(s, "LevelInput", "Stage to start at (0, 1, 2 ...)", -96));
    GameObject* message = UiChild("Message", s, {0.5f, 1}, {0.5f, 1}, {900, 50}, {0, -215});
    settings->Message.reset(
        OneLine(Label(message, "", 30, kWhite, engine::TextAnchor::MiddleLeft)));
    settings->ResetSceneBtn.reset(Key(s, "ResetSceneBtn", "Reset scene", 0, 2));
    settings->ResetAllBtn.reset(Key(s, "ResetAllBtn", "Reset all", 1, 2));
}

}  // namespace

// Sections are placed by hand: 110 to 530, 550 to 1070 and 1090 to 1490 in a window 1520 high.
// Changing one section's height means moving those below it to keep the gaps of 20.
GameObject* BuildDebugWindow() {
    GameObject* root = GameObject::Create(DebugPanels::kWindowName);
    auto* canvas = root->AddComponent<engine::Canvas>();
    // Over the game, its popups and every promo view (the promo interstitial draws at 300);
    // under the ad networks' own screen and banners.
    canvas->sortingOrder = 400;
    root->AddComponent<engine::CanvasScaler>()->matchWidthOrHeight = 0.5f;
    GameObject* window = UiChild("Window", root, {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 1520});
    Picture(window, engine::Sprite(), kWindow, true);
    GameObject* title = UiChild("Title", window, {0.5f, 1}, {0.5f, 1}, {940, 90}, {0, -55});
    Label(title, "DEBUG", 56, kWhite);
    BuildTest(window);
    BuildTestAd(window, 550);
    BuildTestSettings(window, 1090);
    return root;
}

// Reuses the existing panels object if there is one, so the key setting is read only when the
// object is first created. An unknown key name leaves _key at its initial value. Passing false for
// open does not close a window that is already open.
DebugPanels* DebugPanels::Install(bool open) {
    DebugPanels* panels = Instance();
    if (!panels) {
        GameObject* go = GameObject::Create("(debug) panels key");
        panels = go->AddComponent<DebugPanels>();
        const std::string keyName =
            engine::Settings::Current().GetString("debug.panels_key", "Tab");
        const engine::KeyCode key = engine::KeyFromName(keyName);
        if (key == engine::KeyCode::None)
            engine::Log::Warning("debug.panels_key: unknown key '" + keyName +
                                 "'; Tab opens the debug panels");
        else
            panels->_key = key;
        engine::DontDestroyOnLoad(go);
    }
    if (open) panels->SetOpen(true);
    return panels;
}

DebugPanels* DebugPanels::Instance() {
    return engine::FindObjectOfType<DebugPanels>();
}

void DebugPanels::Update() {
    if (engine::Input::GetKeyDown(_key)) Toggle();
}

void DebugPanels::Toggle() {
    SetOpen(!IsOpen());
}

bool DebugPanels::IsOpen() const {
    GameObject* w = _window.get();
    return w && w->activeSelf();
}

// The window is built only when first needed; closing one that was never built does nothing. The
// key listener sits on a separate object, so hiding the window does not switch it off.
void DebugPanels::SetOpen(bool open) {
    if (open && !_window) Build();
    if (GameObject* w = _window.get()) w->SetActive(open);
}

void DebugPanels::Build() {
    GameObject* root = BuildDebugWindow();
    // Kept across loads like the key object, so the window survives the single-mode load that its
    // own reset keys start.
    engine::DontDestroyOnLoad(root);
    _window.reset(root);
    engine::Log::Info("Debug panels opened; " + std::string(engine::KeyName(_key)) +
                      " closes them");
}

}  // namespace content
