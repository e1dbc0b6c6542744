/*
 * Drives the cross-promotion service from a debug panel. Start connects the field and buttons to
 * the methods below, puts the current identifier in place and requests the first video; from then
 * on each press passes straight to the service. Edits in the field are stored in the preferences,
 * where the next Identifier call finds them.
 */
#include "content/TestAd.h"

#include "crosspromo/CrossPromo.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/Prefs.h"
#include "engine/scene/SceneService.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"

using CrossPromoSystem::CrossPromo;

namespace {

// Changing this key would leave identifiers already stored unread.
constexpr const char* kKey = "TestIdentifier";

}  // namespace

std::string TestAd::Identifier() {
    if (engine::Prefs::HasKey(kKey)) {
        std::string stored = engine::Prefs::GetString(kKey);
        // A stored but empty value counts as absent and falls through to the configured default,
        // then to the bundle id.
        if (!stored.empty()) return stored;
    }
    std::string fallback = engine::Settings::Current().GetString("debug.test_identifier");
    return fallback.empty() ? engine::Platform::BundleId() : fallback;
}

void TestAd::Start() {
    // The listeners hold the panel weakly, so one that fires after the panel is gone does nothing.
    engine::Weak<TestAd> weak(this);
    if (engine::InputField* field = InputField.get()) {
        field->onValueChanged.Add([weak](const std::string& id) {
            if (TestAd* t = weak.get()) t->ChangeIdentifier(id);
        });
        // Set without notifying, or the listener just added would store the fallback as if it had
        // been typed in.
        field->SetTextWithoutNotify(Identifier());
    }
    // Connects a button to a member function; a button that is not set is skipped.
    auto bind = [weak](const engine::Weak<engine::Button>& button, void (TestAd::*op)()) {
        if (engine::Button* b = button.get())
            b->onClick.Add([weak, op] {
                if (TestAd* t = weak.get()) (t->*op)();
            });
    };
    bind(ShowVideoBtn, &TestAd::ShowVideo);
    bind(HideVideoBtn, &TestAd::HideVideo);
    bind(ShowInterBtn, &TestAd::ShowInter);
    bind(HideInterBtn, &TestAd::HideInter);
    bind(RestartSceneBtn, &TestAd::RestartScene);

    const std::string id = Identifier();
    engine::Log::Info("Identifier: " + id);
    CrossPromo::Init();
    CrossPromo::Identifier = id;
    CrossPromo::RequestVideoInCut();
    _loadedHandler =
        CrossPromo::OnVideoIncutLoaded.Subscribe([] { CrossPromo::PrepareVideoInCut(nullptr); });
}

// The two service handlers do not refer to the panel and could go on acting without it, so they
// are dropped here.
void TestAd::OnDestroy() {
    _loadedHandler.Reset();
    _showInterHandler.Reset();
}

void TestAd::ChangeIdentifier(const std::string& id) {
    // Clearing the field keeps the last non-empty text: going from "ab" to "a" to nothing leaves
    // "a" stored.
    if (id.empty()) return;
    engine::Prefs::SetString(kKey, id);
    CrossPromo::Identifier = id;
    LogMasage("Identifier: " + id);
}

void TestAd::ShowVideo() {
    CrossPromo::ShowVideoInCut();
}

void TestAd::HideVideo() {
    CrossPromo::HideVideoInCut();
}

void TestAd::ShowInter() {
    // Listening first: a promo already cached loads within the request itself. One handler
    // however often it is pressed, or the promo would show once per press.
    _showInterHandler =
        CrossPromo::OnInterstitialLoaded.Subscribe([] { CrossPromo::ShowInterstitial(); });
    CrossPromo::RequestInterstitial();
}

void TestAd::HideInter() {
    CrossPromo::HideInterstitial();
}

void TestAd::RestartScene() {
    engine::Scene* active = engine::World::Get().activeScene();
    if (!active) {
        LogMasage("No active scene to restart");
        return;
    }
    // Copied first, since loading in Single mode replaces the scene that owns the name.
    const std::string name = active->name();
    engine::SceneService::LoadScene(name, engine::LoadSceneMode::Single);
}

void TestAd::LogMasage(const std::string& masage) {
    if (engine::Text* t = LogTxt.get()) t->text = masage;
}
