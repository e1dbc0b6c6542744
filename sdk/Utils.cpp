/*
 * Answers platform and preference questions by calling static Java methods through NativeBridge,
 * and supplies a substitute value where the bridge is not in use. The operations share one
 * UtilsState fetched through RunScoped, which holds the class path, the enabled flag and three
 * Java references. Class path and flag have to be set before Init, because Init builds its class
 * names from the one and returns at once without the other. The queries then pass the stored
 * references along with each call.
 */
#include "sdk/Utils.h"

#include "base/RunScoped.h"
#include "engine/core/Random.h"
#include "engine/log/Log.h"
#include "engine/platform/Platform.h"
#include "sdk/NativeBridge.h"

namespace ZelvaneSDK {
namespace {

using AdsSystem::AdsRequestType;

struct UtilsState {
    engine::JavaRef _currentActivity;
    engine::JavaRef _platformUtils;
    engine::JavaRef _preferenceUtils;
    std::string ClassPath;
    bool Enabled = false;
};

UtilsState& S() {
    return RunScoped<UtilsState>::Get();
}

// The flag is read on each call, so clearing it sends later queries to their substitutes at once.
// Setting it creates no Java objects; that happens in Init.
bool ReachesPlugin() {
    return engine::Platform::IsAndroid() && S().Enabled;
}

const char* TrueFalse(bool b) {
    return b ? "True" : "False";
}

}  // namespace

const std::string& Utils::ClassPath() {
    return S().ClassPath;
}
void Utils::SetClassPath(std::string classPath) {
    S().ClassPath = std::move(classPath);
}
bool Utils::Enabled() {
    return S().Enabled;
}
void Utils::SetEnabled(bool enabled) {
    S().Enabled = enabled;
}

// The class names are the class path plus a fixed suffix: a path of "a.b" gives
// "a.b.helper.PlatformUtils". Running it again replaces all three references.
void Utils::Init() {
    if (!ReachesPlugin()) return;
    UtilsState& s = S();
    s._currentActivity = NativeBridge::CurrentActivity();
    s._platformUtils = NativeBridge::NewObject(s.ClassPath + ".helper.PlatformUtils");
    s._preferenceUtils = NativeBridge::NewObject(s.ClassPath + ".helper.PreferenceUtils");
}

bool Utils::HasInternet() {
    if (ReachesPlugin()) {
        auto answer = NativeBridge::AsBool(
            NativeBridge::CallStatic(S()._platformUtils, "hasInternet", {S()._currentActivity}),
            "hasInternet");
        return answer.value_or(false);
    }
    // The value is drawn anew on each call, so two calls in a row may disagree.
    bool coin = engine::Random::Range(0, 2) == 1;
    engine::Log::Info(std::string("Has internet: ") + TrueFalse(coin));
    return coin;
}

bool Utils::IsPackageInstalled(const std::string& packageName) {
    if (!ReachesPlugin()) return false;
    auto answer =
        NativeBridge::AsBool(NativeBridge::CallStatic(S()._platformUtils, "isPackageInstalled",
                                                      {S()._currentActivity, packageName}),
                             "isPackageInstalled");
    if (!answer) return false;
    engine::Log::Info("PACKAGE " + packageName + " INSTALED : " + TrueFalse(*answer));
    return *answer;
}

std::string Utils::GetDeviceId() {
    if (ReachesPlugin()) {
        auto answer = NativeBridge::AsString(
            NativeBridge::CallStatic(S()._platformUtils, "getDeviceId", {S()._currentActivity}),
            "getDeviceId");
        // With no readable answer, control falls through to the engine's id; the result does not
        // show which source it came from.
        if (answer) return *answer;
    }
    return engine::Platform::DeviceId();
}

std::string Utils::GetPlacementByKey(const std::string& key) {
    if (!ReachesPlugin()) return "";
    auto answer =
        NativeBridge::AsString(NativeBridge::CallStatic(S()._preferenceUtils, "getPlacementByKey",
                                                        {S()._currentActivity, key}),
                               "getPlacementByKey");
    return answer.value_or("");
}

AdsRequestType Utils::GetAdRequestType() {
    if (!ReachesPlugin()) return AdsRequestType::FACEBOOK_ADMOB;
    auto mode = NativeBridge::AsInt(
        NativeBridge::CallStatic(S()._preferenceUtils, "getAdMode", {S()._currentActivity}),
        "getAdMode");
    // A missing answer gives the same order as a missing bridge. RANDOM is left for a number that
    // did arrive but lies outside 0 to 3, such as 4 or -1.
    if (!mode) return AdsRequestType::FACEBOOK_ADMOB;
    engine::Log::Info("GetAdMode return: " + std::to_string(*mode));
    switch (*mode) {
        case 0:
            return AdsRequestType::ADMOB;
        case 1:
            return AdsRequestType::FACEBOOK;
        case 2:
            return AdsRequestType::ADMOB_FACEBOOK;
        case 3:
            return AdsRequestType::FACEBOOK_ADMOB;
        default:
            return AdsRequestType::RANDOM;
    }
}

bool Utils::IsClientTrust() {
    if (!ReachesPlugin()) return false;
    auto answer = NativeBridge::AsBool(
        NativeBridge::CallStatic(S()._preferenceUtils, "isClientTrust", {S()._currentActivity}),
        "isClientTrust");
    return answer.value_or(false);
}

}  // namespace ZelvaneSDK
