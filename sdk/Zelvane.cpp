/*
 * Runs the SDK's start-up sequence and forwards small queries and switches to Utils and Logger.
 * Init sets flags and class paths, records the install, initialises the logger and the utilities,
 * then fills the ad configuration and marks itself done. SetUpAdIds does not look at that mark, so
 * it can also be called alone to refresh the ids.
 */
#include "sdk/Zelvane.h"

#include "ads/Ads.h"
#include "ads/AdsConfig.h"
#include "base/RunScoped.h"
#include "crosspromo/CrossPromo.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "sdk/Logger.h"
#include "sdk/UserInfo.h"
#include "sdk/Utils.h"

namespace ZelvaneSDK {
namespace {

struct ZelvaneState {
    bool _inited = false;
};

ZelvaneState& S() {
    return RunScoped<ZelvaneState>::Get();
}

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

}  // namespace

bool Zelvane::IsInited() {
    return S()._inited;
}
bool Zelvane::HasInternet() {
    return Utils::HasInternet();
}
void Zelvane::SetEnableLogger(bool enabled) {
    Logger::SetEnabled(enabled);
}
void Zelvane::SetEnableUtils(bool enabled) {
    Utils::SetEnabled(enabled);
}
std::string Zelvane::GetPlacementByKey(const std::string& key) {
    return Utils::GetPlacementByKey(key);
}
AdsSystem::AdsRequestType Zelvane::GetAdRequestType() {
    return Utils::GetAdRequestType();
}

void Zelvane::Init() {
    if (S()._inited) return;
    // Flags and class paths come first: Utils::Init returns early while disabled and builds its
    // Java class names from the path.
    SetEnableUtils(true);
    SetEnableLogger(true);
    Utils::SetClassPath(_androidNativeClassPath);
    Logger::SetClassPath(_androidNativeClassPath);
    engine::Log::Info(std::string("Enable Utils: ") + TrueFalse(Utils::Enabled()));
    engine::Log::Info(std::string("Enable Logger: ") + TrueFalse(Logger::Enabled()));
    UserInfo::RecordInstall();
    Logger::Init();
    Utils::Init();
    // This assigns the function itself, not an id, so the lookup happens whenever it is called.
    CrossPromoSystem::CrossPromo::AndroidDeviceId = &Utils::GetDeviceId;
    // The line says the test runs, so it is written only when the service did start.
    if (EnableDayPlacementTest && engine::Platform::IsIOS() && DayPlacementStarter &&
        DayPlacementStarter())
        engine::Log::Info(std::string("Enable Day Placement Test: ") +
                          TrueFalse(EnableDayPlacementTest));
    // Has to follow Utils::Init, which creates the references that the request type and placements
    // are read through.
    SetUpAdIds();
    // Set last, so an exception from a step above leaves it false and the next Init starts over.
    S()._inited = true;
}

void Zelvane::SetUpAdIds() {
    if (!engine::Platform::IsAndroid()) return;
    // When the plug-in gives no answer, the fallbacks (FACEBOOK_ADMOB and empty ids) are passed on
    // just the same.
    AdsSystem::Ads::SetRequestType(GetAdRequestType());
    using AdsSystem::AdsConfig;
    AdsConfig::AdMob().RewardPlatformID.SetAndroidId(GetPlacementByKey("admob_rewarded"));
    AdsConfig::AdMob().InterstitialPlatformID.SetAndroidId(GetPlacementByKey("admob_inter"));
    AdsConfig::AdMob().BannerPlatformID.SetAndroidId(GetPlacementByKey("admob_banner"));
    AdsConfig::Facebook().BannerPlatformID.SetAndroidId(GetPlacementByKey("facebook_banner"));
    AdsConfig::Facebook().InterstitialPlatformID.SetAndroidId(GetPlacementByKey("facebook_inter"));
    AdsConfig::Facebook().RewardPlatformID.SetAndroidId(GetPlacementByKey("facebook_rewarded"));
}

}  // namespace ZelvaneSDK
