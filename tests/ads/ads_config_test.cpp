// The built-in ad ids: account ids from the settings file in the forms the networks use, the
// Unity placements fixed, and each id read for the running platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "ads/AdsConfig.h"
#include "engine/platform/Platform.h"
#include "engine/platform/Settings.h"
#include "support/Files.h"
#include "support/TempDir.h"

namespace {

using AdsSystem::AdIds;
using AdsSystem::AdsConfig;

using tbtest::ReadFile;

// Checks which id strings the ad records give out and for which platform. One test loads the
// shipped settings with an override on top, runs as iOS and reads the shared records through
// AdsConfig; the other builds its own record and switches the platform under it. Both depend on
// Configure, because the Current getters answer for the platform configured when they are called.
// The first test leaves a changed AdMob interstitial id in the shared record.
class AdsConfigTest : public ::testing::Test {
protected:
    void Configure(engine::PlatformKind kind) {
        engine::PlatformConfig pc;
        pc.kind = kind;
        pc.dataDir = dir;
        pc.assetsDir = std::string(TB_SOURCE_DIR) + "/assets";
        engine::Platform::Configure(pc);
    }
    // Must stay declared above dir: members are initialised in declaration order, and dir takes
    // its value from temp_.path().
    tbtest::TempDir temp_;
    const std::string dir = temp_.path();
};

// AdsConfig is built once per process, from the settings loaded before its first use.
TEST_F(AdsConfigTest, RecordsComeFromTheSettingsInTheNetworksForms) {
    std::string error;
    ASSERT_TRUE(engine::Settings::Current().LoadText(
        ReadFile(std::string(TB_SOURCE_DIR) + "/assets/settings.toml"),
        "[ads.admob]\nios_banner = \"ca-app-pub-1111111111111111/2222222222\"\n", error))
        << error;
    // iOS, because the override sets ios_banner and the later change goes through SetIosId; under
    // another kind the getters would not read those values.
    Configure(engine::PlatformKind::IOS);

    // regex_match has to cover the whole string, so 12_34 passes as a Facebook placement while 12
    // or 12_34x fails. For AdMob the separator tells the forms apart: ~ in an app id, / in an ad
    // unit.
    const std::regex fbApp(R"(\d+)"), fbPlacement(R"(\d+_\d+)");
    const std::regex admobApp(R"(ca-app-pub-\d+~\d+)"), admobUnit(R"(ca-app-pub-\d+/\d+)");
    AdIds& fb = AdsConfig::Facebook();
    EXPECT_TRUE(std::regex_match(fb.CurrentAppID(), fbApp)) << fb.CurrentAppID();
    for (const std::string& id :
         {fb.CurrentRewardID(), fb.CurrentBannerID(), fb.CurrentInterstitialID()})
        EXPECT_TRUE(std::regex_match(id, fbPlacement)) << id;
    AdIds& admob = AdsConfig::AdMob();
    EXPECT_TRUE(std::regex_match(admob.CurrentAppID(), admobApp)) << admob.CurrentAppID();
    // The banner is left out here because it is compared exactly below.
    for (const std::string& id : {admob.CurrentRewardID(), admob.CurrentInterstitialID()})
        EXPECT_TRUE(std::regex_match(id, admobUnit)) << id;
    EXPECT_EQ(admob.CurrentBannerID(), "ca-app-pub-1111111111111111/2222222222");

    for (AdIds* ids : {&fb, &admob, &AdsConfig::Unity(), &AdsConfig::IronSource()}) {
        EXPECT_FALSE(ids->RewardDisabled || ids->BannerDisabled || ids->InterstitialDisabled ||
                     ids->TestMode);
        EXPECT_EQ(ids->AppPlatformID.AndroidId(), "");  // the plug-in supplies these
    }
    EXPECT_EQ(AdsConfig::Unity().CurrentRewardID(), "rewardedVideo");
    EXPECT_EQ(AdsConfig::Unity().CurrentBannerID(), "banner");
    EXPECT_EQ(AdsConfig::Unity().CurrentInterstitialID(), "video");
    EXPECT_EQ(AdsConfig::IronSource().CurrentRewardID(), "");

    // Shared records: a change through one reference is what every later request reads.
    AdsConfig::AdMob().InterstitialPlatformID.SetIosId("ca-app-pub-3/4");
    EXPECT_EQ(admob.CurrentInterstitialID(), "ca-app-pub-3/4");
}

TEST_F(AdsConfigTest, EachIdIsReadForTheRunningPlatform) {
    // Every string differs, so a getter that reads the wrong slot or the wrong platform's half
    // shows up in the comparison.
    AdIds ids(Id("app-a", "app-i"), Id("rw-a", "rw-i"), Id("bn-a", "bn-i"), Id("in-a", "in-i"),
              true, false, true, false);
    EXPECT_TRUE(ids.RewardDisabled);
    EXPECT_FALSE(ids.BannerDisabled);
    EXPECT_TRUE(ids.InterstitialDisabled);
    struct Case {
        engine::PlatformKind kind;
        std::vector<std::string> expected;
    };
    // Desktop has no ids of its own, so all four getters are expected to return the same marker
    // text.
    for (const Case& c : {Case{engine::PlatformKind::Android, {"app-a", "rw-a", "bn-a", "in-a"}},
                          Case{engine::PlatformKind::IOS, {"app-i", "rw-i", "bn-i", "in-i"}},
                          Case{engine::PlatformKind::Desktop,
                               std::vector<std::string>(4, "unexpected_platform")}}) {
        SCOPED_TRACE(engine::PlatformKindName(c.kind));
        Configure(c.kind);
        EXPECT_EQ((std::vector<std::string>{ids.CurrentAppID(), ids.CurrentRewardID(),
                                            ids.CurrentBannerID(), ids.CurrentInterstitialID()}),
                  c.expected);
    }
}

}  // namespace
