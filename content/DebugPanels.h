#pragma once
// The developer's debug panels: Test drives the ad layer, TestAd the cross-promotion module and
// TestSettings the stored progress. They live in one window that a key opens and closes (and
// --debug-panels opens at start); nothing of them exists until it is first asked for.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/input/Input.h"

namespace engine {
class Button;
class GameObject;
class Image;
class InputField;
class Text;
}  // namespace engine

// Ad requests and shows by hand. On creation it installs a default global ad controller.
class Test : public engine::Component {
public:
    engine::Weak<engine::Button> _loadReward, _showReward, _loadBanner, _showBanner,
        _loadInterstitial, _showInterstitial;

    void Start() override;
    // Grey while the ad is loaded, white otherwise.
    void Update() override;

    void LoadReward();
    void ShowRewarded();
    void LoadBanner();
    void ShowBanner();
    void LoadInterstitial();
    void ShowInterstitial();
};

// Stored progress by hand: the stage to start at, and resets.
class TestSettings : public engine::Component {
public:
    // The highest stage a typed number may name: a displayed level's three stages and the next
    // one must stay countable.
    static constexpr int kMaxStage = 2'147'483'647 - 3;

    engine::Weak<engine::InputField> LevelInput;
    engine::Weak<engine::Button> ResetSceneBtn, ResetAllBtn;
    // Where a refused number is explained.
    engine::Weak<engine::Text> Message;

    TestSettings() { SetTicks(kTickNone); }
    void Start() override;

    // A non-empty text that is a whole number from 0 to kMaxStage is stored as "Level";
    // anything else is refused with a message and nothing is stored. True when stored.
    bool ChangeLevel(const std::string& level);
    void ResetScene();
    // Deletes every preference entry, then reloads the game scene.
    void ResetAll();
};

namespace content {

// The window of the panels and its key. One per run, kept across scene loads.
class DebugPanels : public engine::Component {
public:
    static constexpr const char* kWindowName = "DebugPanels";

    // Adds the key watcher (the key from [debug] panels_key, Tab by default); open: show the
    // window at once.
    static DebugPanels* Install(bool open);
    static DebugPanels* Instance();

    void Update() override;
    void Toggle();
    void SetOpen(bool open);
    bool IsOpen() const;
    engine::GameObject* Window() const { return _window.get(); }
    engine::KeyCode key() const { return _key; }

private:
    void Build();

    engine::KeyCode _key = engine::KeyCode::Tab;
    engine::Weak<engine::GameObject> _window;
};

// Builds the panels' window (canvas, three panels) under nothing; used by DebugPanels.
engine::GameObject* BuildDebugWindow();

}  // namespace content
