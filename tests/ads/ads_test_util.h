#pragma once
// The ad layer on a headless engine: the shipped settings with a test's overrides, a preference
// store in a temporary folder, the two network stand-ins with quick, exact timing, and a recorder
// of engine-log lines.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "ads/Ads.h"
#include "engine/core/Engine.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "engine/prefs/Prefs.h"
#include "engine/time/Time.h"
#include "standins/AdStandinHub.h"
#include "support/Files.h"
#include "support/LogRecorder.h"
#include "support/TempDir.h"

namespace adstest {

using tbtest::ReadFile;

inline std::string ShippedSettings() {
    return ReadFile(std::string(TB_SOURCE_DIR) + "/assets/settings.toml");
}

using LogRecorder = tbtest::LogRecorder;

// Quick and exact: every load takes half a second and fills.
inline standins::AdNetworkSettings Quick(double fill = 1) {
    standins::AdNetworkSettings s;
    s.fillRate = fill;
    s.latency = 0.5;
    s.jitter = 0;
    s.videoSeconds = 3;
    s.closeDelay = 1;
    s.bannerRefresh = 0;
    return s;
}

class AdsTest : public ::testing::Test {
protected:
    void SetUp() override { Begin(); }
    void TearDown() override {
        engine_.reset();
        engine::Prefs::Close();
    }

    // A fresh run: the engine, the store and the stand-ins (both networks Quick).
    void Begin(uint64_t seed = 5, const std::string& config = "") {
        engine_.reset();
        engine::Prefs::Close();
        std::string error;
        ASSERT_TRUE(engine::Settings::Current().LoadText(ShippedSettings(), config, error))
            << error;
        engine::PlatformConfig pc;
        pc.dataDir = temp_.path();
        pc.assetsDir = std::string(TB_SOURCE_DIR) + "/assets";
        engine::Platform::Configure(pc);
        engine::Prefs::Open(temp_.path());
        engine::EngineConfig ec;
        ec.seed = seed;
        engine_ = std::make_unique<engine::Engine>(ec);
        hub().SetSettings(standins::AdNetwork::AdMob, Quick());
        hub().SetSettings(standins::AdNetwork::Facebook, Quick());
    }

    standins::AdStandinHub& hub() { return standins::AdStandinHub::Get(); }
    void Net(standins::AdNetwork n, const standins::AdNetworkSettings& s) {
        hub().SetSettings(n, s);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_->Step();
    }
    // Frames until this much real time has passed on the engine's clock.
    void Run(double seconds) {
        const double until = engine::Time::unscaledTimeAsDouble() + seconds;
        while (engine::Time::unscaledTimeAsDouble() < until - 1e-9) engine_->Step();
    }

    // Sets the request type and sets the ad layer up.
    void InitAds(AdsSystem::AdsRequestType type = AdsSystem::AdsRequestType::FACEBOOK_ADMOB) {
        AdsSystem::Ads::SetRequestType(type);
        AdsSystem::Ads::Init();
    }

    tbtest::TempDir temp_;
    std::unique_ptr<engine::Engine> engine_;
    LogRecorder log_;
};

}  // namespace adstest
