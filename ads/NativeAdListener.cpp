/*
 * Turns the plug-in's callbacks, which arrive as a method name and arguments, into events for the
 * ad layer. Invoke picks the handler by name and argument count, and the handler logs the report,
 * sorts the type string into rewarded, banner or interstitial, and raises the matching event.
 */
#include "ads/NativeAdListener.h"

#include <algorithm>
#include <cctype>

#include "ads/AdverstingType.h"
#include "engine/log/Log.h"

namespace ZelvaneSDK {
namespace {

// toupper is undefined for negative char values, hence the unsigned char parameter. Only log lines
// use the result; types are compared as received.
std::string Upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

using AdsSystem::AD_SOURCE;
using T = AdverstingType;

}  // namespace

void NativeAdListener::onLoaded(const std::string& adType) {
    engine::Log::Info("ADS: LOADED: " + Upper(adType));
    if (adType == T::FACEBOOK_REWARDED || adType == T::ADMOB_REWARDED) {
        // Stored before the event is raised, so handlers already read the new network.
        RewardedSource = adType == T::FACEBOOK_REWARDED ? AD_SOURCE::FB : AD_SOURCE::ADMOB;
        OnRewordLoaded.Invoke();
    } else if (adType == T::FACEBOOK_BANNER || adType == T::ADMOB_BANNER) {
        OnBannerLoaded.Invoke();
    } else if (adType == T::FACEBOOK_INTERSTITIAL || adType == T::ADMOB_INTERSTITIAL) {
        InterstitialSource = adType == T::FACEBOOK_INTERSTITIAL ? AD_SOURCE::FB : AD_SOURCE::ADMOB;
        OnInterstitialLoaded.Invoke();
    }
}

// A banner close or an unknown type is only logged.
void NativeAdListener::onClosed(const std::string& adType) {
    engine::Log::Info("ADS: CLOSED: " + Upper(adType));
    if (adType == T::FACEBOOK_REWARDED || adType == T::ADMOB_REWARDED)
        OnRewordClosed.Invoke();
    else if (adType == T::FACEBOOK_INTERSTITIAL || adType == T::ADMOB_INTERSTITIAL)
        OnInterstitialClosed.Invoke();
}

void NativeAdListener::onReward() {
    engine::Log::Info("ADS: REWARDED");
    OnReworded.Invoke();
}

engine::JavaValue NativeAdListener::Invoke(const std::string& method,
                                           const engine::JavaArgs& args) {
    // Null unless there is exactly one argument and it is a string, so onLoaded with two arguments
    // ends in the warning.
    const std::string* text = args.size() == 1 ? args[0].As<std::string>() : nullptr;
    if (method == "onLoaded" && text)
        onLoaded(*text);
    else if (method == "onClosed" && text)
        onClosed(*text);
    else if (method == "onReward" && args.empty())
        onReward();
    else
        engine::Log::Warning("ADS: the ad callback has no method " + method + " taking " +
                             std::to_string(args.size()) + " argument(s); ignored");
    return {};
}

}  // namespace ZelvaneSDK
