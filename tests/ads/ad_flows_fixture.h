#pragma once
// The whole game on a headless engine for the ad flows: settings with quick networks, a copy of
// the shipped level file, the real start-up with its default ad controller, the bot, and the
// plug-in stand-in on a simulated phone.
#include <chrono>
#include <filesystem>
#include <thread>

#include "ads/AdRequesters.h"
#include "ads/Ads.h"
#include "ads_test_util.h"
#include "content/AppPreLoadingScene.h"
#include "content/GameScene.h"
#include "content/PromoTemplates.h"
#include "content/RateUSPopupTemplate.h"
#include "crosspromo/CrossPromo.h"
#include "engine/audio/Audio.h"
#include "engine/core/GameObject.h"
#include "engine/input/ScriptedInput.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Resources.h"
#include "engine/render/Display.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneService.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/AutoPlayer.h"
#include "gameplay/GameManager.h"
#include "sdk/sdk_test_util.h"
#include "standins/PluginStandin.h"

namespace adsflow {

using engine::PlatformKind;

// Quick networks: everything within a second, a short video and close delay.
std::string Networks(double fill) {
    std::string out;
    for (const char* net : {"admob", "facebook"})
        out += std::string("[standins.") + net + "]\nfill_rate = " + std::to_string(fill) +
               "\nlatency = 0.4\njitter = 0.3\nvideo_seconds = 4.0\nclose_delay = 1.5\n";
    return out;
}

class AdFlowsTest : public ::testing::Test {
protected:
    void TearDown() override {
        CrossPromoSystem::CrossPromo::Shutdown();
        engine_.reset();
        engine::JavaBridge::Install(nullptr);
        plugin_.reset();
        engine::Prefs::Close();
    }

    // extra: more settings; with a strategy that shows promos, the built-in promo comes along.
    void Start(PlatformKind kind, double fill, const std::string& metricsUrl = "",
               const std::string& extra = "") {
        engine_.reset();
        engine::JavaBridge::Install(nullptr);
        plugin_.reset();
        engine::Prefs::Close();
        sawScreen_ = sawVideo_ = false;
        // Each start is a fresh device.
        ++starts_;
        const std::string data = temp_ / ("data" + std::to_string(starts_)),
                          assets = temp_ / "assets";
        std::filesystem::create_directories(data);
        std::filesystem::create_directories(assets);
        // The level cache is written beside a copy, never into the shipped file.
        std::filesystem::copy_file(std::string(TB_SOURCE_DIR) + "/assets/levels.json",
                                   assets + "/levels.json",
                                   std::filesystem::copy_options::overwrite_existing);
        std::filesystem::copy(std::string(TB_SOURCE_DIR) + "/assets/LocalAd", assets + "/LocalAd",
                              std::filesystem::copy_options::overwrite_existing |
                                  std::filesystem::copy_options::recursive);
        std::string error;
        const std::string config =
            Networks(fill) + "[endpoints]\nmetrics = \"" + metricsUrl + "\"\n" + extra;
        ASSERT_TRUE(engine::Settings::Current().LoadText(adstest::ShippedSettings(), config, error))
            << error;
        engine::PlatformConfig pc = engine::PlatformConfigFromSettings(engine::Settings::Current());
        pc.kind = kind;
        pc.dataDir = data;
        pc.assetsDir = assets;
        pc.startPrograms = false;  // as in every headless run: no browser from a test
        engine::Platform::Configure(pc);
        engine::Resources::SetRoot(assets);
        engine::Audio::SetDataFolder(std::string(TB_SOURCE_DIR) + "/assets");
        engine::Prefs::Open(data);
        engine::EngineConfig ec;
        ec.seed = 3;
        engine_ = std::make_unique<engine::Engine>(ec);
        if (offscreen_) renderer_ = engine::CreateVideo(engine::VideoMode::Offscreen);
        if (kind == PlatformKind::Android) plugin_ = standins::PluginStandin::Install();
        RegisterAppPreLoadingScene();
        RegisterRateUSPopupTemplate();
        RegisterPromoTemplates();
        RegisterGameScene();
        CrossPromoSystem::CrossPromo::FirstPreloadLocal = true;
        bot_ = &AutoPlayer::Install(*engine_, 3, style_);
        ASSERT_TRUE(engine::SceneService::LoadScene("AppPreLoading"));
    }

    GameManager* game() { return GameManager::Instance(); }
    standins::AdStandinHub& hub() { return standins::AdStandinHub::Get(); }

    // Steps frames until pred holds or seconds of game time pass; false on the time-out.
    template <class P>
    bool RunUntil(P pred, double seconds) {
        const double until = engine::Time::timeAsDouble() + seconds;
        while (engine::Time::timeAsDouble() < until) {
            if (pred()) return true;
            engine_->Step();
            if (hub().Screen().showing) sawScreen_ = true;
            if (hub().Screen().rewarded) sawVideo_ = true;
        }
        return pred();
    }

    // The game is in play on its first stage and the first ad loads have settled, before the
    // bot has let a car go (a car still driving when the budget runs out is another story).
    void PlayUntilInPlay() {
        ASSERT_TRUE(RunUntil(
            [&] {
                GameManager* g = game();
                return g && g->mainMenuPanel && !g->mainMenuPanel->gameObject()->activeSelf() &&
                       !g->isCameraMoving && AdsSystem::Ads::Inited() &&
                       AdsSystem::Ads::RewardRequester().CurrentController() != nullptr &&
                       engine::Time::timeAsDouble() > 2.5;
            },
            40));
        ASSERT_EQ(bot_->holds(), 0);
    }

    // The game scene is in play, past the menu, with the ad layer set up.
    bool InPlay() {
        GameManager* g = game();
        return g && g->mainMenuPanel && !g->mainMenuPanel->gameObject()->activeSelf() &&
               !g->isCameraMoving && AdsSystem::Ads::Inited();
    }

    // The car budget runs out: the attempt is lost.
    void LoseTheAttempt() {
        GameManager* g = game();
        stage_ = g->activeLevel;
        g->carCount = 0;
        g->endLevelRoutine = engine::StartRoutine(g, g->LoseGameRoutine());
    }

    bool LosePanelUp() {
        GameManager* g = game();
        return g && g->losePanel && g->losePanel->gameObject()->activeSelf();
    }

    tbtest::TempDir temp_;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<standins::PluginStandin> plugin_;
    AutoPlayer* bot_ = nullptr;
    // The bot's style, set before Start.
    AutoStyle style_ = AutoStyle::Careful;
    // Draws real frames (Mesa's EGL) when set before Start.
    bool offscreen_ = false;
    engine::Renderer* renderer_ = nullptr;
    adstest::LogRecorder log_;
    int stage_ = -1;
    int starts_ = 0;
    bool sawScreen_ = false, sawVideo_ = false;
};

}  // namespace adsflow
